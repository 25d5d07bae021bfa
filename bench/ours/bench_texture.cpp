// Texture loading through the framework's loader: WczytajTeksture on FILE, N times; prints
// load_ms, the median (the buffer's release is not timed, nor in the baselines), and top_mean
// (BenchCommon.h) of the picture.
//   kadrant_bench_texture FILE N
//   kadrant_bench_texture --stages FILE N   the loader's steps one by one, through the same
//                                           platform calls, each timed (medians): where the
//                                           time goes
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchCommon.h"
#include "Teksturowanie.h"
#include "platform/Graphics.h"
#include "platform/Jpeg.h"

namespace {

// Returns the milliseconds since T and moves T up to now, so successive calls cut the time into
// adjoining laps with no gap between them. A call whose result is dropped just restarts the clock.
double Since(std::chrono::steady_clock::time_point& T) {
    const auto Now = std::chrono::steady_clock::now();
    const double Ms = std::chrono::duration<double, std::milli>(Now - T).count();
    T = Now;
    return Ms;
}

// Steps[k] names the timings in Ms[k], so the order of the names must follow the order of the
// Since calls below. A file that cannot be opened or read in full ends the run with 1 and prints
// no result.
int Stages(const char* Name, int N) {
    const std::string File = Name;
    // The match is case-sensitive: "a.jpg" is taken as JPEG, while "a.JPG" goes to the bitmap
    // reader. The length test comes first because size() - 4 would wrap around on a shorter name.
    const bool Jpeg = File.size() > 4 && File.compare(File.size() - 4, 4, ".jpg") == 0;
    const char* Steps[] = {"stage_read_file_only_ms", "stage_load_ms",          "stage_size_ms",
                           "stage_draw_ms",           "stage_delete_source_ms", "stage_copy_reorder_ms",
                           "stage_delete_work_ms"};
    std::vector<double> Ms[7];
    for (int i = 0; i < N; ++i) {
        auto T = std::chrono::steady_clock::now();
        {
            // Reading the file's bytes alone, into a buffer sized once: the floor of any loader.
            std::FILE* F = std::fopen(Name, "rb");
            if (!F) return 1;
            std::fseek(F, 0, SEEK_END);
            const long Size = std::ftell(F);
            std::fseek(F, 0, SEEK_SET);
            // The buffer is freed at the end of this block, before the lap is read, so the first
            // stage covers open, allocation, read, close and release.
            std::unique_ptr<unsigned char[]> Bytes(new unsigned char[static_cast<size_t>(Size)]);
            const size_t Got = std::fread(Bytes.get(), 1, static_cast<size_t>(Size), F);
            std::fclose(F);
            if (Got != static_cast<size_t>(Size)) return 1;
        }
        Ms[0].push_back(Since(T));
        TBitmap* Work = new TBitmap();
        Work->PixelFormat = pf32bit;
        TGraphic* Source = Jpeg ? static_cast<TGraphic*>(new TJPEGImage()) : new TBitmap();
        // Drops the time spent constructing the two objects, which would otherwise count as
        // loading.
        Since(T);
        Source->LoadFromFile(Name);
        Ms[1].push_back(Since(T));
        Work->Width = Source->Width;
        Work->Height = Source->Height;
        Ms[2].push_back(Since(T));
        Work->GetCanvas()->Draw(0, 0, Source);
        Ms[3].push_back(Since(T));
        delete Source;
        Ms[4].push_back(Since(T));
        const int W = Work->Width, H = Work->Height;
        // Allocated inside the lap, so stage_copy_reorder_ms includes it along with the pixel
        // loop.
        std::uint32_t* Pixels = new std::uint32_t[static_cast<size_t>(W) * static_cast<size_t>(H)];
        for (int y = 0; y < H; ++y) {
            // Each row's address is asked for separately, so the copy does not depend on how the
            // bitmap lays its rows out in memory.
            const std::uint32_t* Row = static_cast<const std::uint32_t*>(Work->ScanLine(y));
            std::uint32_t* Out = Pixels + static_cast<size_t>(y) * static_cast<size_t>(W);
            for (int x = 0; x < W; ++x) {
                // Clearing the top byte keeps it from sliding into the green byte when c is
                // shifted right by 16.
                const std::uint32_t c = Row[x] & 0xFFFFFF;
                // Swaps the lowest and third bytes and sets the top one to 255: 0x00112233 becomes
                // 0xFF332211.
                Out[x] = ((c & 0xFF) << 16) | (c & 0xFF00) | (c >> 16) | 0xFF000000;
            }
        }
        Ms[5].push_back(Since(T));
        delete Work;
        Ms[6].push_back(Since(T));
        // Released after the last lap, and T starts afresh on the next pass, so this is in no
        // stage.
        delete[] Pixels;
    }
    for (int k = 0; k < 7; ++k) Bench::Result(Steps[k], Bench::Median(Ms[k]));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--stages") return Stages(argv[2], std::atoi(argv[3]));
    if (argc != 3) {
        std::fprintf(stderr, "usage: kadrant_bench_texture FILE N\n");
        return 2;
    }
    const int N = std::atoi(argv[2]);
    std::vector<double> Ms;
    double Mean = 0;
    for (int i = 0; i < N; ++i) {
        int W = 0, H = 0;
        const auto T0 = std::chrono::steady_clock::now();
        // The returned array belongs to the caller, which frees it with delete[] below; null ends
        // the program with 1.
        std::uint32_t* Pixels = WczytajTeksture(argv[1], &W, &H);
        const auto T1 = std::chrono::steady_clock::now();
        if (!Pixels) return 1;
        // The mean is taken once, after T1, so it adds nothing to the measured times.
        if (i == 0)
            Mean = Bench::TopMean(reinterpret_cast<const unsigned char*>(Pixels), W, H,
                                  static_cast<size_t>(W) * 4);
        delete[] Pixels;
        Ms.push_back(std::chrono::duration<double, std::milli>(T1 - T0).count());
    }
    Bench::Result("load_ms", Bench::Median(Ms));
    Bench::Result("top_mean", Mean);
    return 0;
}
