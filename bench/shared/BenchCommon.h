// Small helpers shared by the benchmark programs: statistics, memory read-outs, result lines.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Bench {

inline double Quantile(std::vector<double> Values, double Q) {
    if (Values.empty()) return 0;
    std::sort(Values.begin(), Values.end());
    const double Position = Q * static_cast<double>(Values.size() - 1);
    const size_t Low = static_cast<size_t>(Position);
    const size_t High = std::min(Low + 1, Values.size() - 1);
    const double Fraction = Position - static_cast<double>(Low);
    return Values[Low] + (Values[High] - Values[Low]) * Fraction;
}

inline double Median(std::vector<double> Values) {
    return Quantile(std::move(Values), 0.5);
}

// A field of /proc/self/status in kB ("VmRSS:", "VmHWM:"), -1 when it cannot be read.
inline long StatusKb(const char* Key) {
    FILE* F = std::fopen("/proc/self/status", "r");
    if (!F) return -1;
    char Line[256];
    long Value = -1;
    const size_t N = std::strlen(Key);
    while (std::fgets(Line, sizeof Line, F))
        if (std::strncmp(Line, Key, N) == 0) {
            Value = std::strtol(Line + N, nullptr, 10);
            break;
        }
    std::fclose(F);
    return Value;
}

// Where the program puts its window: KADRANT_BENCH_AT ("X Y"), which the driver sets when the
// programs of a round run side by side, else the screen's top left corner.
struct TWindowAt {
    int X = 0, Y = 0;
};

inline TWindowAt WindowAt() {
    TWindowAt At;
    const char* Text = std::getenv("KADRANT_BENCH_AT");
    if (Text && std::sscanf(Text, "%d %d", &At.X, &At.Y) != 2) At = {};
    return At;
}

// Results go to stdout as "key value" lines, which the driver reads.
inline void Result(const char* Key, double Value) {
    std::printf("%s %.6f\n", Key, Value);
    std::fflush(stdout);
}

// The mean of the red, green and blue bytes of the top half of a picture of 32-bit pixels (red,
// green, blue and alpha bytes, rows top first): the driver compares it between the loaders, so
// that each is known to have read the same picture the same way up.
inline double TopMean(const unsigned char* Rgba, int Width, int Height, std::size_t RowBytes) {
    double Sum = 0;
    for (int y = 0; y < Height / 2; ++y) {
        const unsigned char* Row = Rgba + static_cast<std::size_t>(y) * RowBytes;
        for (int x = 0; x < Width; ++x) Sum += Row[4 * x] + Row[4 * x + 1] + Row[4 * x + 2];
    }
    return Height < 2 ? 0 : Sum / (static_cast<double>(Width) * (Height / 2) * 3);
}

}  // namespace Bench
