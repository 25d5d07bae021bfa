#include "Options.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace Driver {
namespace {

struct TOption {
    const char* Name;
    const char* Value;  // what the option takes, or null for a switch
    bool Required;
    const char* Help;
    void (*Set)(TOptions& Options, const std::string& Value);
};

void SetList(std::set<std::string>& List, const std::string& Value) {
    std::stringstream S(Value);
    std::string Item;
    while (std::getline(S, Item, ',')) List.insert(Item);
}

const TOption Table[] = {
    {"--bin", "DIR", true, "the folder of the benchmark programs and the swap shim",
     [](TOptions& O, const std::string& V) { O.Bin = V; }},
    {"--demo", "PROGRAM", true, "the demo's test build (its boxes answered at once), the running form of ours",
     [](TOptions& O, const std::string& V) { O.Demo = V; }},
    {"--textures", "DIR", true, "the folder of the demo's three textures, where the programs run",
     [](TOptions& O, const std::string& V) { O.Textures = V; }},
    {"--work", "DIR", true, "a folder for the records, the test pictures and programs.log (made if missing)",
     [](TOptions& O, const std::string& V) { O.Work = V; }},
    {"--quick", nullptr, false, "a tiny version of each run: checks that every run works, no times",
     [](TOptions& O, const std::string&) { O.Quick = true; }},
    {"--only", "LIST", false, "run only these measurements (comma-separated; see below)",
     [](TOptions& O, const std::string& V) { SetList(O.Only, V); }},
    {"--peers", "LABELS", false, "run only these peers beside ours and the bare loop (labels as in the table)",
     [](TOptions& O, const std::string& V) { SetList(O.Peers, V); }},
    {"--rounds", "N", false, "rounds of each measurement (default 5; the frame runs take twice as many)",
     [](TOptions& O, const std::string& V) { O.Rounds = std::atoi(V.c_str()); }},
    {"--plot", "FILE", false, "write the plot of frame cost against pixel count (MVG) and frame-rounds.csv beside it",
     [](TOptions& O, const std::string& V) { O.PlotFile = V; }},
    {"--wine-demo", "EXE", false, "the Windows demo, for the runs under Wine",
     [](TOptions& O, const std::string& V) { O.WineDemo = V; }},
    {"--wine-bare", "EXE", false, "the bare Win32/WGL program, for the runs under Wine",
     [](TOptions& O, const std::string& V) { O.WineBare = V; }},
};

bool Fail(const std::string& Why) {
    std::fprintf(stderr, "kadrant_bench: %s\n", Why.c_str());
    return false;
}

bool MakeAbsolute(std::string& Path) {
    if (Path.empty()) return true;
    char* Full = realpath(Path.c_str(), nullptr);
    if (!Full) return Fail("no such file or folder: " + Path);
    Path = Full;
    std::free(Full);
    return true;
}

}  // namespace

bool ParseOptions(int argc, char** argv, TOptions& Options) {
    std::set<std::string> Given;
    for (int i = 1; i < argc; ++i) {
        const std::string A = argv[i];
        const TOption* Found = nullptr;
        for (const TOption& O : Table)
            if (A == O.Name) Found = &O;
        if (!Found) return Fail("unknown argument " + A);
        if (Found->Value && i + 1 >= argc) return Fail(A + " needs " + Found->Value);
        Found->Set(Options, Found->Value ? argv[++i] : "");
        Given.insert(Found->Name);
    }
    for (const TOption& O : Table)
        if (O.Required && !Given.count(O.Name)) return Fail(std::string("missing ") + O.Name);
    mkdir(Options.Work.c_str(), 0755);
    for (std::string* Path : {&Options.Bin, &Options.Demo, &Options.Textures, &Options.Work, &Options.WineDemo,
                              &Options.WineBare})
        if (!MakeAbsolute(*Path)) return false;
    return true;
}

std::string OptionsUsage() {
    std::string Text = "usage: kadrant_bench";
    for (const TOption& O : Table)
        if (O.Required) Text += std::string(" ") + O.Name + " " + O.Value;
    Text += " [OPTION...]\n";
    for (const TOption& O : Table) {
        const std::string Name = std::string(O.Name) + (O.Value ? std::string(" ") + O.Value : "");
        char Line[256];
        std::snprintf(Line, sizeof Line, "  %-18s %s\n", Name.c_str(), O.Help);
        Text += Line;
    }
    return Text;
}

}  // namespace Driver
