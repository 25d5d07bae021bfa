// Texture loading through the framework's loader: WczytajTeksture on FILE, N times; prints
// load_ms, the median (the buffer's release is not timed, nor in the baselines).
//   kadrant_bench_texture FILE N
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchCommon.h"
#include "Teksturowanie.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kadrant_bench_texture FILE N\n");
        return 2;
    }
    const int N = std::atoi(argv[2]);
    std::vector<double> Ms;
    for (int i = 0; i < N; ++i) {
        int W = 0, H = 0;
        const auto T0 = std::chrono::steady_clock::now();
        std::uint32_t* Pixels = WczytajTeksture(argv[1], &W, &H);
        const auto T1 = std::chrono::steady_clock::now();
        delete[] Pixels;
        if (!Pixels) return 1;
        Ms.push_back(std::chrono::duration<double, std::milli>(T1 - T0).count());
    }
    Bench::Result("load_ms", Bench::Median(Ms));
    return 0;
}
