// Baseline for texture loading: decodes a JPEG file with libjpeg-turbo's own API straight into
// 32-bit red-green-blue-alpha pixels (its RGBA output colour space, alpha 255), the buffer the
// texture loader produces. Prints load_ms, the median of N loads, and top_mean (BenchCommon.h).
//   kadrant_base_jpeg FILE N
//   kadrant_base_jpeg --make DIR SIZE...   writes the test pictures of each size (see Make)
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

struct TError {
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
};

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
    Error.Manager.error_exit = OnError;
    if (setjmp(Error.Jump)) {
        jpeg_destroy_decompress(&Info);
        return false;
    }
    jpeg_create_decompress(&Info);
    jpeg_mem_src(&Info, Bytes.data(), static_cast<unsigned long>(Bytes.size()));
    jpeg_read_header(&Info, TRUE);
    Info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&Info);
    Width = static_cast<int>(Info.output_width);
    Height = static_cast<int>(Info.output_height);
    Pixels.resize(static_cast<size_t>(Width) * static_cast<size_t>(Height) * 4);
    while (Info.output_scanline < Info.output_height) {
        JSAMPROW Row =
            Pixels.data() + static_cast<size_t>(Info.output_scanline) * static_cast<size_t>(Width) * 4;
        jpeg_read_scanlines(&Info, &Row, 1);
    }
    jpeg_finish_decompress(&Info);
    jpeg_destroy_decompress(&Info);
    return true;
}

bool WriteJpeg(const std::string& Path, int S, const std::uint8_t* Rgb, bool Progressive) {
    jpeg_compress_struct Info{};
    jpeg_error_mgr Error{};
    Info.err = jpeg_std_error(&Error);
    jpeg_create_compress(&Info);
    FILE* F = std::fopen(Path.c_str(), "wb");
    if (!F) return false;
    jpeg_stdio_dest(&Info, F);
    Info.image_width = static_cast<JDIMENSION>(S);
    Info.image_height = static_cast<JDIMENSION>(S);
    Info.input_components = 3;
    Info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&Info);  // 4:2:0: the luma sampled 2 x 2, the chroma once
    jpeg_set_quality(&Info, 90, TRUE);
    if (Progressive) jpeg_simple_progression(&Info);
    jpeg_start_compress(&Info, TRUE);
    while (Info.next_scanline < Info.image_height) {
        JSAMPROW Row =
            const_cast<JSAMPROW>(&Rgb[static_cast<size_t>(Info.next_scanline) * static_cast<size_t>(S) * 3]);
        jpeg_write_scanlines(&Info, &Row, 1);
    }
    jpeg_finish_compress(&Info);
    jpeg_destroy_compress(&Info);
    return std::fclose(F) == 0;
}

