// kadrant_bench: runs every benchmark, ours, its baseline and its peers alternately in one run,
// and prints one table of medians and ratios. Programs are started with the swap shim preloaded
// (benchshim.cpp), which timestamps their frames into a shared record. The frame and input runs
// of a round run every program at once, each in its own window side by side, and take turns
// (a batch of frames, a drag of a few moves), so that the machine's ups and downs fall on all
// of them alike; this needs an X screen that holds seven windows of the largest size.
//   kadrant_bench --bin DIR --demo PROGRAM --textures DIR --work DIR [--quick] [--only LIST]
// LIST is a comma-separated choice of: frame, interactive, startup, texture, memory, wine (the
// Windows demo and the bare Win32/WGL program under Wine: --wine-demo EXE --wine-bare EXE; run
// also without --only when both are given). --peers LABELS runs only those peers beside ours
// (labels as in the table, e.g. --peers GLFW,SDL2), for a closer look at one of them.
// --quick runs a tiny version of each and checks only that every run worked (frames presented,
// events answered, files decoded); it asserts no time. The exit status is non-zero when a run
// failed.
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <numeric>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchCommon.h"
#include "BenchShared.h"
#include "support/XClient.h"

namespace {

struct TOptions {
    std::string Bin, Demo, Textures, Work, PlotFile;
    std::string WineDemo, WineBare;  // the Windows demo and the bare Win32/WGL program
    bool Quick = false;
    std::set<std::string> Only, Peers;
    int Rounds = 5;
};

TOptions Options;
Bench::TShared* Shared = nullptr;
std::string SharedPath;
XClient::TConnection* XServer = nullptr;
int Failures = 0;

void Fail(const std::string& What) {
    std::fprintf(stderr, "kadrant_bench: FAILED: %s\n", What.c_str());
    ++Failures;
}

void SleepMs(double Ms) {
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(Ms * 1000)));
}

void ResetShared() {
    std::memset(static_cast<void*>(Shared), 0, sizeof(Bench::TShared));
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
}

std::uint64_t FramesOf(const Bench::TShared* R) {
    return __atomic_load_n(&R->Frames, __ATOMIC_ACQUIRE);
}

std::uint64_t Frames() {
    return FramesOf(Shared);
}

struct TChild {
    pid_t Pid = -1;
    int Out = -1;
    std::int64_t StartedNs = 0;
};

