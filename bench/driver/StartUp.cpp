// Start-up: ours against the smallest Qt OpenGL window (the target), against the bare loop doing
// the demo's OpenGL work (textures, lighting, the scene's first frame) in a plain Qt window, and
// against every peer doing the same work; each start timed to the return of its first visible
// frame's swap, by stage, with the peak memory then and, from one more start, that memory by part.
#include <cmath>
#include <cstdio>

#include "Measurements.h"

namespace Driver {
namespace {

// The parts of a process's resident memory, as its mappings' paths tell them apart.
enum TPart : size_t { OpenGLDriver, QtLibraries, Toolkits, OtherLibraries, OwnCode, Anonymous, PartCount };

const char* const PartLabels[PartCount] = {"OpenGL driver (Mesa, LLVM, GL dispatch)",
                                           "Qt libraries and plugins",
                                           "GLFW, SDL2, freeglut, stb",
                                           "X, xcb, fonts, GLib, ICU and other libraries",
                                           "the program's own code and data",
                                           "heap and anonymous memory"};

TPart PartOf(const std::string& Path, const std::string& ProgramName) {
    auto Has = [&](const char* Text) { return Path.find(Text) != std::string::npos; };
    auto Any = [&](std::initializer_list<const char*> Texts) {
        for (const char* T : Texts)
            if (Has(T)) return true;
        return false;
    };
    if (Path.empty() || Path[0] == '[') return Anonymous;
    if (Any({"swrast", "gallium", "LLVM", "libGL", "libglapi", "libOpenGL", "libEGL", "libgbm", "libdrm",
             "libz3", "libsensors", "libelf"}))
        return OpenGLDriver;
    if (Any({"Qt6", "/qt6/"})) return QtLibraries;
    if (Any({"glfw", "SDL2", "glut", "libstb"})) return Toolkits;
    if (Path.substr(Path.rfind('/') + 1) == ProgramName || Has("kadrant")) return OwnCode;
    return OtherLibraries;
}

// The resident size of a process's mappings (a copy of /proc/PID/smaps) summed by part, in kB;
// NaN when the copy cannot be read.
std::vector<double> MemoryByPart(const std::string& SmapsFile, const std::string& Program) {
    std::vector<double> Kb(PartCount, 0);
    FILE* F = std::fopen(SmapsFile.c_str(), "r");
    if (!F) return std::vector<double>(PartCount, NAN);
    char Line[4096];
    TPart Part = Anonymous;
    const std::string ProgramName = Program.substr(Program.rfind('/') + 1);
    while (std::fgets(Line, sizeof Line, F)) {
        unsigned long long From, To;
        char Perms[8];
        int Used = 0;
        if (std::sscanf(Line, "%llx-%llx %7s %*s %*s %*s %n", &From, &To, Perms, &Used) >= 3 && Used > 0) {
            std::string Path = Line + Used;
            while (!Path.empty() && (Path.back() == '\n' || Path.back() == ' ')) Path.pop_back();
            Part = PartOf(Path, ProgramName);
            continue;
        }
        long Value;
        if (std::sscanf(Line, "Rss: %ld kB", &Value) == 1) Kb[Part] += static_cast<double>(Value);
    }
    std::fclose(F);
    return Kb;
}

// The stages of each start-up: to the program's main (its libraries loaded), to its OpenGL
// context's first making current (toolkit, window, context), to the return of its first visible
// frame's swap (state, textures, the first frames, the window's mapping).
struct TStartSeries {
    TSeries Ms, Kb, ToMain, ToContext, ToFrame;
};

void TimeStarts(TRun& Run, const std::vector<TProgram>& All, size_t Measured, TStartSeries& V) {
    for (size_t r = 0; r < V.Ms.Rounds(); ++r)
        for (size_t p = 0; p < All.size(); ++p) {
            const std::vector<std::string> Argv = All[p].Running(Run.Options, 870, 500);
            const Bench::TShared& Shared = Run.ResetShared();
            TChild C = Run.Start(Argv, {"KADRANT_BENCH_EXIT=first"});
            Run.Finish(C, Argv[0] + " start-up");
            if (Shared.FirstVisibleNs == 0) {
                Run.Fail(Argv[0] + ": no visible frame at start-up");
                continue;
            }
            V.Ms.At(p, r) = static_cast<double>(Shared.FirstVisibleNs - C.StartedNs) / 1e6;
            V.Kb.At(p, r) = static_cast<double>(Shared.FirstVisibleHwmKb);
            if (p < Measured && Shared.LoadedNs && Shared.ContextNs) {
                V.ToMain.At(p, r) = static_cast<double>(Shared.LoadedNs - C.StartedNs) / 1e6;
                V.ToContext.At(p, r) = static_cast<double>(Shared.ContextNs - Shared.LoadedNs) / 1e6;
                V.ToFrame.At(p, r) = static_cast<double>(Shared.FirstVisibleNs - Shared.ContextNs) / 1e6;
            }
        }
}

// One more start of each, untimed, for its memory by part at the first frame: Parts[k] holds
// part k of each program.
std::vector<TSeries> MeasureParts(TRun& Run) {
    std::vector<TSeries> Parts(PartCount, TSeries(Run.Programs.size(), 1));
    const std::string Smaps = Run.Options.Work + "/smaps.txt";
    for (size_t p = 0; p < Run.Programs.size(); ++p) {
        const std::vector<std::string> Argv = Run.Programs[p].Running(Run.Options, 870, 500);
        Run.ResetShared();
        std::remove(Smaps.c_str());
        TChild C = Run.Start(Argv, {"KADRANT_BENCH_EXIT=first", "KADRANT_BENCH_SMAPS=" + Smaps});
        Run.Finish(C, Argv[0] + " start-up (memory map)");
        const std::vector<double> Kbs = MemoryByPart(Smaps, Argv[0]);
        if (std::isnan(Kbs[0])) Run.Fail(Argv[0] + ": no memory map at the first frame");
        for (size_t k = 0; k < PartCount; ++k) Parts[k].At(p, 0) = Kbs[k];
    }
    return Parts;
}

}  // namespace

void StartUp(TRun& Run) {
    const size_t Rounds = Run.Options.Quick ? 1 : 10;
    // The programs compared, then the minimal Qt window.
    std::vector<TProgram> All = Run.Programs;
    const size_t Ours = IndexOf(All, TRole::Ours), Bare = IndexOf(All, TRole::Baseline), Minimal = All.size();
    All.push_back(MinimalProgram(Run.Options));
    const TSeries Empty(All.size(), Rounds);
    TStartSeries V{Empty, Empty, Empty, Empty, Empty};
    TimeStarts(Run, All, Minimal, V);
    const std::vector<TSeries> Parts = MeasureParts(Run);

    auto Ms = [&](size_t p) { return Fmt(V.Ms.Median(p), " ms", 1); };
    auto Mb = [&](size_t p) { return Fmt(V.Kb.Median(p) / 1024, " MB", 1); };
    TReport& T = Run.Report;
    T.Row("start-up to first frame", Ms(Ours), "minimal Qt " + Ms(Minimal),
          Fmt(V.Ms.Ratio(Ours, Minimal), ""), "<= 1.2");
    T.Row("  the same, beside the bare loop", "", "bare loop " + Ms(Bare), Fmt(V.Ms.Ratio(Ours, Bare), ""),
          "");
    T.Row("peak memory at first frame", Mb(Ours), "minimal Qt " + Mb(Minimal),
          Fmt(V.Kb.Ratio(Ours, Minimal), ""), "<= 1.2");
    T.Row("  the same, beside the bare loop", "", "bare loop " + Mb(Bare), Fmt(V.Kb.Ratio(Ours, Bare), ""),
          "");
    T.PeerRow("start-up to first frame", V.Ms, Ms1, false, "");
    T.PeerRow("  to main: start, loading, linking", V.ToMain, Ms1, true, "");
    T.PeerRow("  to a current OpenGL context", V.ToContext, Ms1, true, "");
    T.PeerRow("  to the first visible frame", V.ToFrame, Ms1, true, "");
    T.PeerRow("peak memory at first frame", V.Kb, Mb1, false, "");
    for (size_t k = 0; k < PartCount; ++k)
        T.PeerRow(std::string("  resident: ") + PartLabels[k], Parts[k], Mb1, true, "");
}

}  // namespace Driver