// The test pictures of one size S: bench-S.bmp (24-bit), bench-S-p8.bmp (8-bit with a palette),
// bench-S-rle8.bmp (the same, run-length coded), bench-S.jpg (baseline, 4:2:0, quality 90) and
// bench-S-prog.jpg (progressive). Smooth shapes, with fine noise in the 24-bit and JPEG ones; the
// 8-bit ones hold the shapes alone in a 3-3-2 palette, so that they have runs to code.
int Make(const std::string& Dir, int S) {
    const std::string Base = Dir + "/bench-" + std::to_string(S);
    const size_t Pixels = static_cast<size_t>(S) * static_cast<size_t>(S);
    std::vector<std::uint8_t> Rgb(Pixels * 3), Index(Pixels);
    std::uint32_t Seed = 12345;
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            Seed = Seed * 1664525u + 1013904223u;
            const int Noise = static_cast<int>(Seed >> 28) - 8;
            // The shapes scale with the picture, so that every size shows the same picture.
            const double U = x * 8.0 / S, V = y * 8.0 / S;
            const int R = static_cast<int>(128 + 100 * std::sin(U * 1.3 + std::cos(V * 0.7)));
            const int G = static_cast<int>(128 + 100 * std::sin(V * 1.1 + U * 0.4));
            const int B = static_cast<int>(128 + 100 * std::cos((U - V) * 0.9));
            const size_t At = static_cast<size_t>(y) * static_cast<size_t>(S) + static_cast<size_t>(x);
            std::uint8_t* P = &Rgb[At * 3];
            P[0] = static_cast<std::uint8_t>(std::clamp(R + Noise, 0, 255));
            P[1] = static_cast<std::uint8_t>(std::clamp(G + Noise, 0, 255));
            P[2] = static_cast<std::uint8_t>(std::clamp(B + Noise, 0, 255));
            Index[At] = static_cast<std::uint8_t>((R >> 5) << 5 | (G >> 5) << 2 | (B >> 6));
        }
    if (!BmpWriter::WriteFile(Base + ".bmp", BmpWriter::Picture24(S, S, Rgb.data()))) return 1;

    BmpWriter::TBmp P8;
    P8.Width = P8.Height = S;
    P8.Bits = 8;
    P8.ColoursUsed = 256;
    P8.PixelsPerMetre = 2835;
    for (unsigned i = 0; i < 256; ++i) {
        const unsigned char Entry[4] = {static_cast<unsigned char>((i & 3) * 255 / 3),
                                        static_cast<unsigned char>((i >> 2 & 7) * 255 / 7),
                                        static_cast<unsigned char>((i >> 5) * 255 / 7), 0};
        P8.Extra.insert(P8.Extra.end(), Entry, Entry + 4);
    }
    const size_t RowBytes = (static_cast<size_t>(S) + 3) / 4 * 4;
    BmpWriter::TBytes Plain(RowBytes * static_cast<size_t>(S), 0), Coded;
    for (int y = 0; y < S; ++y) {
        const std::uint8_t* Row = &Index[static_cast<size_t>(S - 1 - y) * static_cast<size_t>(S)];
        std::copy(Row, Row + S,
                  Plain.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * RowBytes));
        for (int x = 0; x < S;) {
            int Run = 1;
            while (x + Run < S && Run < 255 && Row[x + Run] == Row[x]) ++Run;
            Coded.push_back(static_cast<unsigned char>(Run));
            Coded.push_back(Row[x]);
            x += Run;
        }
        Coded.push_back(0);
        Coded.push_back(y == S - 1 ? 1 : 0);  // end of line, or of the picture
    }
    P8.Data = Plain;
    P8.ImageSize = static_cast<std::uint32_t>(Plain.size());
    if (!BmpWriter::WriteFile(Base + "-p8.bmp", P8.Bytes())) return 1;
    P8.Compression = 1;
    P8.Data = Coded;
    P8.ImageSize = static_cast<std::uint32_t>(Coded.size());
    if (!BmpWriter::WriteFile(Base + "-rle8.bmp", P8.Bytes())) return 1;

    if (!WriteJpeg(Base + ".jpg", S, Rgb.data(), false)) return 1;
    if (!WriteJpeg(Base + "-prog.jpg", S, Rgb.data(), true)) return 1;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "--make") == 0) {
        for (int i = 3; i < argc; ++i)
            if (Make(argv[2], std::atoi(argv[i])) != 0) return 1;
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: kadrant_base_jpeg FILE N | --make DIR SIZE...\n");
        return 2;
    }
    const int N = std::atoi(argv[2]);
    std::vector<double> Ms;
    double Mean = 0;
    for (int i = 0; i < N; ++i) {
        std::vector<std::uint8_t> Pixels;
        int W = 0, H = 0;
        const auto T0 = std::chrono::steady_clock::now();
        if (!Decode(argv[1], Pixels, W, H)) return 1;
        const auto T1 = std::chrono::steady_clock::now();
        Ms.push_back(std::chrono::duration<double, std::milli>(T1 - T0).count());
        if (i == 0) Mean = Bench::TopMean(Pixels.data(), W, H, static_cast<size_t>(W) * 4);
    }
    Bench::Result("load_ms", Bench::Median(Ms));
    Bench::Result("top_mean", Mean);
    return 0;
}
