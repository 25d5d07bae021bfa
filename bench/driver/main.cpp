// kadrant_bench: runs every benchmark, ours, its baseline and its peers alternately in one run,
// and prints the tables of medians and ratios. Programs are started with the swap shim preloaded
// (bench/shim), which timestamps their frames into a shared record. The frame and input runs of
// a round run every program at once, each in its own window side by side, and take turns (a
// batch of frames, a drag of a few moves), so that the machine's ups and downs fall on all of
// them alike; this needs an X screen that holds seven windows of the largest size.
// The measurements are listed in Measurements.h, the options in Options.cpp; kadrant_bench with
// no arguments prints both. --quick runs a tiny version of each and checks only that every run
// worked (frames presented, events answered, files decoded); it asserts no time. The exit
// status is non-zero when a run failed.
#include <signal.h>

#include <algorithm>
#include <cstdio>

#include "Measurements.h"
#include "Plot.h"

namespace {

using namespace Driver;

int Usage() {
    std::string Text = OptionsUsage() + "measurements (all by default; wine when --wine-demo is given):\n";
    for (const TMeasurement& M : Measurements) {
        char Line[256];
        std::snprintf(Line, sizeof Line, "  %-18s %s\n", M.Name, M.What);
        Text += Line;
    }
    std::string Peers;
    for (const std::string& L : PeerLabels()) Peers += (Peers.empty() ? "" : ", ") + L;
    Text += "peers (--peers): " + Peers + "\n";
    std::fputs(Text.c_str(), stderr);
    return 2;
}

// An unknown name in --only or --peers; empty when all are known.
std::string Unknown(const TOptions& Options) {
    for (const std::string& Name : Options.Only)
        if (std::none_of(std::begin(Measurements), std::end(Measurements),
                         [&](const TMeasurement& M) { return Name == M.Name; }))
            return "no measurement " + Name;
    const std::vector<std::string> Labels = PeerLabels();
    for (const std::string& Label : Options.Peers)
        if (std::find(Labels.begin(), Labels.end(), Label) == Labels.end()) return "no peer " + Label;
    return "";
}

bool Wanted(const TMeasurement& M, const TOptions& Options) {
    if (!Options.Only.empty()) return Options.Only.count(M.Name) > 0;
    return !M.NeedsWine || !Options.WineDemo.empty();
}

}  // namespace

int main(int argc, char** argv) {
    TOptions Options;
    if (!ParseOptions(argc, argv, Options)) return Usage();
    if (const std::string Why = Unknown(Options); !Why.empty()) {
        std::fprintf(stderr, "kadrant_bench: %s\n", Why.c_str());
        return Usage();
    }
    XClient::TConnection Connection;
    if (!Connection.Valid()) {
        std::fprintf(stderr, "kadrant_bench: no X display\n");
        return 1;
    }
    signal(SIGPIPE, SIG_IGN);
    TRun Run(Options, Connection);
    for (const TMeasurement& M : Measurements)
        if (Wanted(M, Options)) M.Measure(Run);
    Run.Report.Print();
    if (!WritePlot(Run, Options.PlotFile)) Run.Fail("cannot write " + Options.PlotFile);
    if (Run.Failures()) std::fprintf(stderr, "kadrant_bench: %d run(s) failed\n", Run.Failures());
    return Run.Failures() ? 1 : 0;
}
