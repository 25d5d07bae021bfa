// What every peer program shares, whatever its toolkit: the command line and the frame run.
// Each peer issues the scene's calls (BareScene.cpp) from its toolkit's own callbacks, with the
// demo's camera (BareView.h), in a window of the demo's surface format (BareFormat.h).
//   PROGRAM --frames W H N      times N presented frames at a fixed camera; prints frame_ms
//   PROGRAM --interactive W H   behaves like the demo: spins, turns on a drag, one frame per
//                               tick and per move; runs until it is ended
// Run in the folder that holds the demo's three textures.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "BareView.h"

namespace Peer {

struct TArgs {
    bool Frames = false;
    int Width = 0, Height = 0;
    long N = 0;
};

inline bool Parse(int argc, char** argv, TArgs& A) {
    if (argc < 4) return false;
    const std::string Mode = argv[1];
    A.Frames = Mode == "--frames";
    if (!A.Frames && Mode != "--interactive") return false;
    A.Width = std::atoi(argv[2]);
    A.Height = std::atoi(argv[3]);
    if (A.Frames) {
        if (argc < 5) return false;
        A.N = std::atol(argv[4]);
    }
    return A.Width > 0 && A.Height > 0;
}

inline int Usage(const char* Program) {
    std::fprintf(stderr, "usage: %s --frames W H N | --interactive W H\n", Program);
    return 2;
}

}  // namespace Peer
