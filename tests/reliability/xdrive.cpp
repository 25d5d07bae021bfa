// Drives a running demo with real X input (XTest) for the soak: random left and right drags,
// wheel steps and keys (never Esc or F1), each sent as soon as the previous one has been
// answered with a frame, until the program has presented the number of frames asked for.
// Enter is left out too: the maximised window's larger buffers would make the resident
// memory depend on the state the run ends in.
// Before the random part, the warm-up walks every combination of the demo's switches (lights
// 0 to 7, antialiasing, fog, room box, texturing; each with and without the one-frame blending
// of B) once, in Gray-code order: each combination
// makes the GL driver build and cache programs of its own, and resident memory is measured
// only once that cache has seen everything the random part can ask for.
// Frames and OpenGL errors come from the counter file that the preloaded glcheck shim keeps;
// resident memory from /proc; the live heap by caller (program, driver, other) from the file
// of the preloaded heapcount shim (--heap). Exits 0 when the program stayed up, raised no
// OpenGL error and, after the warm-up, its live heap outside the OpenGL driver (the program's
// and the toolkit's) grew by no more than the limit; without --heap, its resident memory.
// The resident memory is reported either way: it follows the driver's shader caches, which
// llvmpipe and Mesa fill, flush and refill as the switches change (docs/PERFORMANCE.md).
//
//   kadrant_xdrive --pid P --window W --counter FILE --frames N [--warmup N] [--seed N]
//                  [--max-growth-kb N] [--cover 0|1] [--heap FILE]
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/XClient.h"

namespace {

using XClient::TKeySym;
using XClient::TWindow;

struct TOptions {
    long Pid = 0;
    TWindow Target = 0;
    std::string Counter;
    unsigned long long Frames = 0;
    unsigned long long Warmup = 0;
    unsigned Seed = 1;
    long MaxGrowthKb = 1024;
    bool Cover = true;
    std::string Heap;
};

struct TCount {
    unsigned long long Frames = 0;
    unsigned long long Errors = 0;
    unsigned First = 0;
};

bool ReadCount(const std::string& File, TCount& Count) {
    std::ifstream In(File);
    std::string Line;
    if (!std::getline(In, Line)) return false;
    TCount C;
    if (std::sscanf(Line.c_str(), "frames %llu errors %llu first %x", &C.Frames, &C.Errors, &C.First) != 3)
        return false;
    Count = C;
    return true;
}

// The live heap by caller, as the preloaded heapcount shim keeps it in its file: index 1 the
// program, 2 the OpenGL driver, 3 the rest (0 unused).
struct THeap {
    bool Valid = false;
    unsigned long long Live[4] = {};
    unsigned long long Blocks[4] = {};
    unsigned long long Allocs[4] = {};
};

THeap ReadHeap(const std::string& File) {
    THeap H;
    if (File.empty()) return H;
    std::ifstream In(File, std::ios::binary);
    char Magic[8] = {};
    std::uint64_t Words[12] = {};
    if (In.read(Magic, sizeof Magic) && std::memcmp(Magic, "KHEAP1", 6) == 0 &&
        In.read(reinterpret_cast<char*>(Words), sizeof Words)) {
        for (int I = 0; I < 4; ++I) {
            H.Live[I] = Words[I];
            H.Blocks[I] = Words[4 + I];
            H.Allocs[I] = Words[8 + I];
        }
        H.Valid = true;
    }
    return H;
}

long Kb(unsigned long long Bytes) {
    return static_cast<long>(Bytes / 1024);
}

std::string HeapText(const THeap& H) {
    if (!H.Valid) return "";
    char Text[200];
    std::snprintf(Text, sizeof Text,
                  " heap program %ld kB (%llu blocks) driver %ld kB (%llu) other %ld kB (%llu)",
                  Kb(H.Live[1]), H.Blocks[1], Kb(H.Live[2]), H.Blocks[2], Kb(H.Live[3]), H.Blocks[3]);
    return Text;
}

// Resident set in kB, or -1 when the process is gone or a zombie.
long ResidentKb(long Pid) {
    std::ifstream In("/proc/" + std::to_string(Pid) + "/status");
    std::string Line;
    long Rss = -1;
    bool Zombie = false;
    while (std::getline(In, Line)) {
        if (Line.rfind("State:", 0) == 0 && Line.find('Z') != std::string::npos) Zombie = true;
        if (Line.rfind("VmRSS:", 0) == 0) Rss = std::strtol(Line.c_str() + 6, nullptr, 10);
    }
    return Zombie ? -1 : Rss;
}

class TDriver {
public:
    TDriver(const TOptions& Options) : FOptions(Options), FRandom(Options.Seed) {}
    TDriver(const TDriver&) = delete;
    TDriver& operator=(const TDriver&) = delete;

