// The record that the swap shim (bench/shim/benchshim.cpp) keeps in a shared file while a
// program runs, and that the benchmark driver reads. All times are CLOCK_MONOTONIC
// nanoseconds, so the driver's own timestamps (before an input event, before starting a
// process) compare directly.
#pragma once

#include <cstdint>

namespace Bench {

constexpr std::uint32_t RingSize = 1u << 16;

struct TShared {
    // Frames presented so far; entry i of the rings belongs to frame i (modulo RingSize). The
    // shim writes a frame's entries first and then publishes the new count.
    std::uint64_t Frames;
    // When the first frame of a viewable window returned from its swap, 0 until then.
    std::int64_t FirstVisibleNs;
    // Peak resident memory (VmHWM) at that moment, in kB.
    std::int64_t FirstVisibleHwmKb;
    // The X window the frames go to (for the driver's resizes and pointer moves).
    std::uint64_t Window;
    // Resident memory (VmRSS) after frame 100 and after the latest sampled frame, in kB.
    std::int64_t Rss100Kb;
    std::int64_t RssLastKb;
    std::uint64_t RssLastFrame;
    // When the program's libraries were loaded (the shim's constructor, before main) and when
    // its first OpenGL context was first made current (glXMakeCurrent, glXMakeContextCurrent
    // returned), 0 until then.
    std::int64_t LoadedNs;
    std::int64_t ContextNs;
    // First glClearColor of the frame (the frame's start) and the return of its swap.
    std::int64_t StartNs[RingSize];
    std::int64_t SwapNs[RingSize];
};

// The frame runs of a round take turns: every program of the round runs at once, each in a
// window of its own, and they draw their timed frames in batches, one program at a time, in
// slot order. Whatever else the machine does meanwhile (its other tenants, its clock) then falls
// on all of them alike, where a run of one program after another caught it in one program's
// run. The driver keeps this record in a file of its own and names it, with the program's slot,
// the number of slots and the batch, in KADRANT_BENCH_TURNS ("FILE SLOT COUNT BATCH").
constexpr std::uint32_t MaxSlots = 16;
constexpr std::uint32_t NoTurnYet = 0xffffffffu;

struct TTurns {
    // The slot whose batch it is; NoTurnYet until every program has come to its first batch.
    std::uint32_t Turn;
    // Programs that came to their first batch.
    std::uint32_t Ready;
    // Each slot's process, written by the driver as it starts them, so that a program that ends
    // early can be passed over.
    std::int32_t Pids[MaxSlots];
};

inline std::int64_t NowNs();

}  // namespace Bench

#include <ctime>

inline std::int64_t Bench::NowNs() {
    timespec T{};
    clock_gettime(CLOCK_MONOTONIC, &T);
    return static_cast<std::int64_t>(T.tv_sec) * 1000000000 + T.tv_nsec;
}
