// The programs the frame, input and start-up runs compare, each named by its role: ours (the
// demo's form through the framework), our own baseline (the bare loop: the demo's OpenGL calls
// in a plain Qt window), and the peers (the same frame in the windowing libraries a user would
// pick instead). The tables' columns follow the order of AllPrograms.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Options.h"

namespace Driver {

enum class TRole { Ours, Baseline, Peer };

struct TProgram {
    std::string Label;
    std::string Binary;  // the --frames and --memory program
    TRole Role;
    bool Interactive;  // has an --interactive mode (ours runs as the real demo instead)

    // The program as it runs for the input and start-up measures, in a window of W x H.
    std::vector<std::string> Running(const TOptions& Options, int W, int H) const;
};

// Ours, the bare loop and the peers chosen with --peers (all by default).
std::vector<TProgram> ChosenPrograms(const TOptions& Options);
// Every label that --peers knows.
std::vector<std::string> PeerLabels();
// The smallest Qt OpenGL window program: the start-up runs' baseline.
TProgram MinimalProgram(const TOptions& Options);
// The first program of the role in Programs.
std::size_t IndexOf(const std::vector<TProgram>& Programs, TRole Role);

}  // namespace Driver
