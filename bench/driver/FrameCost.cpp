// Frame cost: every program draws the demo's frame at a fixed camera at each size; the rounds
// run every program at once, taking turns at drawing their timed frames (Bench::TTurns), and each
// program must draw our picture (the mean of its bytes, read back).
#include <cmath>
#include <cstdio>

#include "Measurements.h"
#include "Rounds.h"

namespace Driver {
namespace {

// Timed frames a program draws in one turn of a frame round; in the quick mode each program has
// two turns or more, so that passing the turn is tried too.
int Batch(bool Quick) {
    return Quick ? 1 : 10;
}

// One frame round: Ms.At(p, r) and Images[p] get program p's median frame and picture mean; a
// run that failed leaves them NaN.
void FrameRound(TRun& Run, const TSize& S, int r, TSeries& Ms, std::vector<double>& Images) {
    const std::vector<TProgram>& All = Run.Programs;
    const size_t N = All.size();
    TSlots L;
    if (!MakeSlots(Run, S, N, "frame", L)) return;
    Bench::TTurns* Turns = Run.ResetTurns();
    const std::vector<std::string> Args = {"--frames", std::to_string(S.W), std::to_string(S.H),
                                           std::to_string(S.Frames)};
    const std::vector<size_t> Program = RoundOrder(r, N);
    std::vector<const Bench::TShared*> Records(N);
    std::vector<TChild> Children(N);
    for (size_t k = 0; k < N; ++k) {
        Records[k] = Run.SlotRecord(k);
        std::vector<std::string> Argv = Args;
        Argv.insert(Argv.begin(), All[Program[k]].Binary);
        int X, Y;
        L.At(k, X, Y);
        Children[k] =
            Run.Start(Argv, {"KADRANT_BENCH_SHARED=" + Run.SlotPath(k),
                             "KADRANT_BENCH_TURNS=" + Run.TurnsPath() + " " + std::to_string(k) + " " +
                                 std::to_string(N) + " " + std::to_string(Batch(Run.Options.Quick)),
                             "KADRANT_BENCH_AT=" + std::to_string(X) + " " + std::to_string(Y)});
        __atomic_store_n(&Turns->Pids[k], static_cast<std::int32_t>(Children[k].Pid), __ATOMIC_RELEASE);
    }
    for (size_t k = 0; k < N; ++k) {
        const size_t p = Program[k];
        const std::string What = All[p].Binary + " --frames " + Args[1] + "x" + Args[2];
        auto V = Run.Finish(Children[k], What);
        if (V.empty()) continue;
        if (V.count("frame_ms") == 0) {
            Run.Fail(What + ": no frame_ms reported");
            continue;
        }
        if (FramesOf(Records[k]) < static_cast<std::uint64_t>(S.Frames)) {
            Run.Fail(What + ": fewer frames presented than timed");
            continue;
        }
        Images[p] = V["image_mean"];
        Ms.At(p, static_cast<size_t>(r)) = V["frame_ms"];
    }
}

// A program that drew another picture than ours loses its run.
void CheckPictures(TRun& Run, const TSize& S, size_t r, const std::vector<double>& Images, TSeries& Ms) {
    const size_t Ours = IndexOf(Run.Programs, TRole::Ours);
    for (size_t p = 0; p < Run.Programs.size(); ++p)
        if (p != Ours && !std::isnan(Images[Ours]) && !std::isnan(Images[p]) &&
            std::fabs(Images[p] - Images[Ours]) > 0.05) {
            char Message[200];
            std::snprintf(Message, sizeof Message,
                          "frame %dx%d: %s draws a different picture (mean %.3f, ours %.3f)", S.W, S.H,
                          Run.Programs[p].Label.c_str(), Images[p], Images[Ours]);
            Run.Fail(Message);
            Ms.At(p, r) = NAN;
        }
}

}  // namespace

void FrameCost(TRun& Run) {
    const std::vector<TProgram>& All = Run.Programs;
    const size_t Ours = IndexOf(All, TRole::Ours), Bare = IndexOf(All, TRole::Baseline);
    const int Rounds = Run.Options.Quick ? 1 : 2 * Run.Options.Rounds;
    double FirstOurs = NAN, FirstPixels = 0;
    for (const TSize& S : Sizes(Run.Options.Quick)) {
        // Every round runs each program once.
        TSeries Ms(All.size(), static_cast<size_t>(Rounds));
        for (int r = 0; r < Rounds; ++r) {
            std::vector<double> Images(All.size(), NAN);
            FrameRound(Run, S, r, Ms, Images);
            CheckPictures(Run, S, static_cast<size_t>(r), Images, Ms);
        }
        for (size_t r = 0; r < Ms.Rounds(); ++r)
            for (size_t p = 0; p < All.size(); ++p)
                if (!std::isnan(Ms.At(p, r)))
                    Run.Report.RoundsCsv += SizeText(S) + "," + std::to_string(r) + "," + All[p].Label + "," +
                                            Fmt(Ms.At(p, r), "", 4) + "\n";
        const double MA = Ms.Median(Ours);
        const double Pixels = static_cast<double>(S.W) * S.H;
        std::string Growth;
        if (std::isnan(FirstOurs)) {
            FirstOurs = MA;
            FirstPixels = Pixels;
        } else {
            Growth =
                " (x" + Fmt(MA / FirstOurs, "", 2) + " for x" + Fmt(Pixels / FirstPixels, "", 1) + " pixels)";
        }
        Run.Report.Row("frame " + SizeText(S), Fmt(MA, " ms") + Growth, Fmt(Ms.Median(Bare), " ms"),
                       Fmt(Ms.Ratio(Ours, Bare), ""), "<= 1.05");
        Run.Report.PeerRow("frame cost " + SizeText(S), Ms, Ms2, false, "<= 1.02");
        for (size_t p = 0; p < All.size(); ++p) Run.Report.Plot.push_back({p, Pixels, Ms.Median(p)});
    }
}

}  // namespace Driver
