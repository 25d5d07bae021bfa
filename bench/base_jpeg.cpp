// Baseline for texture loading: decodes a JPEG file with libjpeg-turbo's own API straight into
// 32-bit red-green-blue-alpha pixels (its RGBA output colour space, alpha 255), the buffer the
// texture loader produces. Prints load_ms, the median of N loads.
//   kadrant_base_jpeg FILE N
//   kadrant_base_jpeg --make DIR   writes DIR/bench.bmp and DIR/bench.jpg, 2048 x 2048, the
//                                  same picture in both (smooth shapes with fine noise)
#include <cstddef>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared first
#include <jpeglib.h>

#include <chrono>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BenchCommon.h"
#include "support/BmpWriter.h"

namespace {

// Manager has to stay the first member: libjpeg hands OnError a pointer to it alone, and the cast
// back to TError works because a standard-layout struct shares its address with its first member.
struct TError {
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
};

// libjpeg requires that error_exit does not return, and its default one ends the process. The jump
// goes back to the setjmp in Decode, which then yields 1 and makes Decode return false.
void OnError(j_common_ptr Info) {
    std::longjmp(reinterpret_cast<TError*>(Info->err)->Jump, 1);
}

// The whole file into memory first, as both the loader and QImage effectively read it.
bool Decode(const char* Name, std::vector<std::uint8_t>& Pixels, int& Width, int& Height) {
    FILE* F = std::fopen(Name, "rb");
    if (!F) return false;
    std::vector<unsigned char> Bytes;
    unsigned char Chunk[65536];
    size_t N;
    while ((N = std::fread(Chunk, 1, sizeof Chunk, F)) > 0) Bytes.insert(Bytes.end(), Chunk, Chunk + N);
    std::fclose(F);
    jpeg_decompress_struct Info{};
    TError Error{};
    Info.err = jpeg_std_error(&Error.Manager);
    // This follows jpeg_std_error, which fills in every handler and would overwrite it.
    Error.Manager.error_exit = OnError;
    // Set before the first libjpeg call that can fail; it yields 0 on the direct pass.
    if (setjmp(Error.Jump)) {
        jpeg_destroy_decompress(&Info);
        return false;
    }
    jpeg_create_decompress(&Info);
    // The source keeps a pointer into Bytes, so Bytes must stay unchanged until decoding ends.
    jpeg_mem_src(&Info, Bytes.data(), static_cast<unsigned long>(Bytes.size()));
    jpeg_read_header(&Info, TRUE);
    // Reading the header picks a default colour space and starting the decompressor fixes it, so
    // the choice belongs between the two.
    Info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&Info);
    Width = static_cast<int>(Info.output_width);
    Height = static_cast<int>(Info.output_height);
    Pixels.resize(static_cast<size_t>(Width) * static_cast<size_t>(Height) * 4);
    // Each read advances output_scanline, which both ends the loop and places the row: at width
    // 2048, row 3 starts at byte 3 * 2048 * 4 = 24576.
    while (Info.output_scanline < Info.output_height) {
        JSAMPROW Row =
            Pixels.data() + static_cast<size_t>(Info.output_scanline) * static_cast<size_t>(Width) * 4;
        jpeg_read_scanlines(&Info, &Row, 1);
    }
    jpeg_finish_decompress(&Info);
    jpeg_destroy_decompress(&Info);
    return true;
}

int Make(const std::string& Dir) {
    constexpr int S = 2048;
    std::vector<std::uint8_t> Rgb(static_cast<size_t>(S) * S * 3);
    // A fixed seed gives the same noise, and so the same picture, on every run.
    std::uint32_t Seed = 12345;
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            Seed = Seed * 1664525u + 1013904223u;
            // The top four bits give 0 to 15, so the noise runs from -8 to 7. The shapes stay
            // within 28 to 228, so the sums lie within 20 to 235.
            const int Noise = static_cast<int>(Seed >> 28) - 8;
            const double U = x / 256.0, V = y / 256.0;
            const double R = 128 + 100 * std::sin(U * 1.3 + std::cos(V * 0.7));
            const double G = 128 + 100 * std::sin(V * 1.1 + U * 0.4);
            const double B = 128 + 100 * std::cos((U - V) * 0.9);
            std::uint8_t* P = &Rgb[(static_cast<size_t>(y) * S + static_cast<size_t>(x)) * 3];
            P[0] = static_cast<std::uint8_t>(std::clamp(static_cast<int>(R) + Noise, 0, 255));
            P[1] = static_cast<std::uint8_t>(std::clamp(static_cast<int>(G) + Noise, 0, 255));
            P[2] = static_cast<std::uint8_t>(std::clamp(static_cast<int>(B) + Noise, 0, 255));
        }
    if (!BmpWriter::WriteFile(Dir + "/bench.bmp", BmpWriter::Picture24(S, S, Rgb.data()))) return 1;

    jpeg_compress_struct Info{};
    jpeg_error_mgr Error{};
    Info.err = jpeg_std_error(&Error);
    jpeg_create_compress(&Info);
    FILE* F = std::fopen((Dir + "/bench.jpg").c_str(), "wb");
    if (!F) return 1;
    jpeg_stdio_dest(&Info, F);
    Info.image_width = S;
    Info.image_height = S;
    Info.input_components = 3;
    Info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; they also reset the quality, so
    // that is set afterwards.
    jpeg_set_defaults(&Info);
    jpeg_set_quality(&Info, 90, TRUE);
    jpeg_start_compress(&Info, TRUE);
    while (Info.next_scanline < Info.image_height) {
        JSAMPROW Row = &Rgb[static_cast<size_t>(Info.next_scanline) * S * 3];
        jpeg_write_scanlines(&Info, &Row, 1);
    }
    // Writes out the buffered data and the end marker, so F must still be open.
    jpeg_finish_compress(&Info);
    jpeg_destroy_compress(&Info);
    std::fclose(F);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Both forms take three arguments, so --make is tested before argv[1] is taken as a file name.
    if (argc == 3 && std::strcmp(argv[1], "--make") == 0) return Make(argv[2]);
    if (argc != 3) {
        std::fprintf(stderr, "usage: kadrant_base_jpeg FILE N | --make DIR\n");
        return 2;
    }
    const int N = std::atoi(argv[2]);
    std::vector<double> Ms;
    for (int i = 0; i < N; ++i) {
        // A new buffer each time, so every timed load includes its allocation; it is released
        // after T1, outside the timing.
        std::vector<std::uint8_t> Pixels;
        int W = 0, H = 0;
        const auto T0 = std::chrono::steady_clock::now();
        if (!Decode(argv[1], Pixels, W, H)) return 1;
        const auto T1 = std::chrono::steady_clock::now();
        Ms.push_back(std::chrono::duration<double, std::milli>(T1 - T0).count());
        if (W != 2048 && i == 0) std::fprintf(stderr, "note: %d x %d\n", W, H);
    }
    Bench::Result("load_ms", Bench::Median(Ms));
    return 0;
}
