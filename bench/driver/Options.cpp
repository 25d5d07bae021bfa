/*
 * Turns the command line into a TOptions through one constant table, whose rows pair an option's
 * name with a pointer to the member it fills. ParseOptions looks each argument up there and stores
 * its value through Set, then checks that the required ones came, and only after that makes the
 * work folder and resolves the paths. OptionsUsage walks the same table, so a new row is both
 * parsed and listed without further code.
 */
#include "Options.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <variant>

namespace Driver {
namespace {

// The field of TOptions that an option sets: a text (or a path, made absolute), a switch, a
// number, or a comma-separated list.
using TField = std::variant<std::string TOptions::*, bool TOptions::*, int TOptions::*,
                            std::set<std::string> TOptions::*>;

enum TKind { Required, Optional, RequiredPath, OptionalPath };

// A row with a null Value must have a bool Field, and a path kind needs a std::string one, since
// the std::get in ParseOptions throws on another type.
struct TOption {
    const char* Name;
    const char* Value;  // what the option takes, or null for a switch
    TKind Kind;
    TField Field;
    const char* Help;
};

// --plot is plain Optional although it names a file: realpath would refuse a picture that is not
// written yet.
const TOption Table[] = {
    {"--bin", "DIR", RequiredPath, &TOptions::Bin, "the folder of the benchmark programs and the swap shim"},
    {"--demo", "PROGRAM", RequiredPath, &TOptions::Demo,
     "the demo's test build (its boxes answered at once), the running form of ours"},
    {"--textures", "DIR", RequiredPath, &TOptions::Textures,
     "the folder of the demo's three textures, where the programs run"},
    {"--work", "DIR", RequiredPath, &TOptions::Work,
     "a folder for the records, the test pictures and programs.log (made if missing)"},
    {"--quick", nullptr, Optional, &TOptions::Quick,
     "a tiny version of each run: checks that every run works, no times"},
    {"--only", "LIST", Optional, &TOptions::Only, "run only these measurements (comma-separated; see below)"},
    {"--peers", "LABELS", Optional, &TOptions::Peers,
     "run only these peers beside ours and the bare loop (comma-separated; see below)"},
    {"--rounds", "N", Optional, &TOptions::Rounds,
     "rounds of each measurement (default 5; the frame runs take twice as many)"},
    {"--plot", "FILE", Optional, &TOptions::PlotFile,
     "write the plot of frame cost against pixel count (MVG) and frame-rounds.csv beside it"},
    {"--wine-demo", "EXE", OptionalPath, &TOptions::WineDemo, "the Windows demo, for the runs under Wine"},
    {"--wine-bare", "EXE", OptionalPath, &TOptions::WineBare,
     "the bare Win32/WGL program, for the runs under Wine"},
};

// The type of the member pointer picks the conversion. A list adds to its set, so --only frame
// --only memory gives the same as --only frame,memory, while a repeated text or number replaces
// the earlier one.
void Set(TOptions& Options, const TField& Field, const std::string& Value) {
    if (const auto* Text = std::get_if<std::string TOptions::*>(&Field)) {
        Options.*(*Text) = Value;
    } else if (const auto* Switch = std::get_if<bool TOptions::*>(&Field)) {
        Options.*(*Switch) = true;
    } else if (const auto* Number = std::get_if<int TOptions::*>(&Field)) {
        Options.*(*Number) = std::atoi(Value.c_str());
    } else if (const auto* List = std::get_if<std::set<std::string> TOptions::*>(&Field)) {
        std::stringstream S(Value);
        std::string Item;
        while (std::getline(S, Item, ',')) (Options.*(*List)).insert(Item);
    }
}

bool IsRequired(const TOption& O) {
    return O.Kind == Required || O.Kind == RequiredPath;
}

bool Fail(const std::string& Why) {
    std::fprintf(stderr, "kadrant_bench: %s\n", Why.c_str());
    return false;
}

// An empty path is an option not given and passes unchanged. realpath allocates its result, hence
// the free after the copy.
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
        // The ++i consumes the value, so that the loop does not read it as an option.
        Set(Options, Found->Field, Found->Value ? argv[++i] : "");
        Given.insert(Found->Name);
    }
    for (const TOption& O : Table)
        if (IsRequired(O) && !Given.count(O.Name)) return Fail(std::string("missing ") + O.Name);
    // Comes before the paths are resolved, as realpath needs the folder to exist. The result goes
    // unchecked: a folder already there is normal, and one that could not be made fails in
    // MakeAbsolute.
    mkdir(Options.Work.c_str(), 0755);
    for (const TOption& O : Table)
        if ((O.Kind == RequiredPath || O.Kind == OptionalPath) &&
            !MakeAbsolute(Options.*std::get<std::string TOptions::*>(O.Field)))
            return false;
    return true;
}

std::string OptionsUsage() {
    std::string Text = "usage: kadrant_bench";
    // A required row needs a non-null Value, which is appended here without a test.
    for (const TOption& O : Table)
        if (IsRequired(O)) Text += std::string(" ") + O.Name + " " + O.Value;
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
