// WczytajTeksture on arbitrary bytes, written to a file whose name ends in KADRANT_FUZZ_EXTENSION
// (".bmp" for the bitmap reader, ".jpg" for the JPEG one). A crash, a leak, a sanitizer report
// or a broken promise of the loader (a result without its sizes, a failure without its message,
// an alpha byte other than 255) is a finding.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Teksturowanie.h"
#include "platform/PlatformTesting.h"

namespace {
std::string FileName;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* Dir = std::getenv("TMPDIR");
    FileName = std::string(Dir && *Dir ? Dir : "/tmp") + "/kadrant-texture-fuzz-" + std::to_string(::getpid()) +
               KADRANT_FUZZ_EXTENSION;
    PlatformTesting::RecordBoxes(true);
    std::atexit([] { std::remove(FileName.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    std::FILE* File = std::fopen(FileName.c_str(), "wb");
    if (!File) std::abort();
    if (Size && std::fwrite(Data, 1, Size, File) != Size) std::abort();
    std::fclose(File);

    PlatformTesting::ClearRecordedBoxes();
    int Width = -1, Height = -1;
    std::uint32_t* Pixels = WczytajTeksture(FileName.c_str(), &Width, &Height);
    const std::size_t Boxes = PlatformTesting::RecordedBoxes().size();
    if (!Pixels) {
        if (Boxes != 1 || Width != -1 || Height != -1) std::abort();
        return 0;
    }
    if (Boxes != 0 || Width <= 0 || Height <= 0) std::abort();
    const std::size_t Count = static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height);
    for (std::size_t I = 0; I < Count; ++I)
        if ((Pixels[I] >> 24) != 0xFF) std::abort();
    delete[] Pixels;
    return 0;
}
