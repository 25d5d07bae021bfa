// WczytajTeksture on arbitrary bytes, written to a file whose name ends in KADRANT_FUZZ_EXTENSION
// (".bmp" for the bitmap reader, ".jpg" for the JPEG one). A crash, a leak, a sanitizer report
// or a broken promise of the loader (a result without its sizes, a failure without its message
// and its one line of reason, an alpha byte other than 255) is a finding.
//
// Inputs whose header asks for more than 16 million pixels are passed over: both readers take
// images of up to 536 million pixels (2 GiB of pixels) from a few hundred bytes when the file is
// whole (run-length data that ends at once, a flat arithmetic-coded JPEG), and a picture that
// size does not fit the fuzzer's memory limit beside the sanitizers' shadow. Large sparse images
// are read in the loader's own tests (tests/texture/DamagedFilesTest.cpp); here the readers'
// handling of the bytes is what counts.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Teksturowanie.h"
#include "platform/PlatformTesting.h"

namespace {
std::string FileName;

constexpr std::uint64_t MostPixels = std::uint64_t{1} << 24;

unsigned Little(const std::uint8_t* P, int Bytes) {
    unsigned V = 0;
    for (int I = Bytes - 1; I >= 0; --I) V = V << 8 | P[I];
    return V;
}

// The width times height that a bitmap's info header or a JPEG's frame header gives, 0 when
// there is none to be found.
std::uint64_t DeclaredPixels(const std::uint8_t* Data, std::size_t Size) {
    if (Size >= 26 && Data[0] == 'B' && Data[1] == 'M') {
        if (Little(Data + 14, 4) == 12) return std::uint64_t{Little(Data + 18, 2)} * Little(Data + 20, 2);
        const auto W = static_cast<std::int32_t>(Little(Data + 18, 4));
        const auto H = static_cast<std::int32_t>(Little(Data + 22, 4));
        return std::uint64_t(W < 0 ? -std::int64_t{W} : W) * std::uint64_t(H < 0 ? -std::int64_t{H} : H);
    }
    std::uint64_t Largest = 0;
    // Any start-of-frame marker (C0 to CF but for C4, C8 and CC): height and width after the
    // length and the precision.
    for (std::size_t I = 0; I + 9 <= Size; ++I)
        if (Data[I] == 0xFF && Data[I + 1] >= 0xC0 && Data[I + 1] <= 0xCF && Data[I + 1] != 0xC4 &&
            Data[I + 1] != 0xC8 && Data[I + 1] != 0xCC) {
            const std::uint64_t H = std::uint64_t{Data[I + 5]} << 8 | Data[I + 6];
            const std::uint64_t W = std::uint64_t{Data[I + 7]} << 8 | Data[I + 8];
            Largest = std::max(Largest, W * H);
        }
    return Largest;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* Dir = std::getenv("TMPDIR");
    FileName = std::string(Dir && *Dir ? Dir : "/tmp") + "/kadrant-texture-fuzz-" +
               std::to_string(::getpid()) + KADRANT_FUZZ_EXTENSION;
    PlatformTesting::RecordBoxes(true);
    // Each failure's reason is one line, recorded rather than written: a long run would fill
    // its logs with them.
    PlatformTesting::RecordDiagnostics(true);
    std::atexit([] { std::remove(FileName.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    if (DeclaredPixels(Data, Size) > MostPixels) return 0;
    std::FILE* File = std::fopen(FileName.c_str(), "wb");
    if (!File) std::abort();
    if (Size && std::fwrite(Data, 1, Size, File) != Size) std::abort();
    std::fclose(File);

    PlatformTesting::ClearRecordedBoxes();
    PlatformTesting::ClearRecordedDiagnostics();
    int Width = -1, Height = -1;
    std::uint32_t* Pixels = WczytajTeksture(FileName.c_str(), &Width, &Height);
    const std::size_t Boxes = PlatformTesting::RecordedBoxes().size();
    const std::size_t Reasons = PlatformTesting::RecordedDiagnostics().size();
    if (!Pixels) {
        if (Boxes != 1 || Reasons != 1 || Width != -1 || Height != -1) std::abort();
        return 0;
    }
    if (Boxes != 0 || Reasons != 0 || Width <= 0 || Height <= 0) std::abort();
    const std::size_t Count = static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height);
    for (std::size_t I = 0; I < Count; ++I)
        if ((Pixels[I] >> 24) != 0xFF) std::abort();
    delete[] Pixels;
    return 0;
}
