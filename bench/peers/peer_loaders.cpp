// Peers of the texture loader: the image loaders a user might pick instead, each reading the file
// into 32-bit red-green-blue-alpha pixels (rows top first), the buffer the loader produces.
// Prints load_ms, the median of N loads (the buffer's release is not timed), and top_mean
// (BenchCommon.h).
//   kadrant_peer_loaders stb FILE N        stb_image (BMP and JPEG)
//   kadrant_peer_loaders sdl FILE N        SDL2_image, converted to SDL_PIXELFORMAT_RGBA32
//   kadrant_peer_loaders turbojpeg FILE N  libjpeg-turbo's TurboJPEG API (JPEG), from the file's
//                                          bytes read into memory
#define SDL_MAIN_HANDLED
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <stb_image.h>
#include <turbojpeg.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchCommon.h"

namespace {

using TClock = std::chrono::steady_clock;

// One load; false when the library refuses the file. Ready is when the pixels were ready (the
// mean, taken when asked for, and the release come after it and are not timed).
bool Stb(const char* Name, double* Mean, TClock::time_point& Ready) {
    int W = 0, H = 0, Channels = 0;
    unsigned char* Pixels = stbi_load(Name, &W, &H, &Channels, 4);
    Ready = TClock::now();
    if (!Pixels) return false;
    if (Mean) *Mean = Bench::TopMean(Pixels, W, H, static_cast<size_t>(W) * 4);
    stbi_image_free(Pixels);
    return true;
}

bool Sdl(const char* Name, double* Mean, TClock::time_point& Ready) {
    SDL_Surface* Read = IMG_Load(Name);
    if (!Read) return false;
    SDL_Surface* Rgba = SDL_ConvertSurfaceFormat(Read, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(Read);
    Ready = TClock::now();
    if (!Rgba) return false;
    if (Mean)
        *Mean = Bench::TopMean(static_cast<const unsigned char*>(Rgba->pixels), Rgba->w, Rgba->h,
                               static_cast<size_t>(Rgba->pitch));
    SDL_FreeSurface(Rgba);
    return true;
}

bool TurboJpeg(const char* Name, double* Mean, TClock::time_point& Ready) {
    FILE* F = std::fopen(Name, "rb");
    if (!F) return false;
    std::fseek(F, 0, SEEK_END);
    const long Size = std::ftell(F);
    std::fseek(F, 0, SEEK_SET);
    std::vector<unsigned char> Bytes(static_cast<size_t>(Size));
    const size_t Got = std::fread(Bytes.data(), 1, Bytes.size(), F);
    std::fclose(F);
    if (Got != Bytes.size()) return false;
    tjhandle Handle = tjInitDecompress();
    if (!Handle) return false;
    int W = 0, H = 0, Subsampling = 0, Colourspace = 0;
    bool Done = false;
    if (tjDecompressHeader3(Handle, Bytes.data(), static_cast<unsigned long>(Bytes.size()), &W, &H,
                            &Subsampling, &Colourspace) == 0) {
        std::unique_ptr<unsigned char[]> Pixels(
            new unsigned char[static_cast<size_t>(W) * static_cast<size_t>(H) * 4]);
        Done = tjDecompress2(Handle, Bytes.data(), static_cast<unsigned long>(Bytes.size()), Pixels.get(), W,
                             0, H, TJPF_RGBA, 0) == 0;
        Ready = TClock::now();
        if (Done && Mean) *Mean = Bench::TopMean(Pixels.get(), W, H, static_cast<size_t>(W) * 4);
    }
    tjDestroy(Handle);
    return Done;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: kadrant_peer_loaders stb|sdl|turbojpeg FILE N\n");
        return 2;
    }
    const std::string Library = argv[1];
    bool (*Load)(const char*, double*, TClock::time_point&) = Library == "stb"         ? Stb
                                                              : Library == "sdl"       ? Sdl
                                                              : Library == "turbojpeg" ? TurboJpeg
                                                                                       : nullptr;
    if (!Load) return 2;
    SDL_SetMainReady();
    const int N = std::atoi(argv[3]);
    std::vector<double> Ms;
    double Mean = 0;
    for (int i = 0; i < N; ++i) {
        const auto T0 = TClock::now();
        TClock::time_point T1;
        const bool Loaded = Load(argv[2], i == 0 ? &Mean : nullptr, T1);
        if (!Loaded) {
            std::fprintf(stderr, "kadrant_peer_loaders: %s cannot read %s\n", argv[1], argv[2]);
            return 1;
        }
        Ms.push_back(std::chrono::duration<double, std::milli>(T1 - T0).count());
    }
    Bench::Result("load_ms", Bench::Median(Ms));
    Bench::Result("top_mean", Mean);
    return 0;
}