    int Run();

private:
    bool Geometry(int& X, int& Y, int& W, int& H);
    void RandomPoint(int& X, int& Y);
    void Move(int X, int Y);
    void WaitFrame(unsigned long long After, int TimeoutMs);
    void Drag(unsigned Button);
    void Wheel();
    void Key();
    void Press(TKeySym Key, int TimeoutMs);
    void CoverSwitches();
    bool Update();

    TOptions FOptions;
    std::mt19937 FRandom;
    XClient::TConnection FX;
    TCount FCount;
    std::vector<TKeySym> FKeys;
    unsigned long long FActions = 0;
    unsigned long long FDriverMin = ~0ULL, FDriverMax = 0;  // the driver's live heap after the warm-up
};

bool TDriver::Geometry(int& X, int& Y, int& W, int& H) {
    return FX.ClientOnRoot(FOptions.Target, X, Y, W, H);
}

void TDriver::RandomPoint(int& X, int& Y) {
    int Wx = 0, Wy = 0, W = 1, H = 1;
    Geometry(Wx, Wy, W, H);
    // keep clear of the border so that every event lands in the client area
    int Mx = W > 20 ? 10 : 0, My = H > 20 ? 10 : 0;
    X = Wx + Mx + static_cast<int>(FRandom() % static_cast<unsigned>(std::max(1, W - 2 * Mx)));
    Y = Wy + My + static_cast<int>(FRandom() % static_cast<unsigned>(std::max(1, H - 2 * My)));
}

void TDriver::Move(int X, int Y) {
    FX.MovePointer(X, Y);
}

bool TDriver::Update() {
    return ReadCount(FOptions.Counter, FCount);
}

// Paces the input by the program's own frames, so that the X queue never piles up: waits
// until a frame newer than After has been presented (or the time is up; motion events may be
// merged by the toolkit and then answer with fewer frames).
void TDriver::WaitFrame(unsigned long long After, int TimeoutMs) {
    auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    while (std::chrono::steady_clock::now() < End) {
        if (Update() && FCount.Frames > After) return;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

void TDriver::Drag(unsigned Button) {
    int X, Y;
    RandomPoint(X, Y);
    Move(X, Y);
    FX.Button(Button, true);
    int Steps = 2 + static_cast<int>(FRandom() % 8);
    std::uniform_int_distribution<int> Step(-40, 40);
    for (int I = 0; I < Steps; ++I) {
        X += Step(FRandom);
        Y += Step(FRandom);
        unsigned long long Before = FCount.Frames;
        Move(X, Y);
        WaitFrame(Before, 100);
    }
    FX.Button(Button, false);
}

void TDriver::Wheel() {
    int X, Y;
    RandomPoint(X, Y);
    Move(X, Y);
    unsigned Button = FRandom() % 2 ? 4 : 5;
    int Steps = 1 + static_cast<int>(FRandom() % 5);
    for (int I = 0; I < Steps; ++I) {
        unsigned long long Before = FCount.Frames;
        FX.Button(Button, true);
        FX.Button(Button, false);
        WaitFrame(Before, 100);
    }
}

void TDriver::Press(TKeySym Key, int TimeoutMs) {
    unsigned long long Before = FCount.Frames;
    FX.Tap(Key);
    WaitFrame(Before, TimeoutMs);
}

void TDriver::Key() {
    Press(FKeys[FRandom() % FKeys.size()], 200);
}

// Gray code: step i flips the switch of its lowest set bit, so the walk passes through all
// 2^n combinations, one key press apart, and ends where it began.
void TDriver::CoverSwitches() {
    std::vector<TKeySym> Switches;
    for (const char* Name : {"0", "1", "2", "3", "4", "5", "6", "7", "a", "m", "n", "t"})
        Switches.push_back(XClient::TConnection::KeySymOf(Name));
    // B switches blending on for the one frame it renders (the scene switches it off again),
    // so it is pressed once in every combination instead of being part of the walk
    const TKeySym Blend = XClient::TConnection::KeySymOf("b");
    const unsigned Steps = 1u << Switches.size();
    for (unsigned I = 1; I <= Steps; ++I) {
        unsigned Bit = static_cast<unsigned>(__builtin_ctz(I == Steps ? Steps >> 1 : I));
        // a new combination may take the driver a while to compile
        Press(Switches[Bit], 2000);
        Press(Blend, 2000);
        if (I % 512 == 0)
            std::fprintf(stderr, "xdrive: warm-up, %u of %u switch combinations, %llu frames\n", I, Steps,
                         FCount.Frames);
    }
}

int TDriver::Run() {
    if (!FX.Valid()) {
        std::fprintf(stderr, "xdrive: cannot open the display\n");
        return 2;
    }
    if (!FX.HasXTest()) {
        std::fprintf(stderr, "xdrive: the X server has no XTest\n");
        return 2;
    }
    // the demo's bindings (digits, plus, minus, A, B, M, N, T) and a few keys without one
    for (const char* Name : {"0", "1", "2", "3", "4", "5", "6",  "7",    "equal", "plus",  "minus",
                             "a", "b", "m", "n", "t", "q", "Up", "Left", "KP_1",  "KP_Add"}) {
        const TKeySym Key = XClient::TConnection::KeySymOf(Name);
        if (FX.HasKey(Key)) FKeys.push_back(Key);
    }
    if (FKeys.empty()) {
        std::fprintf(stderr, "xdrive: no key codes\n");
        return 2;
    }
    for (int I = 0; I < 100 && !Update(); ++I) std::this_thread::sleep_for(std::chrono::milliseconds(50));

    if (FOptions.Cover) CoverSwitches();
    // the measured run starts after the walk: frames are counted from here
    const unsigned long long Base = FCount.Frames;
    long WarmRss = -1, PeakRss = -1;
    THeap WarmHeap;
    const unsigned long long ReportStep = std::max(1ULL, FOptions.Frames / 10);
    unsigned long long NextReport = ReportStep;
    bool Gone = false;
    while (FCount.Frames - Base < FOptions.Frames) {
        switch (FRandom() % 4) {
            case 0:
                Drag(1);
                break;
            case 1:
                Drag(3);
                break;
            case 2:
                Wheel();
                break;
            default:
                Key();
                break;
        }
        ++FActions;
        Update();
        long Rss = ResidentKb(FOptions.Pid);
        if (Rss < 0 || kill(static_cast<pid_t>(FOptions.Pid), 0) != 0) {
            Gone = true;
            break;
        }
        if (WarmRss < 0 && FCount.Frames - Base >= FOptions.Warmup) {
            WarmRss = Rss;
            WarmHeap = ReadHeap(FOptions.Heap);
            std::fprintf(stderr, "xdrive: after the warm-up, %llu frames, rss %ld kB%s\n",
                         FCount.Frames - Base, Rss, HeapText(WarmHeap).c_str());
        }
        if (WarmRss >= 0 && Rss > PeakRss) PeakRss = Rss;
        if (WarmRss >= 0 && !FOptions.Heap.empty()) {
            const THeap H = ReadHeap(FOptions.Heap);
            if (H.Valid) {
                FDriverMin = std::min(FDriverMin, H.Live[2]);
                FDriverMax = std::max(FDriverMax, H.Live[2]);
            }
        }
        if (FCount.Frames - Base >= NextReport) {
            std::fprintf(stderr, "xdrive: %llu frames, %llu actions, rss %ld kB%s\n", FCount.Frames - Base,
                         FActions, Rss, HeapText(ReadHeap(FOptions.Heap)).c_str());
            while (NextReport <= FCount.Frames - Base) NextReport += ReportStep;
        }
    }
    long EndRss = ResidentKb(FOptions.Pid);
    if (Gone || EndRss < 0) {
        std::printf("soak: the program ended after %llu frames\n", FCount.Frames - Base);
        return 1;
    }
    long Growth = EndRss - WarmRss;
    std::printf(
        "soak: warm-up walk %llu frames, then frames %llu actions %llu gl-errors %llu (first 0x%04x) "
        "rss-after-warmup %ld kB "
        "rss-end %ld kB growth %ld kB peak %ld kB\n",
        Base, FCount.Frames - Base, FActions, FCount.Errors, FCount.First, WarmRss, EndRss, Growth, PeakRss);
    const THeap EndHeap = ReadHeap(FOptions.Heap);
    const bool Heap = WarmHeap.Valid && EndHeap.Valid;
    // The heap that is not the OpenGL driver's: the program's own and what the toolkit and the
    // X libraries hold (on the program's behalf or not).
    long OursGrowth = 0;
    if (Heap) {
        auto Delta = [&](int I) {
            return static_cast<long>(EndHeap.Live[I]) - static_cast<long>(WarmHeap.Live[I]);
        };
        OursGrowth = (Delta(1) + Delta(3)) / 1024;
        std::printf(
            "soak: live heap after the warm-up and at the end, kB: program %ld -> %ld (%+ld, %llu "
            "allocations "
            "meanwhile), other %ld -> %ld (%+ld, %llu), driver %ld -> %ld (%+ld, %llu; between %ld and %ld "
            "during the run)\n",
            Kb(WarmHeap.Live[1]), Kb(EndHeap.Live[1]), Delta(1) / 1024,
            EndHeap.Allocs[1] - WarmHeap.Allocs[1], Kb(WarmHeap.Live[3]), Kb(EndHeap.Live[3]),
            Delta(3) / 1024, EndHeap.Allocs[3] - WarmHeap.Allocs[3], Kb(WarmHeap.Live[2]),
            Kb(EndHeap.Live[2]), Delta(2) / 1024, EndHeap.Allocs[2] - WarmHeap.Allocs[2], Kb(FDriverMin),
            Kb(FDriverMax));
    }
    bool Ok = true;
    if (FCount.Errors) {
        std::printf("soak: FAILED: OpenGL errors\n");
        Ok = false;
    }
    // a negative limit: memory is not judged (a sanitizer build holds freed blocks back)
    if (FOptions.MaxGrowthKb >= 0 && Heap) {
        // The driver's shader caches fill, are flushed and refill as the switches change; its
        // heap swings by hundreds of MB and the resident size follows its highest level, so
        // the limit applies to the live heap outside the driver.
        if (OursGrowth > FOptions.MaxGrowthKb) {
            std::printf(
                "soak: FAILED: the live heap outside the OpenGL driver grew by %ld kB (limit %ld kB)\n",
                OursGrowth, FOptions.MaxGrowthKb);
            Ok = false;
        }
    } else if (FOptions.MaxGrowthKb >= 0 && Growth > FOptions.MaxGrowthKb) {
        std::printf("soak: FAILED: resident memory grew by %ld kB (limit %ld kB)\n", Growth,
                    FOptions.MaxGrowthKb);
        Ok = false;
    }
    return Ok ? 0 : 1;
}

}  // namespace

int main(int Argc, char** Argv) {
    TOptions O;
    for (int I = 1; I + 1 < Argc; I += 2) {
        std::string Key = Argv[I];
        const char* Value = Argv[I + 1];
        if (Key == "--pid")
            O.Pid = std::strtol(Value, nullptr, 10);
        else if (Key == "--window")
            O.Target = std::strtoul(Value, nullptr, 0);
        else if (Key == "--counter")
            O.Counter = Value;
        else if (Key == "--frames")
            O.Frames = std::strtoull(Value, nullptr, 10);
        else if (Key == "--warmup")
            O.Warmup = std::strtoull(Value, nullptr, 10);
        else if (Key == "--seed")
            O.Seed = static_cast<unsigned>(std::strtoul(Value, nullptr, 10));
        else if (Key == "--max-growth-kb")
            O.MaxGrowthKb = std::strtol(Value, nullptr, 10);
        else if (Key == "--cover")
            O.Cover = std::strtol(Value, nullptr, 10) != 0;
        else if (Key == "--heap")
            O.Heap = Value;
        else {
            std::fprintf(stderr, "xdrive: unknown option %s\n", Key.c_str());
            return 2;
        }
    }
    if (!O.Pid || !O.Target || O.Counter.empty() || !O.Frames) {
        std::fprintf(stderr,
                     "usage: kadrant_xdrive --pid P --window W --counter FILE --frames N [--warmup N] "
                     "[--seed N] [--max-growth-kb N]\n");
        return 2;
    }
    if (!O.Warmup) O.Warmup = O.Frames / 10;
    TDriver D(O);
    return D.Run();
}
