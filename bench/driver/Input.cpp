// Timer fidelity and input to frame, on the running programs (the demo, the bare loop and each
// peer's --interactive): in a round, one after another, each starts in its slot and spins alone
// for the timer's measure, then is stopped by a click; then the pointer moves are taken in
// turns, a drag of a few moves in each window in slot order, until each program has had all of
// its moves.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "BenchCommon.h"
#include "Measurements.h"
#include "Rounds.h"

namespace Driver {
namespace {

// Each program's values in each round, at one size.
struct TInputSeries {
    TSeries Ticks, Gap99, GapMax, Lat50, Lat99, Cost50, Over50, Over99;
    TInputSeries(size_t N, size_t Rounds)
        : Ticks(N, Rounds),
          Gap99(N, Rounds),
          GapMax(N, Rounds),
          Lat50(N, Rounds),
          Lat99(N, Rounds),
          Cost50(N, Rounds),
          Over50(N, Rounds),
          Over99(N, Rounds) {}
};

// A program of the round in its slot.
struct TRunning {
    TChild Child;
    const Bench::TShared* Record = nullptr;
    std::string What;
    bool Live = false;
    int X = 0, Y = 0;  // its window's place
    std::vector<double> Lat, Cost, Over;
};

// A click at (X, Y) on the screen: its press stops the spin, and its release, with no move
// between, starts none.
void Click(TRun& Run, int X, int Y) {
    Run.X.MovePointer(X, Y);
    Run.X.Button(1, true);
    Run.X.Button(1, false);
}

// Starts the program in slot k and waits for its first frame; moves its window to the slot.
bool StartInSlot(TRun& Run, const TProgram& P, const TSlots& L, size_t k, TRunning& R) {
    const TSize& S = L.Size;
    R.Record = Run.SlotRecord(k);
    const std::vector<std::string> Argv = P.Running(Run.Options, S.W, S.H);
    R.What = Argv[0] + " at " + std::to_string(S.W) + "x" + std::to_string(S.H);
    R.Child = Run.Start(Argv, {"KADRANT_BENCH_SHARED=" + Run.SlotPath(k)});
    bool Ended = false;
    if (!WaitFor(
            [&] {
                Ended = waitpid(R.Child.Pid, nullptr, WNOHANG) == R.Child.Pid;
                return Ended || R.Record->FirstVisibleNs != 0;
            },
            30000) ||
        Ended) {
        Run.Fail(R.What + (Ended ? ": ended before its first frame" : ": no frame presented"));
        if (Ended)
            close(R.Child.Out);
        else
            Stop(R.Child);
        return false;
    }
    L.At(k, R.X, R.Y);
    Run.X.MoveResize(static_cast<XClient::TWindow>(R.Record->Window), R.X, R.Y, S.W, S.H);
    SleepMs(Run.Options.Quick ? 300 : 1000);
    return true;
}

// The timer: frames started within a window of time, one per tick while the program spins alone;
// then a click stops it.
void TimeTimer(TRun& Run, const TSize& S, TRunning& R, TInputSeries& V, size_t p, size_t r) {
    const Bench::TShared* Rec = R.Record;
    const std::int64_t From = Bench::NowNs();
    const std::uint64_t F0 = FramesOf(Rec);
    SleepMs((Run.Options.Quick ? 0.5 : 2) * 1000);
    // A loaded machine may draw fewer than two large frames in the window: the window then lasts
    // until two are in, and the rate is taken over the time it really took.
    WaitFor([&] { return FramesOf(Rec) >= F0 + 2; }, 60000);
    const std::uint64_t F1 = FramesOf(Rec);
    std::vector<double> Gaps;
    for (std::uint64_t f = F0 + 1; f < F1; ++f)
        Gaps.push_back(
            static_cast<double>(Rec->StartNs[f % Bench::RingSize] - Rec->StartNs[(f - 1) % Bench::RingSize]) /
            1e6);
    const double Seconds = static_cast<double>(Bench::NowNs() - From) / 1e9;
    if (F1 - F0 < 2) {
        Run.Fail(R.What + ": the rotation timer rendered no frames");
    } else {
        V.Ticks.At(p, r) = static_cast<double>(F1 - F0) / Seconds;
        V.Gap99.At(p, r) = Bench::Quantile(Gaps, 0.99);
        V.GapMax.At(p, r) = Bench::Quantile(Gaps, 1.0);
    }
    Click(Run, R.X + S.W / 2 + 40, R.Y + S.H / 2 + 40);
    SleepMs(100);
}

// One drag in the program's window, from its centre: a press (which stops the spin), then Count
// single pointer moves, each answered by one frame, timed from the event's sending to the return
// of that frame's swap (Lat), with that frame's own cost (Cost) and the rest (Over); then the
// release. The release after a drag sets the scene turning; a click away from it (so that it is
// no double click) stops it again, so that no program draws while another's moves are timed.
void Drag(TRun& Run, const TSize& S, TRunning& R, int First, int Count) {
    const int Cx = R.X + S.W / 2, Cy = R.Y + S.H / 2;
    const Bench::TShared* Rec = R.Record;
    Run.X.MovePointer(Cx, Cy);
    Run.X.Button(1, true);
    SleepMs(Run.Options.Quick ? 50 : 100);
    for (int i = First; i < First + Count; ++i) {
        const std::uint64_t Before = FramesOf(Rec);
        const int Dx = (i % 2 ? 1 : -1) * (3 + i % 5);
        const std::int64_t T0 = Bench::NowNs();
        Run.X.MovePointer(Cx + Dx, Cy + (i % 3));
        std::uint64_t Hit = 0;
        const bool Answered = WaitFor(
            [&] {
                for (std::uint64_t f = Before; f < FramesOf(Rec); ++f)
                    if (Rec->StartNs[f % Bench::RingSize] >= T0) {
                        Hit = f;
                        return true;
                    }
                return false;
            },
            3000);
        if (Answered) {
            const std::int64_t Start = Rec->StartNs[Hit % Bench::RingSize],
                               Swap = Rec->SwapNs[Hit % Bench::RingSize];
            const double L = static_cast<double>(Swap - T0) / 1e6,
                         K = static_cast<double>(Swap - Start) / 1e6;
            R.Lat.push_back(L);
            R.Cost.push_back(K);
            R.Over.push_back(L - K);
        }
        SleepMs(2 + (i % 4));
    }
    Run.X.Button(1, false);
    Click(Run, Cx + 40, Cy + 40);
    SleepMs(Run.Options.Quick ? 50 : 100);
}

void InputRound(TRun& Run, const TSlots& L, int Round, TInputSeries& V) {
    const size_t N = Run.Programs.size(), r = static_cast<size_t>(Round);
    const int Moves = Run.Options.Quick ? 5 : 150, MovesPerTurn = Run.Options.Quick ? 5 : 15;
    const std::vector<size_t> Program = RoundOrder(Round, N);
    std::vector<TRunning> Slot(N);
    for (size_t k = 0; k < N; ++k) {
        Slot[k].Live = StartInSlot(Run, Run.Programs[Program[k]], L, k, Slot[k]);
        if (Slot[k].Live) TimeTimer(Run, L.Size, Slot[k], V, Program[k], r);
    }
    for (int Done = 0; Done < Moves; Done += MovesPerTurn)
        for (TRunning& R : Slot)
            if (R.Live) Drag(Run, L.Size, R, Done, std::min(MovesPerTurn, Moves - Done));
    for (size_t k = 0; k < N; ++k) {
        TRunning& R = Slot[k];
        if (!R.Live) continue;
        const size_t p = Program[k];
        if (R.Lat.size() < static_cast<size_t>(Moves) * 9 / 10)
            Run.Fail(R.What + ": " + std::to_string(Moves - static_cast<int>(R.Lat.size())) + " of " +
                     std::to_string(Moves) + " pointer moves drew no frame");
        if (!R.Lat.empty()) {
            V.Lat50.At(p, r) = Bench::Median(R.Lat);
            V.Lat99.At(p, r) = Bench::Quantile(R.Lat, 0.99);
            V.Cost50.At(p, r) = Bench::Median(R.Cost);
            V.Over50.At(p, r) = Bench::Median(R.Over);
            V.Over99.At(p, r) = Bench::Quantile(R.Over, 0.99);
        }
        Stop(R.Child);
    }
}

void InputRows(TRun& Run, const TSize& S, const TInputSeries& V) {
    const size_t Ours = IndexOf(Run.Programs, TRole::Ours), Bare = IndexOf(Run.Programs, TRole::Baseline);
    const std::string At = SizeText(S, " ");
    TReport& T = Run.Report;
    // Program p's median; for the gaps with the largest in brackets.
    auto Both = [&](const TSeries& X, const char* Unit, int Digits, size_t p) {
        return Fmt(X.Median(p), Unit, Digits);
    };
    auto Ratio = [&](const TSeries& X) { return Fmt(X.Ratio(Ours, Bare), ""); };
    auto Gaps = [&](size_t p) {
        return Both(V.Gap99, " ms", 2, p) + " (" + Both(V.GapMax, " ms", 2, p) + ")";
    };
    T.Row("timer ticks/s" + At, Both(V.Ticks, "/s", 1, Ours), Both(V.Ticks, "/s", 1, Bare), Ratio(V.Ticks),
          "100 +/- 2");
    T.Row("timer gap p99 (max)" + At, Gaps(Ours), Gaps(Bare), Ratio(V.Gap99), "<= 12 ms");
    struct TLatencyRow {
        const char* Name;
        const TSeries& Values;
        int Digits;
        bool Difference;
        const char *Target, *PeerTarget;
    };
    const TLatencyRow Rows[] = {{"input to frame p50", V.Lat50, 2, false, "", ""},
                                {"input to frame p99", V.Lat99, 2, false, "", ""},
                                {"  its frame cost p50", V.Cost50, 2, false, "", ""},
                                {"  input beyond frame p50", V.Over50, 3, true, "<= 0.5 ms", "<= +0.100 ms"},
                                {"  input beyond frame p99", V.Over99, 3, true, "<= 0.5 ms", ""}};
    for (const TLatencyRow& R : Rows)
        T.Row(R.Name + At, Both(R.Values, " ms", R.Digits, Ours), Both(R.Values, " ms", R.Digits, Bare),
              R.Difference ? "" : Ratio(R.Values), R.Target);
    for (const TLatencyRow& R : Rows)
        T.PeerRow(R.Name + At, R.Values, R.Digits == 3 ? Ms3 : Ms2, R.Difference, R.PeerTarget);
}

}  // namespace

void Input(TRun& Run) {
    const size_t N = Run.Programs.size();
    const int Rounds = Run.Options.Quick ? 1 : 3;
    for (const TSize& S : Sizes(Run.Options.Quick)) {
        TInputSeries V(N, static_cast<size_t>(Rounds));
        TSlots L;
        if (!MakeSlots(Run, S, N, "input", L)) continue;
        for (int r = 0; r < Rounds; ++r) InputRound(Run, L, r, V);
        InputRows(Run, S, V);
    }
}

}  // namespace Driver
