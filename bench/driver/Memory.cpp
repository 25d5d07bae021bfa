// Memory over time: ours and the bare loop each present many frames in a process of their own,
// with the resident memory read after 100, 1000, 10000 and all of them.
#include <cmath>
#include <map>

#include "Measurements.h"

namespace Driver {

void Memory(TRun& Run) {
    const std::string N = Run.Options.Quick ? "200" : "100000";
    const TProgram* Sides[2] = {&Run.Programs[IndexOf(Run.Programs, TRole::Ours)],
                                &Run.Programs[IndexOf(Run.Programs, TRole::Baseline)]};
    std::map<std::string, double> V[2];
    for (int Side = 0; Side < 2; ++Side) {
        Run.ResetShared();
        TChild C = Run.Start({Sides[Side]->Binary, "--memory", "870", "500", N}, {});
        V[Side] = Run.Finish(C, Sides[Side]->Binary + " --memory");
    }
    auto Kb = [&](int Side, const char* Key) { return V[Side].count(Key) ? V[Side][Key] : NAN; };
    // The growth from one reading to the next, ours and the bare loop's.
    auto Growth = [&](const std::string& Name, const char* From, const char* To, const char* Target) {
        Run.Report.Row(Name, Fmt(Kb(0, To) - Kb(0, From), " kB", 0), Fmt(Kb(1, To) - Kb(1, From), " kB", 0),
                       "", Target);
    };
    Run.Report.Row("memory after 100 frames", Fmt(Kb(0, "rss100_kb") / 1024, " MB", 1),
                   Fmt(Kb(1, "rss100_kb") / 1024, " MB", 1), Fmt(Kb(0, "rss100_kb") / Kb(1, "rss100_kb"), ""),
                   "");
    if (!Run.Options.Quick) {
        Growth("memory growth 100 -> 1000 frames", "rss100_kb", "rss1000_kb", "");
        Growth("memory growth 1000 -> 10000 frames", "rss1000_kb", "rss10000_kb", "");
        Growth("memory growth 10000 -> " + N + " frames", "rss10000_kb", "rssN_kb", "");
    }
    Growth("memory growth 100 -> " + N + " frames", "rss100_kb", "rssN_kb", "<= 1024 kB");
}

}  // namespace Driver
