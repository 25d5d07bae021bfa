// kadrant_bench: runs every benchmark, ours and its baseline alternately (A, B, A, B ...) in one
// run, and prints one table of medians and ratios. Programs are started with the swap shim
// preloaded (benchshim.cpp), which timestamps their frames into a shared record.
//   kadrant_bench --bin DIR --demo PROGRAM --textures DIR --work DIR [--quick] [--only LIST]
// LIST is a comma-separated choice of: frame, interactive, startup, texture, memory.
// --quick runs a tiny version of each and checks only that every run worked (frames presented,
// events answered, files decoded); it asserts no time. The exit status is non-zero when a run
// failed.
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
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
    std::string Bin, Demo, Textures, Work;
    bool Quick = false;
    std::set<std::string> Only;
    int Rounds = 5;
};

TOptions Options;
Bench::TShared* Shared = nullptr;
std::string SharedPath;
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

std::uint64_t Frames() {
    return __atomic_load_n(&Shared->Frames, __ATOMIC_ACQUIRE);
}

struct TChild {
    pid_t Pid = -1;
    int Out = -1;
    std::int64_t StartedNs = 0;
};

// Starts Argv in the texture folder with the shim preloaded and stdout piped back; stderr goes
// to the work folder's log.
TChild Start(const std::vector<std::string>& Argv, const std::vector<std::string>& Env) {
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
        if (chdir(Options.Textures.c_str()) != 0) _exit(126);
        setenv("LD_PRELOAD", (Options.Bin + "/kadrant_benchshim.so").c_str(), 1);
        setenv("KADRANT_BENCH_SHARED", SharedPath.c_str(), 1);
        setenv("KADRANT_TEST_BOX_AUTO", "1", 1);
        for (const std::string& E : Env) putenv(strdup(E.c_str()));
        std::vector<char*> A;
        for (const std::string& S : Argv) A.push_back(strdup(S.c_str()));
        A.push_back(nullptr);
        execv(A[0], A.data());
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
    waitpid(C.Pid, &ExitStatus, 0);
    std::map<std::string, double> Values;
    if (!WIFEXITED(ExitStatus) || WEXITSTATUS(ExitStatus) != 0) {
        Fail(What + " ended with status " + std::to_string(ExitStatus));
        return Values;
    }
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

// ---- 1. frame cost ----

struct TSize {
    int W, H, Frames;
};

std::vector<TSize> Sizes() {
    if (Options.Quick) return {{870, 500, 3}, {1920, 1080, 2}, {3840, 2160, 2}};
    return {{870, 500, 300}, {1920, 1080, 120}, {3840, 2160, 40}};
}

std::string SizeText(const TSize& S, const char* Before) {
    char B[64];
    std::snprintf(B, sizeof B, "%s%dx%d", Before, S.W, S.H);
    return B;
}

void FrameCost() {
    const std::string Ours = Options.Bin + "/kadrant_bench_frame", Base = Options.Bin + "/kadrant_base_frame";
    const int Rounds = Options.Quick ? 1 : Options.Rounds;
    double FirstOurs = NAN, FirstPixels = 0;
    for (const TSize& S : Sizes()) {
        std::vector<double> A, B, Ratios;
        const std::vector<std::string> Args = {"--frames", std::to_string(S.W), std::to_string(S.H),
                                               std::to_string(S.Frames)};
        for (int r = 0; r < Rounds; ++r) {
            double Pair[2] = {NAN, NAN}, Image[2] = {NAN, NAN};
            for (int Side = 0; Side < 2; ++Side) {
                ResetShared();
                std::vector<std::string> Argv = Args;
                Argv.insert(Argv.begin(), Side == 0 ? Ours : Base);
                TChild C = Start(Argv, {});
                auto V = Finish(C, Argv[0] + " --frames " + Args[1] + "x" + Args[2]);
                if (V.count("frame_ms") == 0) continue;
                if (Frames() < static_cast<std::uint64_t>(S.Frames)) {
                    Fail(Argv[0] + ": fewer frames presented than timed");
                    continue;
                }
                Pair[Side] = V["frame_ms"];
                Image[Side] = V["image_mean"];
            }
            if (!std::isnan(Image[0]) && !std::isnan(Image[1]) && std::fabs(Image[0] - Image[1]) > 0.05) {
                char Message[160];
                std::snprintf(Message, sizeof Message,
                              "frame %dx%d: the baseline draws a different picture (mean %.3f, ours %.3f)",
                              S.W, S.H, Image[1], Image[0]);
                Fail(Message);
            }
            if (!std::isnan(Pair[0])) A.push_back(Pair[0]);
            if (!std::isnan(Pair[1])) B.push_back(Pair[1]);
            if (!std::isnan(Pair[0]) && !std::isnan(Pair[1])) Ratios.push_back(Pair[0] / Pair[1]);
        }
        const double MA = MedianOr(A);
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
        Row(Name, Fmt(MA, " ms") + Growth, Fmt(MedianOr(B), " ms"), Fmt(MedianOr(Ratios), ""), "<= 1.05");
    }
}

// ---- 2 and 3. timer fidelity and input to frame, on the running demo ----

XClient::TConnection* XServer = nullptr;

void Interactive() {
    const std::vector<TSize> All = Sizes();
    const int Rounds = Options.Quick ? 1 : 3;
    const double TimerSeconds = Options.Quick ? 0.5 : 4;
    const int Moves = Options.Quick ? 5 : 150;
    for (const TSize& S : All) {
        std::vector<double> Ticks[2], Gap99[2], GapMax[2], Lat50[2], Lat99[2], Cost50[2], Over50[2],
            Over99[2];
        for (int r = 0; r < Rounds; ++r)
            for (int Side = 0; Side < 2; ++Side) {
                ResetShared();
                std::vector<std::string> Argv;
                if (Side == 0)
                    Argv = {Options.Demo};
                else
                    Argv = {Options.Bin + "/kadrant_base_frame", "--interactive", std::to_string(S.W),
                            std::to_string(S.H)};
                const std::string What = Argv[0] + " at " + std::to_string(S.W) + "x" + std::to_string(S.H);
                TChild C = Start(Argv, {});
                bool Ended = false;
                if (!WaitFor(
                        [&] {
                            Ended = waitpid(C.Pid, nullptr, WNOHANG) == C.Pid;
                            return Ended || Shared->FirstVisibleNs != 0;
                        },
                        30000) ||
                    Ended) {
                    Fail(What + (Ended ? ": ended before its first frame" : ": no frame presented"));
                    if (Ended)
                        close(C.Out);
                    else
                        Stop(C);
                    continue;
                }
                XServer->MoveResize(static_cast<XClient::TWindow>(Shared->Window), 0, 0, S.W, S.H);
                SleepMs(Options.Quick ? 300 : 1000);
                // Timer: frames started within the window, one per tick while it spins.
                const std::int64_t From = Bench::NowNs();
                const std::uint64_t F0 = Frames();
                SleepMs(TimerSeconds * 1000);
                // A loaded machine may draw fewer than two large frames in the window: the window
                // then lasts until two are in, and the rate is taken over the time it really took.
                WaitFor([&] { return Frames() >= F0 + 2; }, 60000);
                const std::uint64_t F1 = Frames();
                std::vector<double> Gaps;
                for (std::uint64_t f = F0 + 1; f < F1; ++f)
                    Gaps.push_back(static_cast<double>(Shared->StartNs[f % Bench::RingSize] -
                                                       Shared->StartNs[(f - 1) % Bench::RingSize]) /
                                   1e6);
                const double Seconds = static_cast<double>(Bench::NowNs() - From) / 1e9;
                if (F1 - F0 < 2) {
                    Fail(What + ": the rotation timer rendered no frames");
                } else {
                    Ticks[Side].push_back(static_cast<double>(F1 - F0) / Seconds);
                    Gap99[Side].push_back(Bench::Quantile(Gaps, 0.99));
                    GapMax[Side].push_back(Bench::Quantile(Gaps, 1.0));
                }
                // Input: press (stops the spin), then single pointer moves, each answered by one
                // frame; from the event's sending to the return of that frame's swap.
                const int Cx = S.W / 2, Cy = S.H / 2;
                XServer->MovePointer(Cx, Cy);
                XServer->Button(1, true);
                SleepMs(200);
                std::vector<double> Lat, Cost, Over;
                for (int i = 0; i < Moves; ++i) {
                    const std::uint64_t Before = Frames();
                    const int Dx = (i % 2 ? 1 : -1) * (3 + i % 5);
                    const std::int64_t T0 = Bench::NowNs();
                    XServer->MovePointer(Cx + Dx, Cy + (i % 3));
                    std::uint64_t Hit = 0;
                    const bool Answered = WaitFor(
                        [&] {
                            for (std::uint64_t f = Before; f < Frames(); ++f)
                                if (Shared->StartNs[f % Bench::RingSize] >= T0) {
                                    Hit = f;
                                    return true;
                                }
                            return false;
                        },
                        3000);
                    if (Answered) {
                        const double L =
                            static_cast<double>(Shared->SwapNs[Hit % Bench::RingSize] - T0) / 1e6;
                        const double K = static_cast<double>(Shared->SwapNs[Hit % Bench::RingSize] -
                                                             Shared->StartNs[Hit % Bench::RingSize]) /
                                         1e6;
                        Lat.push_back(L);
                        Cost.push_back(K);
                        Over.push_back(L - K);
                    }
                    SleepMs(2 + (i % 4));
                }
                XServer->Button(1, false);
                if (Lat.size() < static_cast<size_t>(Moves) * 9 / 10)
                    Fail(What + ": " + std::to_string(Moves - static_cast<int>(Lat.size())) + " of " +
                         std::to_string(Moves) + " pointer moves drew no frame");
                if (!Lat.empty()) {
                    Lat50[Side].push_back(Bench::Median(Lat));
                    Lat99[Side].push_back(Bench::Quantile(Lat, 0.99));
                    Cost50[Side].push_back(Bench::Median(Cost));
                    Over50[Side].push_back(Bench::Median(Over));
                    Over99[Side].push_back(Bench::Quantile(Over, 0.99));
                }
                Stop(C);
            }
        const std::string At = SizeText(S, " ");
        auto Ratio = [](const std::vector<double>& A, const std::vector<double>& B) {
            return Fmt(MedianOr(A) / MedianOr(B), "");
        };
        Row("timer ticks/s" + At, Fmt(MedianOr(Ticks[0]), "/s", 1), Fmt(MedianOr(Ticks[1]), "/s", 1),
            Ratio(Ticks[0], Ticks[1]), "100 +/- 2");
        Row("timer gap p99 (max)" + At,
            Fmt(MedianOr(Gap99[0]), " ms") + " (" + Fmt(MedianOr(GapMax[0]), " ms") + ")",
            Fmt(MedianOr(Gap99[1]), " ms") + " (" + Fmt(MedianOr(GapMax[1]), " ms") + ")",
            Ratio(Gap99[0], Gap99[1]), "<= 12 ms");
        Row("input to frame p50" + At, Fmt(MedianOr(Lat50[0]), " ms"), Fmt(MedianOr(Lat50[1]), " ms"),
            Ratio(Lat50[0], Lat50[1]), "");
        Row("input to frame p99" + At, Fmt(MedianOr(Lat99[0]), " ms"), Fmt(MedianOr(Lat99[1]), " ms"),
            Ratio(Lat99[0], Lat99[1]), "");
        Row("  its frame cost p50" + At, Fmt(MedianOr(Cost50[0]), " ms"), Fmt(MedianOr(Cost50[1]), " ms"),
            Ratio(Cost50[0], Cost50[1]), "");
        Row("  input beyond frame p50" + At, Fmt(MedianOr(Over50[0]), " ms", 3),
            Fmt(MedianOr(Over50[1]), " ms", 3), "", "<= 0.5 ms");
        Row("  input beyond frame p99" + At, Fmt(MedianOr(Over99[0]), " ms", 3),
            Fmt(MedianOr(Over99[1]), " ms", 3), "", "<= 0.5 ms");
    }
}

// ---- 4. start-up ----

// Ours against the smallest Qt OpenGL window (the target), and against the bare loop doing the
// demo's OpenGL work (textures, lighting, the scene's first frame) in a plain Qt window.
void StartUp() {
    const int Rounds = Options.Quick ? 1 : 10;
    std::vector<double> Ms[3], Kb[3], MsRatio[3], KbRatio[3];
    const std::vector<std::string> Programs[3] = {
        {Options.Demo},
        {Options.Bin + "/kadrant_base_start"},
        {Options.Bin + "/kadrant_base_frame", "--interactive", "870", "500"}};
    for (int r = 0; r < Rounds; ++r) {
        double M[3] = {NAN, NAN, NAN}, K[3] = {NAN, NAN, NAN};
        for (int Side = 0; Side < 3; ++Side) {
            ResetShared();
            TChild C = Start(Programs[Side], {"KADRANT_BENCH_EXIT=first"});
            Finish(C, Programs[Side][0] + " start-up");
            if (Shared->FirstVisibleNs == 0) {
                Fail(Programs[Side][0] + ": no visible frame at start-up");
                continue;
            }
            M[Side] = static_cast<double>(Shared->FirstVisibleNs - C.StartedNs) / 1e6;
            K[Side] = static_cast<double>(Shared->FirstVisibleHwmKb);
            Ms[Side].push_back(M[Side]);
            Kb[Side].push_back(K[Side]);
        }
        for (int Side = 1; Side < 3; ++Side)
            if (!std::isnan(M[0]) && !std::isnan(M[Side])) {
                MsRatio[Side].push_back(M[0] / M[Side]);
                KbRatio[Side].push_back(K[0] / K[Side]);
            }
    }
    Row("start-up to first frame", Fmt(MedianOr(Ms[0]), " ms", 1),
        "minimal Qt " + Fmt(MedianOr(Ms[1]), " ms", 1), Fmt(MedianOr(MsRatio[1]), ""), "<= 1.2");
    Row("  the same, beside the bare loop", "", "bare loop " + Fmt(MedianOr(Ms[2]), " ms", 1),
        Fmt(MedianOr(MsRatio[2]), ""), "");
    Row("peak memory at first frame", Fmt(MedianOr(Kb[0]) / 1024, " MB", 1),
        "minimal Qt " + Fmt(MedianOr(Kb[1]) / 1024, " MB", 1), Fmt(MedianOr(KbRatio[1]), ""), "<= 1.2");
    Row("  the same, beside the bare loop", "", "bare loop " + Fmt(MedianOr(Kb[2]) / 1024, " MB", 1),
        Fmt(MedianOr(KbRatio[2]), ""), "");
}

// ---- 5. texture loading ----

void Textures() {
    TChild Make = Start({Options.Bin + "/kadrant_base_jpeg", "--make", Options.Work}, {});
    Finish(Make, "making the texture files");
    const int Rounds = Options.Quick ? 1 : Options.Rounds;
    const std::string Loads = Options.Quick ? "1" : "5";
    for (const char* Ext : {"bmp", "jpg"}) {
        const std::string File = Options.Work + "/bench." + Ext;
        const bool Jpeg = std::strcmp(Ext, "jpg") == 0;
        std::vector<std::string> Programs = {Options.Bin + "/kadrant_bench_texture",
                                             Options.Bin + "/kadrant_base_qimage"};
        if (Jpeg) Programs.push_back(Options.Bin + "/kadrant_base_jpeg");
        std::vector<std::vector<double>> Ms(Programs.size());
        std::vector<double> Speed;
        for (int r = 0; r < Rounds; ++r) {
            std::vector<double> This(Programs.size(), NAN);
            for (size_t p = 0; p < Programs.size(); ++p) {
                ResetShared();
                TChild C = Start({Programs[p], File, Loads}, {});
                auto V = Finish(C, Programs[p] + " " + Ext);
                if (V.count("load_ms")) {
                    This[p] = V["load_ms"];
                    Ms[p].push_back(This[p]);
                }
            }
            double Fastest = This[1];
            if (Jpeg) Fastest = std::min(Fastest, This[2]);
            if (!std::isnan(This[0]) && !std::isnan(Fastest)) Speed.push_back(Fastest / This[0]);
        }
        std::string Base = "QImage " + Fmt(MedianOr(Ms[1]), " ms");
        if (Jpeg) Base += ", libjpeg-turbo " + Fmt(MedianOr(Ms[2]), " ms");
        Row(std::string("texture 2048x2048 .") + Ext, Fmt(MedianOr(Ms[0]), " ms"), Base,
            Fmt(MedianOr(Speed), "") + " (speed)", ">= 0.8");
    }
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
        else if (A == "--quick")
            Options.Quick = true;
        else if (A == "--rounds")
            Options.Rounds = std::atoi(Next().c_str());
        else if (A == "--only") {
            std::stringstream S(Next());
            std::string Item;
            while (std::getline(S, Item, ',')) Options.Only.insert(Item);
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
    for (std::string* Path : {&Options.Bin, &Options.Demo, &Options.Textures, &Options.Work}) {
        char* Full = realpath(Path->c_str(), nullptr);
        if (!Full) {
            std::fprintf(stderr, "kadrant_bench: no such file or folder: %s\n", Path->c_str());
            return 2;
        }
        *Path = Full;
        std::free(Full);
    }
    SharedPath = Options.Work + "/shared.bin";
    int Fd = open(SharedPath.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (Fd < 0 || ftruncate(Fd, sizeof(Bench::TShared)) != 0) return 1;
    void* P = mmap(nullptr, sizeof(Bench::TShared), PROT_READ | PROT_WRITE, MAP_SHARED, Fd, 0);
    close(Fd);
    if (P == MAP_FAILED) return 1;
    Shared = static_cast<Bench::TShared*>(P);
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

    size_t W[5] = {9, 4, 8, 5, 6};
    for (const TRow& R : Table) {
        W[0] = std::max(W[0], R.Name.size());
        W[1] = std::max(W[1], R.Ours.size());
        W[2] = std::max(W[2], R.Base.size());
        W[3] = std::max(W[3], R.Ratio.size());
        W[4] = std::max(W[4], R.Target.size());
    }
    auto Line = [&](const std::string& A, const std::string& B, const std::string& C, const std::string& D,
                    const std::string& E) {
        std::printf("| %-*s | %-*s | %-*s | %-*s | %-*s |\n", static_cast<int>(W[0]), A.c_str(),
                    static_cast<int>(W[1]), B.c_str(), static_cast<int>(W[2]), C.c_str(),
                    static_cast<int>(W[3]), D.c_str(), static_cast<int>(W[4]), E.c_str());
    };
    Line("benchmark", "ours", "baseline", "ratio", "target");
    Line(std::string(W[0], '-'), std::string(W[1], '-'), std::string(W[2], '-'), std::string(W[3], '-'),
         std::string(W[4], '-'));
    for (const TRow& R : Table) Line(R.Name, R.Ours, R.Base, R.Ratio, R.Target);
    if (Failures) std::fprintf(stderr, "kadrant_bench: %d run(s) failed\n", Failures);
    return Failures ? 1 : 0;
}
