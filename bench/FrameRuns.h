// The frame and memory runs, one implementation for ours and for the baseline, so that both
// are measured the same way: Pump runs the message loop once, Render draws and presents a frame.
#pragma once

#include <chrono>
#include <vector>

#include "BenchCommon.h"
#include "ImageCheck.h"

namespace Bench {

// Ten warm-up frames, then N timed ones with the loop run between them; the presented picture's
// mean is reported so that the driver can tell that both sides drew the same image.
// Mean reads the presented picture's mean (ImageMean for a window's own back buffer).
template <class Pump, class Render, class Reader>
int RunFrames(long N, Pump RunLoop, Render Frame, Reader Mean) {
    for (int i = 0; i < 10; ++i) Frame();
    std::vector<double> Ms;
    for (long i = 0; i < N; ++i) {
        RunLoop();
        const auto T0 = std::chrono::steady_clock::now();
        Frame();
        const auto T1 = std::chrono::steady_clock::now();
        Ms.push_back(std::chrono::duration<double, std::milli>(T1 - T0).count());
    }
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
