// Under Wine: the Windows demo beside a bare Win32/WGL program. Both run under Wine (WINEPREFIX
// from the environment, its server started beforehand), each in its own folder with the demo's
// textures, at the demo's size (870 x 500). Start-up: from the start of wine to the return of the
// first swap of a viewable window. Frame cost: while each spins on its 10 ms timer, the median of
// its frames' times from the first OpenGL call to the return of the swap (the calls reach the
// shim by name; KADRANT_BENCH_GL_NAMES).
#include "BenchCommon.h"
#include "Measurements.h"

namespace Driver {
namespace {

struct TWineProgram {
    std::string Label, Exe;
};

enum : size_t { Demo, Bare };

// One start, timed to its first visible frame, with its peak memory then.
void TimeStart(TRun& Run, const TWineProgram& P, const std::string& Dir, size_t p, size_t r, TSeries& Up,
               TSeries& Kb) {
    const Bench::TShared& Shared = Run.ResetShared();
    TChild C = Run.Start({"wine", P.Exe}, {"KADRANT_BENCH_EXIT=first", "KADRANT_BENCH_GL_NAMES=1"}, Dir);
    Run.Finish(C, P.Label + " under Wine, start-up");
    if (Shared.FirstVisibleNs == 0) {
        Run.Fail(P.Label + " under Wine: no visible frame at start-up");
        return;
    }
    Up.At(p, r) = static_cast<double>(Shared.FirstVisibleNs - C.StartedNs) / 1e6;
    Kb.At(p, r) = static_cast<double>(Shared.FirstVisibleHwmKb);
}

// One run spinning: the median of its frames' cost.
void TimeSpin(TRun& Run, const TWineProgram& P, const std::string& Dir, size_t p, size_t r, TSeries& Cost) {
    const Bench::TShared& Shared = Run.ResetShared();
    TChild C = Run.Start({"wine", P.Exe}, {"KADRANT_BENCH_GL_NAMES=1"}, Dir);
    if (!WaitFor([&] { return Shared.FirstVisibleNs != 0; }, 60000)) {
        Run.Fail(P.Label + " under Wine: no frame presented");
        Stop(C);
        return;
    }
    SleepMs(Run.Options.Quick ? 300 : 1000);
    const std::uint64_t F0 = FramesOf(&Shared);
    SleepMs(Run.Options.Quick ? 500 : 2000);
    const std::uint64_t F1 = FramesOf(&Shared);
    std::vector<double> Ms;
    for (std::uint64_t f = F0; f < F1; ++f) {
        const std::int64_t Start = Shared.StartNs[f % Bench::RingSize],
                           Swap = Shared.SwapNs[f % Bench::RingSize];
        if (Start < Swap) Ms.push_back(static_cast<double>(Swap - Start) / 1e6);
    }
    if (Ms.size() < 2 || Ms.size() * 2 < F1 - F0)
        Run.Fail(P.Label + " under Wine: " + std::to_string(F1 - F0) + " frames while spinning, " +
                 std::to_string(Ms.size()) + " of them timed");
    else
        Cost.At(p, r) = Bench::Median(Ms);
    Stop(C);
}

}  // namespace

void UnderWine(TRun& Run) {
    if (Run.Options.WineDemo.empty() || Run.Options.WineBare.empty()) {
        Run.Fail("the Wine runs need --wine-demo and --wine-bare");
        return;
    }
    const TWineProgram Programs[] = {{"Windows demo", Run.Options.WineDemo},
                                     {"bare Win32/WGL", Run.Options.WineBare}};
    const size_t Rounds = static_cast<size_t>(Run.Options.Quick ? 1 : Run.Options.Rounds);
    TSeries Up(2, Rounds), Kb(2, Rounds), Cost(2, Rounds);
    for (size_t r = 0; r < Rounds; ++r)
        for (size_t p : {Demo, Bare}) {
            const std::string Dir = Programs[p].Exe.substr(0, Programs[p].Exe.rfind('/'));
            TimeStart(Run, Programs[p], Dir, p, r, Up, Kb);
            TimeSpin(Run, Programs[p], Dir, p, r, Cost);
        }
    const std::string Beside = Programs[Bare].Label + " ";
    Run.Report.Row("Wine: frame cost 870x500 (spinning)", Fmt(Cost.Median(Demo), " ms"),
                   Beside + Fmt(Cost.Median(Bare), " ms"), Fmt(Cost.Ratio(Demo, Bare), ""), "");
    Run.Report.Row("Wine: start-up to first frame", Fmt(Up.Median(Demo), " ms", 1),
                   Beside + Fmt(Up.Median(Bare), " ms", 1), Fmt(Up.Ratio(Demo, Bare), ""), "");
    Run.Report.Row("Wine: peak memory at first frame", Fmt(Kb.Median(Demo) / 1024, " MB", 1),
                   Beside + Fmt(Kb.Median(Bare) / 1024, " MB", 1), Fmt(Kb.Ratio(Demo, Bare), ""), "");
}

}  // namespace Driver
