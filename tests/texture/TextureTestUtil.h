// Helpers of the texture tests: where the third-party test images are, Netpbm references,
// loading through WczytajTeksture with the message boxes recorded, the check of a refusal and
// the fixture that gives each test a working folder of its own.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "Teksturowanie.h"
#include "platform/PlatformTesting.h"

namespace TextureTest {

// The third-party image suites, in the source tree (tests/data/images, with their manifest).
inline std::filesystem::path CorporaDir() {
    const char* Source = std::getenv("KADRANT_SOURCE_DIR");
    if (!Source) return {};
    return std::filesystem::path(Source) / "tests" / "data" / "images";
}

inline std::vector<unsigned char> ReadBytes(const std::filesystem::path& Path) {
    std::ifstream In(Path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(In), {});
}

inline void WriteBytes(const std::filesystem::path& Path, const std::vector<unsigned char>& Bytes) {
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    Out.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
}

// A PPM (P6) or PAM (P7) image with 8-bit samples, row 0 the top row.
struct TNetpbm {
    int Width = 0, Height = 0, Depth = 0;  // Depth 3 (RGB) or 4 (RGB + alpha)
    std::vector<unsigned char> Samples;
    bool Valid() const { return Depth >= 3 && Samples.size() == std::size_t(Width) * Height * Depth; }
};

inline TNetpbm ReadNetpbm(const std::filesystem::path& Path) {
    TNetpbm Image;
    const std::vector<unsigned char> Bytes = ReadBytes(Path);
    const std::string Text(Bytes.begin(), Bytes.end());
    std::size_t DataAt = 0;
    int MaxVal = 0;
    if (Text.rfind("P6", 0) == 0) {
        std::istringstream In(Text.substr(2, 64));
        In >> Image.Width >> Image.Height >> MaxVal;
        DataAt = 2 + static_cast<std::size_t>(In.tellg()) + 1;
        Image.Depth = 3;
    } else if (Text.rfind("P7", 0) == 0) {
        const std::size_t End = Text.find("ENDHDR\n");
        if (End == std::string::npos) return {};
        std::istringstream In(Text.substr(3, End - 3));
        for (std::string Key; In >> Key;) {
            if (Key == "WIDTH")
                In >> Image.Width;
            else if (Key == "HEIGHT")
                In >> Image.Height;
            else if (Key == "DEPTH")
                In >> Image.Depth;
            else if (Key == "MAXVAL")
                In >> MaxVal;
            else if (Key == "TUPLTYPE")
                In >> Key;
        }
        DataAt = End + 7;
    }
    if (MaxVal != 255 || DataAt > Bytes.size()) return {};
    Image.Samples.assign(Bytes.begin() + static_cast<std::ptrdiff_t>(DataAt), Bytes.end());
    return Image;
}

// One call of the loader with the boxes it shows recorded instead of shown.
struct TLoad {
    std::uint32_t* Pixels = nullptr;
    int Width = -7, Height = -9;  // what the caller had before the call
    std::vector<PlatformTesting::TBoxRecord> Boxes;

    TLoad() = default;
    TLoad(const TLoad&) = delete;
    TLoad& operator=(const TLoad&) = delete;
    ~TLoad() { delete[] Pixels; }
    // Bytes red, green, blue, alpha of pixel I.
    const unsigned char* Bytes(std::size_t I) const {
        return reinterpret_cast<const unsigned char*>(Pixels + I);
    }
};

inline void Load(const std::string& Name, TLoad& Result) {
    PlatformTesting::RecordBoxes(true);
    PlatformTesting::ClearRecordedBoxes();
    Result.Pixels = WczytajTeksture(Name.c_str(), &Result.Width, &Result.Height);
    Result.Boxes = PlatformTesting::RecordedBoxes();
    PlatformTesting::ClearRecordedBoxes();
}

inline std::uint64_t Fnv1a(const void* Data, std::size_t Size, std::uint64_t Hash = 14695981039346656037ull) {
    const unsigned char* P = static_cast<const unsigned char*>(Data);
    for (std::size_t I = 0; I < Size; ++I) Hash = (Hash ^ P[I]) * 1099511628211ull;
    return Hash;
}

// A baseline JPEG file with the width and height of its frame header (FF C0, length, precision,
// height, width) set to the ones given.
inline std::vector<unsigned char> WithFrameSize(std::vector<unsigned char> Jpeg, unsigned Width,
                                                unsigned Height) {
    for (std::size_t I = 0; I + 8 < Jpeg.size(); ++I)
        if (Jpeg[I] == 0xFF && Jpeg[I + 1] == 0xC0) {
            Jpeg[I + 5] = static_cast<unsigned char>(Height >> 8);
            Jpeg[I + 6] = static_cast<unsigned char>(Height);
            Jpeg[I + 7] = static_cast<unsigned char>(Width >> 8);
            Jpeg[I + 8] = static_cast<unsigned char>(Width);
            return Jpeg;
        }
    ADD_FAILURE() << "no baseline frame header";
    return Jpeg;
}

// A refused file: no pixels, the one box naming the file as it was passed, and the caller's
// sizes untouched.
inline void ExpectRefused(const TLoad& L, const std::string& Name) {
    EXPECT_EQ(L.Pixels, nullptr);
    ASSERT_EQ(L.Boxes.size(), 1u);
    EXPECT_EQ(L.Boxes[0].Text.str(), "Brak pliku tekstury " + Name);
    EXPECT_EQ(L.Width, -7) << "the width was written on a failure";
    EXPECT_EQ(L.Height, -9) << "the height was written on a failure";
}

// Every test works in a folder of its own, which is also the working directory, so that the
// names passed to the loader are relative ones, as the program passes them.
class TScratchFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        FOld = std::filesystem::current_path();
        FDir = std::filesystem::temp_directory_path() /
               ("kadrant-texture-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(FDir);
        std::filesystem::create_directories(FDir);
        std::filesystem::current_path(FDir);
    }
    void TearDown() override {
        std::filesystem::current_path(FOld);
        std::filesystem::remove_all(FDir);
    }
    // A file of the third-party suites, by its path below tests/data/images.
    static std::vector<unsigned char> Corpus(const std::string& File) {
        const std::filesystem::path Path = CorporaDir() / File;
        EXPECT_TRUE(std::filesystem::is_regular_file(Path))
            << "missing from the test images (tests/data/images): " << Path;
        return ReadBytes(Path);
    }
    std::filesystem::path FOld, FDir;
};

}  // namespace TextureTest
