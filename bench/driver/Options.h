// The driver's command line: one table of options (Options.cpp) gives both the parsing and the
// usage text.
#pragma once

#include <set>
#include <string>

namespace Driver {

struct TOptions {
    std::string Bin, Demo, Textures, Work, PlotFile;
    std::string WineDemo, WineBare;  // the Windows demo and the bare Win32/WGL program
    bool Quick = false;
    std::set<std::string> Only, Peers;
    int Rounds = 5;
};

// Reads the arguments into Options; false, with the reason on stderr, when one is unknown or
// lacks its value, or a required one is missing. The paths are made absolute.
bool ParseOptions(int argc, char** argv, TOptions& Options);
// The usage text: every option of the table, one a line.
std::string OptionsUsage();

}  // namespace Driver