// Starts Argv (a path, or a name looked up in PATH) in Dir, by default the texture folder, with
// the shim preloaded and stdout piped back; stderr goes
// to the work folder's log.
TChild Start(const std::vector<std::string>& Argv, const std::vector<std::string>& Env,
             const std::string& Dir = "") {
    int Pipe[2];
    if (pipe(Pipe) != 0) return {};
    const std::string Log = Options.Work + "/programs.log";
    TChild C;
    C.StartedNs = Bench::NowNs();
    C.Pid = fork();
    if (C.Pid == 0) {
        dup2(Pipe[1], 1);
        int Err = open(Log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (Err >= 0) dup2(Err, 2);
        close(Pipe[0]);
        close(Pipe[1]);
        if (chdir((Dir.empty() ? Options.Textures : Dir).c_str()) != 0) _exit(126);
        setenv("LD_PRELOAD", (Options.Bin + "/kadrant_benchshim.so").c_str(), 1);
        setenv("KADRANT_BENCH_SHARED", SharedPath.c_str(), 1);
        setenv("KADRANT_TEST_BOX_AUTO", "1", 1);
        for (const std::string& E : Env) putenv(strdup(E.c_str()));
        std::vector<char*> A;
        for (const std::string& S : Argv) A.push_back(strdup(S.c_str()));
        A.push_back(nullptr);
        execvp(A[0], A.data());
        _exit(127);
    }
    close(Pipe[1]);
    C.Out = Pipe[0];
    return C;
}

// Waits for the child to end; returns its "key value" lines, or an empty map when it failed.
std::map<std::string, double> Finish(TChild& C, const std::string& What) {
    std::string Text;
    char Buffer[4096];
    ssize_t N;
    while ((N = read(C.Out, Buffer, sizeof Buffer)) > 0) Text.append(Buffer, static_cast<size_t>(N));
    close(C.Out);
    int ExitStatus = 0;
    rusage Usage{};
    wait4(C.Pid, &ExitStatus, 0, &Usage);
    std::map<std::string, double> Values;
    if (!WIFEXITED(ExitStatus) || WEXITSTATUS(ExitStatus) != 0) {
        Fail(What + " ended with status " + std::to_string(ExitStatus));
        return Values;
    }
    // The most the program ever had resident, in kB.
    Values["peak_rss_kb"] = static_cast<double>(Usage.ru_maxrss);
    std::istringstream In(Text);
    std::string Key;
    double Value;
    while (In >> Key >> Value) Values[Key] = Value;
    return Values;
}

void Stop(TChild& C) {
    kill(C.Pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        int ExitStatus;
        if (waitpid(C.Pid, &ExitStatus, WNOHANG) == C.Pid) {
            close(C.Out);
            return;
        }
        SleepMs(10);
    }
    kill(C.Pid, SIGKILL);
    waitpid(C.Pid, nullptr, 0);
    close(C.Out);
}

bool WaitFor(const std::function<bool()>& Condition, double TimeoutMs) {
    const std::int64_t End = Bench::NowNs() + static_cast<std::int64_t>(TimeoutMs * 1e6);
    while (Bench::NowNs() < End) {
        if (Condition()) return true;
        SleepMs(1);
    }
    return Condition();
}

// The values of V that are not NaN (a failed run leaves NaN).
std::vector<double> Good(const std::vector<double>& V) {
    std::vector<double> G;
    for (double X : V)
        if (!std::isnan(X)) G.push_back(X);
    return G;
}

// ---- the table ----

struct TRow {
    std::string Name, Ours, Base, Ratio, Target;
};
std::vector<TRow> Table;

std::string Fmt(double V, const char* Unit, int Digits = 2) {
    if (std::isnan(V)) return "-";
    char B[64];
    std::snprintf(B, sizeof B, "%.*f%s", Digits, V, Unit);
    return B;
}

void Row(const std::string& Name, const std::string& Ours, const std::string& Base, const std::string& Ratio,
         const std::string& Target) {
    Table.push_back({Name, Ours, Base, Ratio, Target});
}

double MedianOr(const std::vector<double>& V) {
    return V.empty() ? NAN : Bench::Median(V);
}

// ---- the peers: the same frame in the windowing libraries a user would pick instead ----

struct TProgram {
    std::string Label, Binary;
};

// Index 0 is ours; the rest are the peers, the bare loop of our own first.
std::vector<TProgram> AllPrograms() {
    return {{"ours", Options.Bin + "/kadrant_bench_frame"},
            {"Qt QWindow (bare loop)", Options.Bin + "/kadrant_base_frame"},
            {"GLFW", Options.Bin + "/kadrant_peer_glfw"},
            {"SDL2", Options.Bin + "/kadrant_peer_sdl"},
            {"freeglut", Options.Bin + "/kadrant_peer_glut"},
            {"QOpenGLWidget", Options.Bin + "/kadrant_peer_qwidget"},
            {"QOpenGLWindow", Options.Bin + "/kadrant_peer_qwindow"}};
}

// Ours, the bare loop (the baseline of the first table) and the peers chosen with --peers (all
// by default).
std::vector<TProgram> Programs() {
    std::vector<TProgram> Chosen;
    for (const TProgram& P : AllPrograms())
        if (Chosen.size() < 2 || Options.Peers.empty() || Options.Peers.count(P.Label)) Chosen.push_back(P);
    return Chosen;
}

// A program's running form: ours is the real demo, a peer its --interactive mode.
std::vector<std::string> Running(size_t Program, int W, int H) {
    if (Program == 0) return {Options.Demo};
    return {Programs()[Program].Binary, "--interactive", std::to_string(W), std::to_string(H)};
}

// One table of ours beside every peer: per row the median of each program over the rounds and,
// for each peer, the median of the per-round ratios ours / peer; then the fastest peer and ours
// beside it (a ratio, or for the "beyond" rows a difference).
struct TPeerRow {
    std::string Name;
    std::vector<std::string> Cells;
    std::string Fastest, Versus, Target;
};
std::vector<TPeerRow> PeerTable;
std::vector<std::string> PeerHead;

// Values[p][r]: program p in round r (NaN when that run failed).
void PeerRow(const std::string& Name, const std::vector<std::vector<double>>& Values, double Scale,
             const char* Unit, int Digits, bool Difference, const std::string& Target) {
    TPeerRow R;
    R.Name = Name;
    R.Target = Target;
    std::vector<double> Medians;
    for (const auto& V : Values) {
        Medians.push_back(MedianOr(Good(V)));
    }
    auto Versus = [&](size_t p) {
        std::vector<double> Per;
        for (size_t r = 0; r < Values[0].size() && r < Values[p].size(); ++r)
            if (!std::isnan(Values[0][r]) && !std::isnan(Values[p][r]))
                Per.push_back(Difference ? Values[0][r] - Values[p][r] : Values[0][r] / Values[p][r]);
        return MedianOr(Per);
    };
    size_t Best = 0;
    for (size_t p = 0; p < Values.size(); ++p) {
        std::string Cell = Fmt(Medians[p] * Scale, Unit, Digits);
        if (p > 0 && !Difference) Cell += " (" + Fmt(Versus(p), "") + ")";
        R.Cells.push_back(Cell);
        if (p > 0 && !std::isnan(Medians[p]) && (Best == 0 || Medians[p] < Medians[Best])) Best = p;
    }
    if (Best > 0) {
        R.Fastest = Programs()[Best].Label;
        const double V = Versus(Best);
        R.Versus = Difference ? (V >= 0 ? "+" : "") + Fmt(V * Scale, Unit, Digits) : Fmt(V, "");
    }
    PeerTable.push_back(R);
}

// The frame cost of every program at every size, for the plot.
struct TPoint {
    size_t Program;
    double Pixels, Ms;
};
std::vector<TPoint> Plot;
// Every frame run's median, one line a run (size, round, program, ms), beside the plot.
std::string RoundsCsv = "size,round,program,frame_ms\n";

// Frame cost against pixel count, one line per program, as an ImageMagick drawing (MVG), which
// scripts/bench.sh turns into a PNG picture (convert mvg:FILE frame-cost.png).
void WritePlot(const std::string& Path) {
    if (Path.empty() || Plot.empty()) return;
    const double W = 760, H = 460, L = 70, R = 230, T = 30, B = 60;
    double MaxX = 0, MaxY = 0;
    for (const TPoint& P : Plot) {
        MaxX = std::max(MaxX, P.Pixels / 1e6);
        if (!std::isnan(P.Ms)) MaxY = std::max(MaxY, P.Ms);
    }
    MaxX = std::ceil(MaxX);
    const double StepY = MaxY > 40 ? 10 : MaxY > 20 ? 5 : 2;
    MaxY = std::ceil(MaxY / StepY) * StepY;
    auto X = [&](double V) { return L + (W - L - R) * V / MaxX; };
    auto Y = [&](double V) { return H - B - (H - T - B) * V / MaxY; };
    FILE* F = std::fopen(Path.c_str(), "w");
    if (!F) {
        Fail("cannot write " + Path);
        return;
    }
    std::fprintf(F, "viewbox 0 0 %.0f %.0f\nfill white rectangle 0,0 %.0f,%.0f\nfont-size 12\n", W, H, W, H);
    // A line, and a label in black without an outline.
    auto Line = [&](double X1, double Y1, double X2, double Y2, const char* Colour, double Width) {
        std::fprintf(F, "stroke '%s' stroke-width %.1f fill none line %.1f,%.1f %.1f,%.1f\n", Colour, Width,
                     X1, Y1, X2, Y2);
    };
    auto Label = [&](double Lx, double Ly, const char* Anchor, const std::string& Text) {
        std::fprintf(F, "stroke none fill black text-anchor %s text %.1f,%.1f '%s'\n", Anchor, Lx, Ly,
                     Text.c_str());
    };
    char Number[32];
    for (double V = 0; V <= MaxY + 1e-9; V += StepY) {
        Line(L, Y(V), W - R, Y(V), "#dddddd", 1);
        std::snprintf(Number, sizeof Number, "%.0f", V);
        Label(L - 6, Y(V) + 4, "end", Number);
    }
    for (double V = 0; V <= MaxX + 1e-9; V += 1) {
        Line(X(V), T, X(V), H - B, "#dddddd", 1);
        std::snprintf(Number, sizeof Number, "%.0f", V);
        Label(X(V), H - B + 16, "middle", Number);
    }
    Label((L + W - R) / 2, H - 18, "middle", "pixels (millions): 870x500, 1920x1080, 3840x2160");
    std::fprintf(F, "push graphic-context\ntranslate 18,%.1f rotate -90\n", (T + H - B) / 2);
    Label(0, 0, "middle", "frame cost (ms, median)");
    std::fprintf(F, "pop graphic-context\n");
    const char* Colours[] = {"#d62728", "#7f7f7f", "#1f77b4", "#2ca02c", "#9467bd", "#ff7f0e", "#17becf"};
    const std::vector<TProgram> All = Programs();
    for (size_t p = 0; p < All.size(); ++p) {
        const char* Colour = Colours[p % 7];
        std::string Points;
        for (const TPoint& P : Plot)
            if (P.Program == p && !std::isnan(P.Ms)) {
                char Text[64];
                std::snprintf(Text, sizeof Text, " %.1f,%.1f", X(P.Pixels / 1e6), Y(P.Ms));
                Points += Text;
            }
        if (!Points.empty())
            std::fprintf(F, "stroke '%s' stroke-width %s fill none polyline%s\n", Colour,
                         p == 0 ? "2.5" : "1.5", Points.c_str());
        for (const TPoint& P : Plot)
            if (P.Program == p && !std::isnan(P.Ms))
                std::fprintf(F, "stroke none fill '%s' circle %.1f,%.1f %.1f,%.1f\n", Colour,
                             X(P.Pixels / 1e6), Y(P.Ms), X(P.Pixels / 1e6) + 3, Y(P.Ms));
        const double Ly = T + 10 + 20 * static_cast<double>(p);
        Line(W - R + 20, Ly, W - R + 45, Ly, Colour, 2.5);
        Label(W - R + 52, Ly + 4, "start", All[p].Label);
    }
    std::fclose(F);
}

// ---- 1. frame cost ----

struct TSize {
    int W, H, Frames;
};

std::vector<TSize> Sizes() {
    if (Options.Quick) return {{870, 500, 3}, {1920, 1080, 2}, {3840, 2160, 2}};
    // About 0.5 s of frames a program at the smaller sizes; at 3840x2160, where one batch of
    // frames differs more from the next, 1.5 s.
    return {{870, 500, 500}, {1920, 1080, 200}, {3840, 2160, 200}};
}

// Timed frames a program draws in one turn of a frame round; in the quick mode each program has
// two turns or more, so that passing the turn is tried too.
int Batch() {
    return Options.Quick ? 1 : 10;
}

std::string SizeText(const TSize& S, const char* Before) {
    char B[64];
    std::snprintf(B, sizeof B, "%s%dx%d", Before, S.W, S.H);
    return B;
}

// A record of the driver's own in the work folder, mapped; Name's file is made anew.
template <class T>
T* MapRecord(const std::string& Name) {
    const std::string Path = Options.Work + "/" + Name;
    const int Fd = open(Path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (Fd < 0 || ftruncate(Fd, sizeof(T)) != 0) {
        std::fprintf(stderr, "kadrant_bench: cannot make %s\n", Path.c_str());
        std::exit(1);
    }
    void* P = mmap(nullptr, sizeof(T), PROT_READ | PROT_WRITE, MAP_SHARED, Fd, 0);
    close(Fd);
    if (P == MAP_FAILED) {
        std::fprintf(stderr, "kadrant_bench: cannot map %s\n", Path.c_str());
        std::exit(1);
    }
    return static_cast<T*>(P);
}

// The programs of a round run at once, each in a window of its own in a slot of the screen,
// side by side: a window that another covers, or the screen's edge, would present fewer pixels.
// Slot k's window is at SlotAt(S, L, k); each slot has its own swap record, Record(k), which its
// program names in KADRANT_BENCH_SHARED.
struct TSlots {
    int Columns = 0;
};

bool Slots(const TSize& S, size_t N, const char* What, TSlots& Out) {
    int ScreenW = 0, ScreenH = 0;
    XServer->DisplaySize(ScreenW, ScreenH);
    Out.Columns = std::max(1, ScreenW / S.W);
    const int Rows =
        static_cast<int>((N + static_cast<size_t>(Out.Columns) - 1) / static_cast<size_t>(Out.Columns));
    if (ScreenW >= S.W && Rows * S.H <= ScreenH) return true;
    Fail(std::string(What) + " " + SizeText(S, "") + ": the X screen (" + std::to_string(ScreenW) + "x" +
         std::to_string(ScreenH) + ") cannot hold " + std::to_string(N) +
         " such windows side by side; scripts/bench.sh makes one of 7680x8640");
    return false;
}

void SlotAt(const TSize& S, const TSlots& L, size_t k, int& X, int& Y) {
    X = static_cast<int>(k % static_cast<size_t>(L.Columns)) * S.W;
    Y = static_cast<int>(k / static_cast<size_t>(L.Columns)) * S.H;
}

std::string RecordPath(size_t k) {
    return Options.Work + "/frames." + std::to_string(k);
}

// Slot k's swap record, emptied.
Bench::TShared* Record(size_t k) {
    static std::vector<Bench::TShared*> Records;
    while (Records.size() <= k)
        Records.push_back(MapRecord<Bench::TShared>("frames." + std::to_string(Records.size())));
    std::memset(static_cast<void*>(Records[k]), 0, sizeof(Bench::TShared));
    return Records[k];
}

// Which program each slot of round r holds; slot k takes the k-th turn. The order is shuffled
// anew each round (the same shuffles in every run), and each round starts with the next program,
// so that none always goes first or after the same one: what a program leaves behind (the X
// server's work on its last frame, the caches) falls on whichever comes next.
std::vector<size_t> RoundOrder(int r, size_t N) {
    std::vector<size_t> Program(N);
    std::iota(Program.begin(), Program.end(), size_t{0});
    std::mt19937 Shuffle(static_cast<unsigned>(r) + 1);
    std::shuffle(Program.begin(), Program.end(), Shuffle);
    std::rotate(Program.begin(), std::find(Program.begin(), Program.end(), static_cast<size_t>(r) % N),
                Program.end());
    return Program;
}

// A frame round: every program at once, taking turns at drawing their timed frames
// (Bench::TTurns). Ms[p][r] and Images[p] get program p's median frame and picture mean; a run
// that failed leaves them NaN.
void FrameRound(const TSize& S, int r, std::vector<std::vector<double>>& Ms, std::vector<double>& Images) {
    const std::vector<TProgram> All = Programs();
    const size_t N = All.size();
    TSlots L;
    if (!Slots(S, N, "frame", L)) return;
    static Bench::TTurns* Turns = nullptr;
    if (!Turns) Turns = MapRecord<Bench::TTurns>("turns");
    std::memset(static_cast<void*>(Turns), 0, sizeof(Bench::TTurns));
    __atomic_store_n(&Turns->Turn, Bench::NoTurnYet, __ATOMIC_RELEASE);
    const std::vector<std::string> Args = {"--frames", std::to_string(S.W), std::to_string(S.H),
                                           std::to_string(S.Frames)};
    const std::vector<size_t> Program = RoundOrder(r, N);
    std::vector<Bench::TShared*> Records(N);
    std::vector<TChild> Children(N);
    for (size_t k = 0; k < N; ++k) {
        Records[k] = Record(k);
        std::vector<std::string> Argv = Args;
        Argv.insert(Argv.begin(), All[Program[k]].Binary);
        int X, Y;
        SlotAt(S, L, k, X, Y);
        Children[k] = Start(Argv, {"KADRANT_BENCH_SHARED=" + RecordPath(k),
                                   "KADRANT_BENCH_TURNS=" + Options.Work + "/turns " + std::to_string(k) +
                                       " " + std::to_string(N) + " " + std::to_string(Batch()),
                                   "KADRANT_BENCH_AT=" + std::to_string(X) + " " + std::to_string(Y)});
        __atomic_store_n(&Turns->Pids[k], static_cast<std::int32_t>(Children[k].Pid), __ATOMIC_RELEASE);
    }
    for (size_t k = 0; k < N; ++k) {
        const size_t p = Program[k];
        const std::string What = All[p].Binary + " --frames " + Args[1] + "x" + Args[2];
        auto V = Finish(Children[k], What);
        if (V.empty()) continue;
        if (V.count("frame_ms") == 0) {
            Fail(What + ": no frame_ms reported");
            continue;
        }
        if (FramesOf(Records[k]) < static_cast<std::uint64_t>(S.Frames)) {
            Fail(What + ": fewer frames presented than timed");
            continue;
        }
        Images[p] = V["image_mean"];
        Ms[p][r] = V["frame_ms"];
    }
}

void FrameCost() {
    const std::vector<TProgram> All = Programs();
    const int Rounds = Options.Quick ? 1 : 2 * Options.Rounds;
    double FirstOurs = NAN, FirstPixels = 0;
    for (const TSize& S : Sizes()) {
        // Ms[p][r]: program p's median frame in round r; every round runs each program once.
        std::vector<std::vector<double>> Ms(All.size(), std::vector<double>(Rounds, NAN));
        for (int r = 0; r < Rounds; ++r) {
            std::vector<double> Images(All.size(), NAN);
            FrameRound(S, r, Ms, Images);
            // Every program must draw our picture (the mean of its bytes, read back).
            for (size_t p = 1; p < All.size(); ++p)
                if (!std::isnan(Images[0]) && !std::isnan(Images[p]) &&
                    std::fabs(Images[p] - Images[0]) > 0.05) {
                    char Message[200];
                    std::snprintf(Message, sizeof Message,
                                  "frame %dx%d: %s draws a different picture (mean %.3f, ours %.3f)", S.W,
                                  S.H, All[p].Label.c_str(), Images[p], Images[0]);
                    Fail(Message);
                    Ms[p][r] = NAN;
                }
        }
        for (int r = 0; r < Rounds; ++r)
            for (size_t p = 0; p < All.size(); ++p)
                if (!std::isnan(Ms[p][r]))
                    RoundsCsv += SizeText(S, "") + "," + std::to_string(r) + "," + All[p].Label + "," +
                                 Fmt(Ms[p][r], "", 4) + "\n";
        std::vector<double> Ratios;
        for (int r = 0; r < Rounds; ++r)
            if (!std::isnan(Ms[0][r]) && !std::isnan(Ms[1][r])) Ratios.push_back(Ms[0][r] / Ms[1][r]);
        const double MA = MedianOr(Good(Ms[0]));
        const double Pixels = static_cast<double>(S.W) * S.H;
        std::string Name = "frame " + std::to_string(S.W) + "x" + std::to_string(S.H);
        std::string Growth;
        if (std::isnan(FirstOurs)) {
            FirstOurs = MA;
            FirstPixels = Pixels;
        } else {
            Growth =
                " (x" + Fmt(MA / FirstOurs, "", 2) + " for x" + Fmt(Pixels / FirstPixels, "", 1) + " pixels)";
        }
        Row(Name, Fmt(MA, " ms") + Growth, Fmt(MedianOr(Good(Ms[1])), " ms"), Fmt(MedianOr(Ratios), ""),
            "<= 1.05");
        PeerRow("frame cost " + SizeText(S, ""), Ms, 1, " ms", 2, false, "<= 1.02");
        for (size_t p = 0; p < All.size(); ++p) Plot.push_back({p, Pixels, MedianOr(Good(Ms[p]))});
    }
}

// ---- 2 and 3. timer fidelity and input to frame, on the running demo ----

// A click at (X, Y) on the screen: its press stops the spin, and its release, with no move
// between, starts none.
void Click(int X, int Y) {
    XServer->MovePointer(X, Y);
    XServer->Button(1, true);
    XServer->Button(1, false);
}

// One drag in slot k's window, centred on (Cx, Cy): a press (which stops the spin), then Count
// single pointer moves, each answered by one frame, timed from the event's sending to the return
// of that frame's swap (Lat), with that frame's own cost (Cost) and the rest (Over); then the
// release. The release after a drag sets the scene turning; a click away from it (so that it is
// no double click) stops it again, so that no program draws while another's moves are timed.
void Drag(const Bench::TShared* R, int Cx, int Cy, int First, int Count, std::vector<double>& Lat,
          std::vector<double>& Cost, std::vector<double>& Over) {
    XServer->MovePointer(Cx, Cy);
    XServer->Button(1, true);
    SleepMs(Options.Quick ? 50 : 100);
    for (int i = First; i < First + Count; ++i) {
        const std::uint64_t Before = FramesOf(R);
        const int Dx = (i % 2 ? 1 : -1) * (3 + i % 5);
        const std::int64_t T0 = Bench::NowNs();
        XServer->MovePointer(Cx + Dx, Cy + (i % 3));
        std::uint64_t Hit = 0;
        const bool Answered = WaitFor(
            [&] {
                for (std::uint64_t f = Before; f < FramesOf(R); ++f)
                    if (R->StartNs[f % Bench::RingSize] >= T0) {
                        Hit = f;
                        return true;
                    }
                return false;
            },
            3000);
        if (Answered) {
            const double L = static_cast<double>(R->SwapNs[Hit % Bench::RingSize] - T0) / 1e6;
            const double K =
                static_cast<double>(R->SwapNs[Hit % Bench::RingSize] - R->StartNs[Hit % Bench::RingSize]) /
                1e6;
            Lat.push_back(L);
            Cost.push_back(K);
            Over.push_back(L - K);
        }
        SleepMs(2 + (i % 4));
    }
    XServer->Button(1, false);
    Click(Cx + 40, Cy + 40);
    SleepMs(Options.Quick ? 50 : 100);
}

// A round of the running programs (the demo, the bare loop and each peer's --interactive): one
// after another, each starts in its slot and spins alone for the timer's measure, then is
// stopped by a click; then the pointer moves are taken in turns, a drag of a few moves in each
// window in slot order, until each program has had all of its moves.
void Interactive() {
    const std::vector<TSize> All = Sizes();
    const size_t N = Programs().size();
    const int Rounds = Options.Quick ? 1 : 3;
    const double TimerSeconds = Options.Quick ? 0.5 : 2;
    const int Moves = Options.Quick ? 5 : 150, MovesPerTurn = Options.Quick ? 5 : 15;
    for (const TSize& S : All) {
        using TValues = std::vector<std::vector<double>>;
        const TValues Empty(N, std::vector<double>(static_cast<size_t>(Rounds), NAN));
        TValues Ticks = Empty, Gap99 = Empty, GapMax = Empty, Lat50 = Empty, Lat99 = Empty, Cost50 = Empty,
                Over50 = Empty, Over99 = Empty;
        TSlots L;
        if (!Slots(S, N, "input", L)) continue;
        for (int r = 0; r < Rounds; ++r) {
            const size_t R = static_cast<size_t>(r);
            const std::vector<size_t> Program = RoundOrder(r, N);
            std::vector<TChild> Children(N);
            std::vector<Bench::TShared*> Records(N);
            std::vector<bool> Live(N, false);
            std::vector<std::string> What(N);
            for (size_t k = 0; k < N; ++k) {
                const size_t Side = Program[k];
                Records[k] = Record(k);
                const Bench::TShared* Rec = Records[k];
                const std::vector<std::string> Argv = Running(Side, S.W, S.H);
                What[k] = Argv[0] + " at " + std::to_string(S.W) + "x" + std::to_string(S.H);
                TChild& C = Children[k];
                C = Start(Argv, {"KADRANT_BENCH_SHARED=" + RecordPath(k)});
                bool Ended = false;
                if (!WaitFor(
                        [&] {
                            Ended = waitpid(C.Pid, nullptr, WNOHANG) == C.Pid;
                            return Ended || Rec->FirstVisibleNs != 0;
                        },
                        30000) ||
                    Ended) {
                    Fail(What[k] + (Ended ? ": ended before its first frame" : ": no frame presented"));
                    if (Ended)
                        close(C.Out);
                    else
                        Stop(C);
                    continue;
                }
                Live[k] = true;
                int X, Y;
                SlotAt(S, L, k, X, Y);
                XServer->MoveResize(static_cast<XClient::TWindow>(Rec->Window), X, Y, S.W, S.H);
                SleepMs(Options.Quick ? 300 : 1000);
                // Timer: frames started within the window, one per tick while it spins.
                const std::int64_t From = Bench::NowNs();
                const std::uint64_t F0 = FramesOf(Rec);
                SleepMs(TimerSeconds * 1000);
                // A loaded machine may draw fewer than two large frames in the window: the window
                // then lasts until two are in, and the rate is taken over the time it really took.
                WaitFor([&] { return FramesOf(Rec) >= F0 + 2; }, 60000);
                const std::uint64_t F1 = FramesOf(Rec);
                std::vector<double> Gaps;
                for (std::uint64_t f = F0 + 1; f < F1; ++f)
                    Gaps.push_back(static_cast<double>(Rec->StartNs[f % Bench::RingSize] -
                                                       Rec->StartNs[(f - 1) % Bench::RingSize]) /
                                   1e6);
                const double Seconds = static_cast<double>(Bench::NowNs() - From) / 1e9;
                if (F1 - F0 < 2) {
                    Fail(What[k] + ": the rotation timer rendered no frames");
                } else {
                    Ticks[Side][R] = static_cast<double>(F1 - F0) / Seconds;
                    Gap99[Side][R] = Bench::Quantile(Gaps, 0.99);
                    GapMax[Side][R] = Bench::Quantile(Gaps, 1.0);
                }
                Click(X + S.W / 2 + 40, Y + S.H / 2 + 40);
                SleepMs(100);
            }
            std::vector<std::vector<double>> Lat(N), Cost(N), Over(N);
            for (int Done = 0; Done < Moves; Done += MovesPerTurn)
                for (size_t k = 0; k < N; ++k) {
                    if (!Live[k]) continue;
                    int X, Y;
                    SlotAt(S, L, k, X, Y);
                    Drag(Records[k], X + S.W / 2, Y + S.H / 2, Done, std::min(MovesPerTurn, Moves - Done),
                         Lat[k], Cost[k], Over[k]);
                }
            for (size_t k = 0; k < N; ++k) {
                if (!Live[k]) continue;
                const size_t Side = Program[k];
                if (Lat[k].size() < static_cast<size_t>(Moves) * 9 / 10)
                    Fail(What[k] + ": " + std::to_string(Moves - static_cast<int>(Lat[k].size())) + " of " +
                         std::to_string(Moves) + " pointer moves drew no frame");
                if (!Lat[k].empty()) {
                    Lat50[Side][R] = Bench::Median(Lat[k]);
                    Lat99[Side][R] = Bench::Quantile(Lat[k], 0.99);
                    Cost50[Side][R] = Bench::Median(Cost[k]);
                    Over50[Side][R] = Bench::Median(Over[k]);
                    Over99[Side][R] = Bench::Quantile(Over[k], 0.99);
                }
                Stop(Children[k]);
            }
        }
        const std::string At = SizeText(S, " ");
        auto M = [](const TValues& V, size_t Side) { return MedianOr(Good(V[Side])); };
        auto Ratio = [&](const TValues& V) {
            std::vector<double> Per;
            for (size_t r = 0; r < V[0].size(); ++r)
                if (!std::isnan(V[0][r]) && !std::isnan(V[1][r])) Per.push_back(V[0][r] / V[1][r]);
            return Fmt(MedianOr(Per), "");
        };
        Row("timer ticks/s" + At, Fmt(M(Ticks, 0), "/s", 1), Fmt(M(Ticks, 1), "/s", 1), Ratio(Ticks),
            "100 +/- 2");
        Row("timer gap p99 (max)" + At, Fmt(M(Gap99, 0), " ms") + " (" + Fmt(M(GapMax, 0), " ms") + ")",
            Fmt(M(Gap99, 1), " ms") + " (" + Fmt(M(GapMax, 1), " ms") + ")", Ratio(Gap99), "<= 12 ms");
        Row("input to frame p50" + At, Fmt(M(Lat50, 0), " ms"), Fmt(M(Lat50, 1), " ms"), Ratio(Lat50), "");
        Row("input to frame p99" + At, Fmt(M(Lat99, 0), " ms"), Fmt(M(Lat99, 1), " ms"), Ratio(Lat99), "");
        Row("  its frame cost p50" + At, Fmt(M(Cost50, 0), " ms"), Fmt(M(Cost50, 1), " ms"), Ratio(Cost50),
            "");
        Row("  input beyond frame p50" + At, Fmt(M(Over50, 0), " ms", 3), Fmt(M(Over50, 1), " ms", 3), "",
            "<= 0.5 ms");
        Row("  input beyond frame p99" + At, Fmt(M(Over99, 0), " ms", 3), Fmt(M(Over99, 1), " ms", 3), "",
            "<= 0.5 ms");
        PeerRow("input to frame p50" + At, Lat50, 1, " ms", 2, false, "");
        PeerRow("input to frame p99" + At, Lat99, 1, " ms", 2, false, "");
        PeerRow("  its frame cost p50" + At, Cost50, 1, " ms", 2, false, "");
        PeerRow("  input beyond frame p50" + At, Over50, 1, " ms", 3, true, "<= +0.100 ms");
        PeerRow("  input beyond frame p99" + At, Over99, 1, " ms", 3, true, "");
    }
}

// ---- 4. start-up ----

// Ours against the smallest Qt OpenGL window (the target), against the bare loop doing the
// demo's OpenGL work (textures, lighting, the scene's first frame) in a plain Qt window, and
// against every peer doing the same work.
// The resident size of a process's mappings (a copy of /proc/PID/smaps) summed by part: the
// OpenGL driver, Qt, the other toolkits, the program itself, the heap and anonymous memory, and
// the rest of the shared libraries. In kB.
const std::vector<std::string> MemoryParts = {"OpenGL driver (Mesa, LLVM, GL dispatch)",
                                              "Qt libraries and plugins",
                                              "GLFW, SDL2, freeglut, stb",
                                              "X, xcb, fonts, GLib, ICU and other libraries",
                                              "the program's own code and data",
                                              "heap and anonymous memory"};

std::vector<double> MemoryByPart(const std::string& SmapsFile, const std::string& Program) {
    std::vector<double> Kb(MemoryParts.size(), 0);
    FILE* F = std::fopen(SmapsFile.c_str(), "r");
    if (!F) return std::vector<double>(MemoryParts.size(), NAN);
    char Line[4096];
    size_t Part = 5;
    const std::string ProgramName = Program.substr(Program.rfind('/') + 1);
    while (std::fgets(Line, sizeof Line, F)) {
        unsigned long long From, To;
        char Perms[8];
        int Used = 0;
        if (std::sscanf(Line, "%llx-%llx %7s %*s %*s %*s %n", &From, &To, Perms, &Used) >= 3 && Used > 0) {
            std::string Path = Line + Used;
            while (!Path.empty() && (Path.back() == '\n' || Path.back() == ' ')) Path.pop_back();
            const std::string Name = Path.substr(Path.rfind('/') + 1);
            auto Has = [&](const char* Text) { return Path.find(Text) != std::string::npos; };
            if (Path.empty() || Path[0] == '[')
                Part = 5;
            else if (Has("swrast") || Has("gallium") || Has("LLVM") || Has("libGL") || Has("libglapi") ||
                     Has("libOpenGL") || Has("libEGL") || Has("libgbm") || Has("libdrm") || Has("libz3") ||
                     Has("libsensors") || Has("libelf"))
                Part = 0;
            else if (Has("Qt6") || Has("/qt6/"))
                Part = 1;
            else if (Has("glfw") || Has("SDL2") || Has("glut") || Has("libstb"))
                Part = 2;
            else if (Name == ProgramName || Has("kadrant"))
                Part = 4;
            else
                Part = 3;
            continue;
        }
        long Value;
        if (std::sscanf(Line, "Rss: %ld kB", &Value) == 1) Kb[Part] += static_cast<double>(Value);
    }
    std::fclose(F);
    return Kb;
}

void StartUp() {
    const int Rounds = Options.Quick ? 1 : 10;
    const size_t N = Programs().size();
    // Program 0 ours, 1 .. N-1 the peers (1 the bare loop), N the minimal Qt window.
    std::vector<std::vector<std::string>> Argv;
    for (size_t p = 0; p < N; ++p) Argv.push_back(Running(p, 870, 500));
    Argv.push_back({Options.Bin + "/kadrant_base_start"});
    std::vector<std::vector<double>> Ms(N + 1, std::vector<double>(static_cast<size_t>(Rounds), NAN));
    std::vector<std::vector<double>> Kb = Ms;
    // The stages of each start-up: to the program's main (its libraries loaded), to its OpenGL
    // context's first making current (toolkit, window, context), to the return of its first
    // visible frame's swap (state, textures, the first frames, the window's mapping).
    std::vector<std::vector<std::vector<double>>> Stage(
        3, std::vector<std::vector<double>>(N, std::vector<double>(static_cast<size_t>(Rounds), NAN)));
    for (int r = 0; r < Rounds; ++r)
        for (size_t p = 0; p <= N; ++p) {
            ResetShared();
            TChild C = Start(Argv[p], {"KADRANT_BENCH_EXIT=first"});
            Finish(C, Argv[p][0] + " start-up");
            if (Shared->FirstVisibleNs == 0) {
                Fail(Argv[p][0] + ": no visible frame at start-up");
                continue;
            }
            const size_t R = static_cast<size_t>(r);
            Ms[p][R] = static_cast<double>(Shared->FirstVisibleNs - C.StartedNs) / 1e6;
            Kb[p][R] = static_cast<double>(Shared->FirstVisibleHwmKb);
            if (p < N && Shared->LoadedNs && Shared->ContextNs) {
                Stage[0][p][R] = static_cast<double>(Shared->LoadedNs - C.StartedNs) / 1e6;
                Stage[1][p][R] = static_cast<double>(Shared->ContextNs - Shared->LoadedNs) / 1e6;
                Stage[2][p][R] = static_cast<double>(Shared->FirstVisibleNs - Shared->ContextNs) / 1e6;
            }
        }
    // One more start of each, untimed, for its memory by part at the first frame.
    std::vector<std::vector<std::vector<double>>> Parts(
        MemoryParts.size(), std::vector<std::vector<double>>(N, std::vector<double>(1, NAN)));
    const std::string Smaps = Options.Work + "/smaps.txt";
    for (size_t p = 0; p < N; ++p) {
        ResetShared();
        std::remove(Smaps.c_str());
        TChild C = Start(Argv[p], {"KADRANT_BENCH_EXIT=first", "KADRANT_BENCH_SMAPS=" + Smaps});
        Finish(C, Argv[p][0] + " start-up (memory map)");
        const std::vector<double> Kbs = MemoryByPart(Smaps, Argv[p][0]);
        if (std::isnan(Kbs[0])) Fail(Argv[p][0] + ": no memory map at the first frame");
        for (size_t k = 0; k < MemoryParts.size(); ++k) Parts[k][p][0] = Kbs[k];
    }
    auto Ratio = [&](const std::vector<std::vector<double>>& V, size_t Other) {
        std::vector<double> Per;
        for (size_t r = 0; r < V[0].size(); ++r)
            if (!std::isnan(V[0][r]) && !std::isnan(V[Other][r])) Per.push_back(V[0][r] / V[Other][r]);
        return Fmt(MedianOr(Per), "");
    };
    auto M = [](const std::vector<double>& V) { return MedianOr(Good(V)); };
    Row("start-up to first frame", Fmt(M(Ms[0]), " ms", 1), "minimal Qt " + Fmt(M(Ms[N]), " ms", 1),
        Ratio(Ms, N), "<= 1.2");
    Row("  the same, beside the bare loop", "", "bare loop " + Fmt(M(Ms[1]), " ms", 1), Ratio(Ms, 1), "");
    Row("peak memory at first frame", Fmt(M(Kb[0]) / 1024, " MB", 1),
        "minimal Qt " + Fmt(M(Kb[N]) / 1024, " MB", 1), Ratio(Kb, N), "<= 1.2");
    Row("  the same, beside the bare loop", "", "bare loop " + Fmt(M(Kb[1]) / 1024, " MB", 1), Ratio(Kb, 1),
        "");
    Ms.pop_back();
    Kb.pop_back();
    PeerRow("start-up to first frame", Ms, 1, " ms", 1, false, "");
    PeerRow("  to main: start, loading, linking", Stage[0], 1, " ms", 1, true, "");
    PeerRow("  to a current OpenGL context", Stage[1], 1, " ms", 1, true, "");
    PeerRow("  to the first visible frame", Stage[2], 1, " ms", 1, true, "");
    PeerRow("peak memory at first frame", Kb, 1.0 / 1024, " MB", 1, false, "");
    for (size_t k = 0; k < MemoryParts.size(); ++k)
        PeerRow("  resident: " + MemoryParts[k], Parts[k], 1.0 / 1024, " MB", 1, true, "");
}

// ---- 5. texture loading ----

// Every loader on every kind of file at every size, alternately within each round. A loader
// that does not read a kind of file (stb_image: run-length coded bitmaps; the JPEG libraries:
// bitmaps) is not run on it. Each must read the same picture as ours (the top half's mean).
// At the largest side each process loads the file once, and its peak resident memory is kept.
std::vector<std::vector<std::string>> LoaderTable;
// The peak resident memory of each loader's process at the largest side: one load each.
std::vector<std::vector<std::string>> LoaderMemoryTable;
const std::vector<std::string> LoaderHead = {"ours",      "QImage",     "libjpeg API",
                                             "stb_image", "SDL2_image", "TurboJPEG"};

void Textures() {
    const std::vector<int> Sides = Options.Quick ? std::vector<int>{256} : std::vector<int>{256, 2048, 8192};
    std::vector<std::string> Make = {Options.Bin + "/kadrant_base_jpeg", "--make", Options.Work};
    for (int S : Sides) Make.push_back(std::to_string(S));
    TChild Maker = Start(Make, {});
    Finish(Maker, "making the texture files");
    const int Rounds = Options.Quick ? 1 : Options.Rounds;
    struct TKind {
        const char *Suffix, *Label;
        bool Jpeg, Rle;
    };
    const TKind Kinds[] = {{".bmp", "BMP 24-bit", false, false},
                           {"-p8.bmp", "BMP 8-bit palette", false, false},
                           {"-rle8.bmp", "BMP RLE8", false, true},
                           {".jpg", "JPEG baseline 4:2:0", true, false},
                           {"-prog.jpg", "JPEG progressive", true, false}};
    const std::vector<std::vector<std::string>> Loaders = {
        {Options.Bin + "/kadrant_bench_texture"},       {Options.Bin + "/kadrant_base_qimage"},
        {Options.Bin + "/kadrant_base_jpeg"},           {Options.Bin + "/kadrant_peer_loaders", "stb"},
        {Options.Bin + "/kadrant_peer_loaders", "sdl"}, {Options.Bin + "/kadrant_peer_loaders", "turbojpeg"}};
    for (const TKind& K : Kinds)
        for (int S : Sides) {
            const std::string File = Options.Work + "/bench-" + std::to_string(S) + K.Suffix;
            const std::string Loads = Options.Quick ? "1" : S <= 256 ? "40" : S <= 2048 ? "5" : "1";
            auto Runs = [&](size_t p) {
                if (p == 2 || p == 5) return K.Jpeg;  // the JPEG libraries
                if (p == 3) return !K.Rle;            // stb_image has no run-length decoding
                return true;
            };
            std::vector<std::vector<double>> Ms(Loaders.size(),
                                                std::vector<double>(static_cast<size_t>(Rounds), NAN));
            std::vector<std::vector<double>> PeakKb(Loaders.size());
            for (int r = 0; r < Rounds; ++r) {
                double Ours = NAN;
                for (size_t p = 0; p < Loaders.size(); ++p) {
                    if (!Runs(p)) continue;
                    ResetShared();
                    std::vector<std::string> Argv = Loaders[p];
                    Argv.push_back(File);
                    Argv.push_back(Loads);
                    TChild C = Start(Argv, {});
                    auto V = Finish(C, Argv[0] + " " + (Argv.size() > 3 ? Argv[1] + " " : "") + File);
                    if (V.count("load_ms") == 0 || V.count("top_mean") == 0) {
                        Fail(LoaderHead[p] + " on " + File + ": no time reported");
                        continue;
                    }
                    if (p == 0) Ours = V["top_mean"];
                    // JPEG decoders may round a little differently; a wrong picture is far off.
                    if (p > 0 && !std::isnan(Ours) && std::fabs(V["top_mean"] - Ours) > 1.0) {
                        char Message[300];
                        std::snprintf(Message, sizeof Message,
                                      "%s: %s reads another picture (mean %.3f, ours %.3f)", File.c_str(),
                                      LoaderHead[p].c_str(), V["top_mean"], Ours);
                        Fail(Message);
                        continue;
                    }
                    Ms[p][static_cast<size_t>(r)] = V["load_ms"];
                    PeakKb[p].push_back(V["peak_rss_kb"]);
                }
            }
            // Cells: each loader's median and ours' speed beside it (its time / ours); then the
            // fastest peer and ours' speed beside it.
            std::vector<std::string> Line = {K.Label + std::string(" ") + std::to_string(S) + "x" +
                                             std::to_string(S)};
            size_t Best = 0;
            double BestMs = NAN;
            auto Speed = [&](size_t p) {
                std::vector<double> Per;
                for (size_t r = 0; r < Ms[0].size(); ++r)
                    if (!std::isnan(Ms[0][r]) && !std::isnan(Ms[p][r])) Per.push_back(Ms[p][r] / Ms[0][r]);
                return MedianOr(Per);
            };
            for (size_t p = 0; p < Loaders.size(); ++p) {
                if (!Runs(p)) {
                    Line.push_back("n/a");
                    continue;
                }
                const double M = MedianOr(Good(Ms[p]));
                Line.push_back(Fmt(M, " ms") + (p > 0 ? " (" + Fmt(Speed(p), "") + ")" : ""));
                if (p > 0 && !std::isnan(M) && (Best == 0 || M < BestMs)) {
                    Best = p;
                    BestMs = M;
                }
            }
            Line.push_back(Best ? LoaderHead[Best] : "-");
            Line.push_back(Best ? Fmt(Speed(Best), "") : "-");
            LoaderTable.push_back(Line);
            if (S == Sides.back()) {
                // Beside the least of the peers; the target is two full-size images (the bitmap
                // and the result) and a tenth more.
                std::vector<std::string> Memory = {Line[0]};
                size_t Least = 0;
                double LeastMb = NAN;
                for (size_t p = 0; p < Loaders.size(); ++p) {
                    const double Mb = MedianOr(PeakKb[p]) / 1024;
                    Memory.push_back(Runs(p) ? Fmt(Mb, " MB", 1) : "n/a");
                    if (p > 0 && Runs(p) && !std::isnan(Mb) && (Least == 0 || Mb < LeastMb)) {
                        Least = p;
                        LeastMb = Mb;
                    }
                }
                const double Images = 2.0 * S * S * 4 / (1024 * 1024);
                Memory.push_back(Least ? LoaderHead[Least] : "-");
                Memory.push_back(Least ? Fmt(MedianOr(PeakKb[0]) / 1024 / LeastMb, "") : "-");
                Memory.push_back("<= " + Fmt(Images * 1.1, " MB", 1));
                LoaderMemoryTable.push_back(Memory);
            }
            // The rows of the table beside our own baselines, as before: 2048 x 2048 24-bit and
            // baseline JPEG, against QImage and (JPEG) the libjpeg API.
            if (S == 2048 && (K.Suffix == std::string(".bmp") || K.Suffix == std::string(".jpg"))) {
                std::vector<double> Per;
                for (size_t r = 0; r < Ms[0].size(); ++r) {
                    double Fastest = Ms[1][r];
                    if (K.Jpeg && !(Ms[2][r] >= Fastest))
                        Fastest = std::isnan(Fastest) ? Ms[2][r] : std::min(Fastest, Ms[2][r]);
                    if (!std::isnan(Ms[0][r]) && !std::isnan(Fastest)) Per.push_back(Fastest / Ms[0][r]);
                }
                std::string Base = "QImage " + Fmt(MedianOr(Good(Ms[1])), " ms");
                if (K.Jpeg) Base += ", libjpeg-turbo " + Fmt(MedianOr(Good(Ms[2])), " ms");
                Row(std::string("texture 2048x2048 ") + (K.Jpeg ? ".jpg" : ".bmp"),
                    Fmt(MedianOr(Good(Ms[0])), " ms"), Base, Fmt(MedianOr(Per), "") + " (speed)", ">= 0.8");
            }
        }
}

// ---- 7. under Wine: the Windows demo beside a bare Win32/WGL program ----

// Both run under Wine (WINEPREFIX from the environment, its server started beforehand), each in
// its own folder with the demo's textures, at the demo's size (870 x 500). Start-up: from the
// start of wine to the return of the first swap of a viewable window. Frame cost: while each
// spins on its 10 ms timer, the median of its frames' times from the first OpenGL call to the
// return of the swap (the calls reach the shim by name; KADRANT_BENCH_GL_NAMES).
void UnderWine() {
    if (Options.WineDemo.empty() || Options.WineBare.empty()) {
        Fail("the Wine runs need --wine-demo and --wine-bare");
        return;
    }
    const std::string Exe[2] = {Options.WineDemo, Options.WineBare};
    const std::string Label[2] = {"Windows demo", "bare Win32/WGL"};
    const int Rounds = Options.Quick ? 1 : Options.Rounds;
    const double SpinMs = Options.Quick ? 500 : 2000;
    std::vector<std::vector<double>> Up(2, std::vector<double>(static_cast<size_t>(Rounds), NAN)), Kb = Up,
                                                                                                   Cost = Up;
    auto Dir = [](const std::string& Path) { return Path.substr(0, Path.rfind('/')); };
    for (int r = 0; r < Rounds; ++r)
        for (int p = 0; p < 2; ++p) {
            const size_t R = static_cast<size_t>(r);
            ResetShared();
            TChild C = Start({"wine", Exe[p]}, {"KADRANT_BENCH_EXIT=first", "KADRANT_BENCH_GL_NAMES=1"},
                             Dir(Exe[p]));
            Finish(C, Label[p] + " under Wine, start-up");
            if (Shared->FirstVisibleNs == 0) {
                Fail(Label[p] + " under Wine: no visible frame at start-up");
            } else {
                Up[static_cast<size_t>(p)][R] =
                    static_cast<double>(Shared->FirstVisibleNs - C.StartedNs) / 1e6;
                Kb[static_cast<size_t>(p)][R] = static_cast<double>(Shared->FirstVisibleHwmKb);
            }
            ResetShared();
            C = Start({"wine", Exe[p]}, {"KADRANT_BENCH_GL_NAMES=1"}, Dir(Exe[p]));
            if (!WaitFor([&] { return Shared->FirstVisibleNs != 0; }, 60000)) {
                Fail(Label[p] + " under Wine: no frame presented");
                Stop(C);
                continue;
            }
            SleepMs(Options.Quick ? 300 : 1000);
            const std::uint64_t F0 = Frames();
            SleepMs(SpinMs);
            const std::uint64_t F1 = Frames();
            std::vector<double> Ms;
            for (std::uint64_t f = F0; f < F1; ++f) {
                const std::int64_t Start = Shared->StartNs[f % Bench::RingSize],
                                   Swap = Shared->SwapNs[f % Bench::RingSize];
                if (Start < Swap) Ms.push_back(static_cast<double>(Swap - Start) / 1e6);
            }
            if (Ms.size() < 2 || Ms.size() * 2 < F1 - F0)
                Fail(Label[p] + " under Wine: " + std::to_string(F1 - F0) + " frames while spinning, " +
                     std::to_string(Ms.size()) + " of them timed");
            else
                Cost[static_cast<size_t>(p)][R] = Bench::Median(Ms);
            Stop(C);
        }
    auto Ratio = [](const std::vector<std::vector<double>>& V) {
        std::vector<double> Per;
        for (size_t r = 0; r < V[0].size(); ++r)
            if (!std::isnan(V[0][r]) && !std::isnan(V[1][r])) Per.push_back(V[0][r] / V[1][r]);
        return Fmt(MedianOr(Per), "");
    };
    auto M = [](const std::vector<double>& V) { return MedianOr(Good(V)); };
    Row("Wine: frame cost 870x500 (spinning)", Fmt(M(Cost[0]), " ms"),
        "bare Win32/WGL " + Fmt(M(Cost[1]), " ms"), Ratio(Cost), "");
    Row("Wine: start-up to first frame", Fmt(M(Up[0]), " ms", 1), "bare Win32/WGL " + Fmt(M(Up[1]), " ms", 1),
        Ratio(Up), "");
    Row("Wine: peak memory at first frame", Fmt(M(Kb[0]) / 1024, " MB", 1),
        "bare Win32/WGL " + Fmt(M(Kb[1]) / 1024, " MB", 1), Ratio(Kb), "");
}

// ---- 6. memory over time ----

void Memory() {
    const std::string N = Options.Quick ? "200" : "100000";
    std::map<std::string, double> V[2];
    for (int Side = 0; Side < 2; ++Side) {
        ResetShared();
        const std::string Program =
            Options.Bin + (Side == 0 ? "/kadrant_bench_frame" : "/kadrant_base_frame");
        TChild C = Start({Program, "--memory", "870", "500", N}, {});
        V[Side] = Finish(C, Program + " --memory");
    }
    auto Kb = [&](int Side, const char* Key) { return V[Side].count(Key) ? V[Side][Key] : NAN; };
    Row("memory after 100 frames", Fmt(Kb(0, "rss100_kb") / 1024, " MB", 1),
        Fmt(Kb(1, "rss100_kb") / 1024, " MB", 1), Fmt(Kb(0, "rss100_kb") / Kb(1, "rss100_kb"), ""), "");
    if (!Options.Quick) {
        Row("memory growth 100 -> 1000 frames", Fmt(Kb(0, "rss1000_kb") - Kb(0, "rss100_kb"), " kB", 0),
            Fmt(Kb(1, "rss1000_kb") - Kb(1, "rss100_kb"), " kB", 0), "", "");
        Row("memory growth 1000 -> 10000 frames", Fmt(Kb(0, "rss10000_kb") - Kb(0, "rss1000_kb"), " kB", 0),
            Fmt(Kb(1, "rss10000_kb") - Kb(1, "rss1000_kb"), " kB", 0), "", "");
        Row("memory growth 10000 -> " + N + " frames", Fmt(Kb(0, "rssN_kb") - Kb(0, "rss10000_kb"), " kB", 0),
            Fmt(Kb(1, "rssN_kb") - Kb(1, "rss10000_kb"), " kB", 0), "", "");
    }
    Row("memory growth 100 -> " + N + " frames", Fmt(Kb(0, "rssN_kb") - Kb(0, "rss100_kb"), " kB", 0),
        Fmt(Kb(1, "rssN_kb") - Kb(1, "rss100_kb"), " kB", 0), "", "<= 1024 kB");
}

void PrintTable(const std::vector<std::string>& Head, const std::vector<std::vector<std::string>>& Rows) {
    std::vector<size_t> W(Head.size(), 3);
    for (size_t c = 0; c < Head.size(); ++c) W[c] = std::max(W[c], Head[c].size());
    for (const auto& R : Rows)
        for (size_t c = 0; c < R.size() && c < W.size(); ++c) W[c] = std::max(W[c], R[c].size());
    auto Line = [&](const std::vector<std::string>& Cells) {
        std::printf("|");
        for (size_t c = 0; c < W.size(); ++c)
            std::printf(" %-*s |", static_cast<int>(W[c]), c < Cells.size() ? Cells[c].c_str() : "");
        std::printf("\n");
    };
    Line(Head);
    std::vector<std::string> Rule;
    for (size_t c = 0; c < W.size(); ++c) Rule.push_back(std::string(W[c], '-'));
    Line(Rule);
    for (const auto& R : Rows) Line(R);
}

bool Wanted(const char* Name) {
    return Options.Only.empty() || Options.Only.count(Name);
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string A = argv[i];
        auto Next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (A == "--bin")
            Options.Bin = Next();
        else if (A == "--demo")
            Options.Demo = Next();
        else if (A == "--textures")
            Options.Textures = Next();
        else if (A == "--work")
            Options.Work = Next();
        else if (A == "--wine-demo")
            Options.WineDemo = Next();
        else if (A == "--wine-bare")
            Options.WineBare = Next();
        else if (A == "--plot")
            Options.PlotFile = Next();
        else if (A == "--quick")
            Options.Quick = true;
        else if (A == "--rounds")
            Options.Rounds = std::atoi(Next().c_str());
        else if (A == "--only" || A == "--peers") {
            std::stringstream S(Next());
            std::string Item;
            while (std::getline(S, Item, ',')) (A == "--only" ? Options.Only : Options.Peers).insert(Item);
        } else {
            std::fprintf(stderr, "kadrant_bench: unknown argument %s\n", A.c_str());
            return 2;
        }
    }
    if (Options.Bin.empty() || Options.Demo.empty() || Options.Textures.empty() || Options.Work.empty()) {
        std::fprintf(stderr,
                     "usage: kadrant_bench --bin DIR --demo PROGRAM --textures DIR --work DIR [--quick]\n");
        return 2;
    }
    mkdir(Options.Work.c_str(), 0755);
    for (std::string* Path : {&Options.Bin, &Options.Demo, &Options.Textures, &Options.Work,
                              &Options.WineDemo, &Options.WineBare}) {
        if (Path->empty()) continue;
        char* Full = realpath(Path->c_str(), nullptr);
        if (!Full) {
            std::fprintf(stderr, "kadrant_bench: no such file or folder: %s\n", Path->c_str());
            return 2;
        }
        *Path = Full;
        std::free(Full);
    }
    SharedPath = Options.Work + "/shared.bin";
    Shared = MapRecord<Bench::TShared>("shared.bin");
    XClient::TConnection Connection;
    XServer = &Connection;
    if (!XServer->Valid()) {
        std::fprintf(stderr, "kadrant_bench: no X display\n");
        return 1;
    }
    signal(SIGPIPE, SIG_IGN);

    if (Wanted("frame")) FrameCost();
    if (Wanted("interactive")) Interactive();
    if (Wanted("startup")) StartUp();
    if (Wanted("texture")) Textures();
    if (Wanted("memory")) Memory();
    // Under Wine only when asked for, or when both Windows programs are given.
    if (Options.Only.count("wine") || (Options.Only.empty() && !Options.WineDemo.empty())) UnderWine();

    std::vector<std::vector<std::string>> Rows;
    for (const TRow& R : Table) Rows.push_back({R.Name, R.Ours, R.Base, R.Ratio, R.Target});
    PrintTable({"benchmark", "ours", "baseline", "ratio", "target"}, Rows);
    if (!PeerTable.empty()) {
        // Ours beside each peer: each peer's cell holds its median and, in brackets, the median of
        // the per-round ratios ours / peer.
        std::vector<std::string> Head = {"beside the peers"};
        for (const TProgram& Program : Programs()) Head.push_back(Program.Label);
        Head.insert(Head.end(), {"fastest peer", "ours / fastest", "target"});
        Rows.clear();
        for (const TPeerRow& R : PeerTable) {
            std::vector<std::string> Line = {R.Name};
            Line.insert(Line.end(), R.Cells.begin(), R.Cells.end());
            Line.insert(Line.end(), {R.Fastest, R.Versus, R.Target});
            Rows.push_back(Line);
        }
        std::printf("\n");
        PrintTable(Head, Rows);
    }
    if (!LoaderTable.empty()) {
        // Each loader's median and, in brackets, ours' speed beside it (its time / ours).
        std::vector<std::string> Head = {"loading"};
        Head.insert(Head.end(), LoaderHead.begin(), LoaderHead.end());
        Head.insert(Head.end(), {"fastest peer", "ours' speed / fastest"});
        std::printf("\n");
        PrintTable(Head, LoaderTable);
        // Each loader's peak resident memory in a process that loads the file once.
        Head = {"peak memory of a load"};
        Head.insert(Head.end(), LoaderHead.begin(), LoaderHead.end());
        Head.insert(Head.end(), {"least peer", "ours / least", "target"});
        std::printf("\n");
        PrintTable(Head, LoaderMemoryTable);
    }
    WritePlot(Options.PlotFile);
    if (!Options.PlotFile.empty() && Plot.size()) {
        const size_t Slash = Options.PlotFile.rfind('/');
        const std::string Csv =
            (Slash == std::string::npos ? std::string() : Options.PlotFile.substr(0, Slash + 1)) +
            "frame-rounds.csv";
        if (FILE* F = std::fopen(Csv.c_str(), "w")) {
            std::fputs(RoundsCsv.c_str(), F);
            std::fclose(F);
        }
    }
    if (Failures) std::fprintf(stderr, "kadrant_bench: %d run(s) failed\n", Failures);
    return Failures ? 1 : 0;
}
