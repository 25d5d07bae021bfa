// The frame and memory runs, one implementation for ours and for the baseline, so that both
// are measured the same way: Pump runs the message loop once, Render draws and presents a frame.
#pragma once

#include <fcntl.h>
#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "BenchCommon.h"
#include "BenchShared.h"
#include "ImageCheck.h"

namespace Bench {

// This program's part in a round whose programs take turns (TTurns); idle when the program runs
// alone (no KADRANT_BENCH_TURNS).
class TTurnTaker {
public:
    TTurnTaker() {
        const char* Text = std::getenv("KADRANT_BENCH_TURNS");
        char Path[4096];
        if (!Text || std::sscanf(Text, "%4095s %u %u %u", Path, &Slot, &Count, &Batch) != 4 || Count == 0 ||
            Count > MaxSlots || Slot >= Count || Batch == 0)
            return;
        const int Fd = open(Path, O_RDWR);
        if (Fd < 0) return;
        void* P = mmap(nullptr, sizeof(TTurns), PROT_READ | PROT_WRITE, MAP_SHARED, Fd, 0);
        close(Fd);
        if (P != MAP_FAILED) Turns = static_cast<TTurns*>(P);
    }
    bool Active() const { return Turns != nullptr; }
    unsigned BatchSize() const { return Batch; }

    // Waits for this program's batch; the first call also counts the program in, and the last
    // program to come starts the first turn. False when the turn does not come: a program of the
    // round ended before its first batch, or nothing moved for a minute.
    bool Wait() {
        if (!Counted) {
            Counted = true;
            if (__atomic_add_fetch(&Turns->Ready, 1, __ATOMIC_ACQ_REL) == Count) Give(0);
        }
        auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        std::uint32_t Seen = __atomic_load_n(&Turns->Turn, __ATOMIC_ACQUIRE);
        for (;;) {
            const std::uint32_t Now = __atomic_load_n(&Turns->Turn, __ATOMIC_ACQUIRE);
            if (Now == Slot) return true;
            if (Now != Seen) {
                Seen = Now;
                Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            }
            if (Now == NoTurnYet) {
                for (std::uint32_t s = 0; s < Count; ++s)
                    if (Gone(Turns->Pids[s])) return false;
            } else if (Now < Count && Gone(Turns->Pids[Now])) {
                // Its program ended early: the turn goes on to the next.
                std::uint32_t Expected = Now;
                if (__atomic_compare_exchange_n(&Turns->Turn, &Expected, (Now + 1) % Count, false,
                                                __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
                    Wake();
                continue;
            }
            if (std::chrono::steady_clock::now() > Deadline) return false;
            timespec Timeout{0, 100 * 1000 * 1000};
            syscall(SYS_futex, &Turns->Turn, FUTEX_WAIT, Now, &Timeout, nullptr, 0);
        }
    }
    // Ends this program's batch: the next slot's program takes its turn.
    void Pass() { Give((Slot + 1) % Count); }

private:
    void Give(std::uint32_t To) {
        __atomic_store_n(&Turns->Turn, To, __ATOMIC_RELEASE);
        Wake();
    }
    void Wake() { syscall(SYS_futex, &Turns->Turn, FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0); }
    // A process that has ended, reaped or not (the driver reaps its programs one after another).
    static bool Gone(std::int32_t Pid) {
        if (Pid <= 0) return false;
        char Path[64];
        std::snprintf(Path, sizeof Path, "/proc/%d/stat", static_cast<int>(Pid));
        FILE* F = std::fopen(Path, "r");
        if (!F) return true;
        int Read = 0;
        char State = 0;
        // "PID (COMMAND) STATE ...": the command may hold spaces and brackets, the state follows
        // its last closing bracket.
        char Line[512];
        if (std::fgets(Line, sizeof Line, F)) {
            const char* Close = std::strrchr(Line, ')');
            if (Close && Close[1] == ' ') {
                State = Close[2];
                Read = 1;
            }
        }
        std::fclose(F);
        return Read && (State == 'Z' || State == 'X');
    }

    TTurns* Turns = nullptr;
    unsigned Slot = 0, Count = 0, Batch = 0;
    bool Counted = false;
};

// Ten warm-up frames, then N timed ones with the loop run between them; the presented picture's
// mean is reported so that the driver can tell that both sides drew the same image.
// Mean reads the presented picture's mean (ImageMean for a window's own back buffer).
// In a round that takes turns, the timed frames come in the round's batches, each after one
// frame that is not timed: the first frame after another program's batch finds the caches full
// of that program's data.
template <class Pump, class Render, class Reader>
int RunFrames(long N, Pump RunLoop, Render Frame, Reader Mean) {
    for (int i = 0; i < 10; ++i) Frame();
    TTurnTaker Turns;
    std::vector<double> Ms;
    for (long i = 0; i < N; ++i) {
        if (Turns.Active() && i % static_cast<long>(Turns.BatchSize()) == 0) {
            if (i > 0) Turns.Pass();
            if (!Turns.Wait()) {
                std::fprintf(stderr, "frame run: the turn did not come (a program of the round ended)\n");
                return 1;
            }
            RunLoop();
            Frame();
        }
        RunLoop();
        const auto T0 = std::chrono::steady_clock::now();
        Frame();
        const auto T1 = std::chrono::steady_clock::now();
        Ms.push_back(std::chrono::duration<double, std::milli>(T1 - T0).count());
    }
    if (Turns.Active()) Turns.Pass();
    Result("frame_ms", Median(Ms));
    Result("frame_p90_ms", Quantile(Ms, 0.9));
    Result("image_mean", Mean());
    return 0;
}

template <class Pump, class Render>
int RunFrames(long N, int Width, int Height, Pump RunLoop, Render Frame) {
    return RunFrames(N, RunLoop, Frame, [Width, Height] { return ImageMean(Width, Height); });
}

// Resident memory after 100, 1000, 10000 and N frames.
template <class Pump, class Render>
int RunMemory(long N, Pump RunLoop, Render Frame) {
    long Rss100 = 0, Rss1000 = 0, Rss10000 = 0;
    for (long i = 1; i <= N; ++i) {
        RunLoop();
        Frame();
        if (i == 100) Rss100 = StatusKb("VmRSS:");
        if (i == 1000) Rss1000 = StatusKb("VmRSS:");
        if (i == 10000) Rss10000 = StatusKb("VmRSS:");
    }
    Result("rss100_kb", static_cast<double>(Rss100));
    if (Rss1000) Result("rss1000_kb", static_cast<double>(Rss1000));
    if (Rss10000) Result("rss10000_kb", static_cast<double>(Rss10000));
    Result("rssN_kb", static_cast<double>(StatusKb("VmRSS:")));
    return 0;
}

}  // namespace Bench
