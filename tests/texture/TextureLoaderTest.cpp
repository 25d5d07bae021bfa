// WczytajTeksture on files these tests write themselves: the byte order of the result, the
// choice of reader by the name, names beyond ASCII, the message and the untouched sizes on every
// failure, headers that ask for huge images, and the bitmap variants worth a case of their own.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <thread>

#include "TextureTestUtil.h"
#include "support/BmpWriter.h"

// The largest single allocation made while Watching is on, to show that a header asking for a
// huge image is refused before anything of that size is allocated.
namespace {
std::atomic<bool> Watching{false};
std::atomic<std::size_t> Largest{0};
void* Allocate(std::size_t Size) {
    if (Watching && Size > Largest) Largest = Size;
    if (void* P = std::malloc(Size ? Size : 1)) return P;
    throw std::bad_alloc();
}
}  // namespace
void* operator new(std::size_t Size) {
    return Allocate(Size);
}
void* operator new[](std::size_t Size) {
    return Allocate(Size);
}
void operator delete(void* P) noexcept {
    std::free(P);
}
void operator delete[](void* P) noexcept {
    std::free(P);
}
void operator delete(void* P, std::size_t) noexcept {
    std::free(P);
}
void operator delete[](void* P, std::size_t) noexcept {
    std::free(P);
}

namespace {

using namespace TextureTest;
namespace fs = std::filesystem;
using BmpWriter::TBytes;

using BmpWriter::Put32;
using BmpWriter::TBmp;

// 24-bit rows from 0x00RRGGBB values given top row first, padded to four bytes.
TBytes Rows24(int Width, const std::vector<std::vector<std::uint32_t>>& TopFirst) {
    TBytes Rgb;
    for (const std::vector<std::uint32_t>& Row : TopFirst)
        for (int X = 0; X < Width; ++X) {
            const std::uint32_t C = Row[static_cast<std::size_t>(X)];
            Rgb.insert(Rgb.end(), {static_cast<unsigned char>(C >> 16), static_cast<unsigned char>(C >> 8),
                                   static_cast<unsigned char>(C)});
        }
    return BmpWriter::Rows24(Width, static_cast<int>(TopFirst.size()), Rgb.data());
}

TBytes RedBlue() {
    TBmp B;
    B.Width = 2;
    B.Data = Rows24(2, {{0xFF0000, 0x0000FF}});
    return B.Bytes();
}

std::string Hex(const TLoad& L) {
    std::string S;
    char Buf[4];
    for (int I = 0; I < L.Width * L.Height * 4; ++I) {
        std::snprintf(Buf, sizeof Buf, "%02X ", reinterpret_cast<const unsigned char*>(L.Pixels)[I]);
        S += Buf;
    }
    if (!S.empty()) S.pop_back();
    return S;
}

using TextureLoader = TScratchFolderTest;

// Why the working folder cannot hold a file with a hole (one whose unwritten part takes no disk
// space), or nothing when it can: tried on a small file, so that a folder without them costs
// no more than that file.
std::string WhyNoSparseFiles() {
    const char* Probe = "hole probe";
    constexpr std::uintmax_t Size = std::uintmax_t{64} << 20;
    std::error_code Error;
    WriteBytes(Probe, {1});
#ifdef _WIN32
    // No count of a file's blocks: the folder's free space has to fall by the file's size.
    const std::uintmax_t Before = fs::space(".", Error).available;
    fs::resize_file(Probe, Size, Error);
    const std::uintmax_t After = Error ? 0 : fs::space(".", Error).available;
    const bool Sparse = !Error && After + Size / 2 > Before;
#else
    fs::resize_file(Probe, Size, Error);
    struct stat Info {};
    const bool Sparse =
        !Error && ::stat(Probe, &Info) == 0 && std::uintmax_t(Info.st_blocks) * 512 < Size / 2;
#endif
    fs::remove(Probe);
    if (Error) return "the folder's file system cannot make a 64 MB file (" + Error.message() + ")";
    if (!Sparse) return "the folder's file system makes no sparse files: a file over 2 GiB would take 2 GiB";
    return "";
}

// The result's byte order: red, green, blue and 255 for each pixel, the top row first.
TEST_F(TextureLoader, PixelsComeAsRedGreenBlueAnd255TopRowFirst) {
    TBmp WhiteOverBlack;
    WhiteOverBlack.Height = 2;
    WhiteOverBlack.Data = Rows24(1, {{0xFFFFFF}, {0x000000}});
    TBmp ThirtyTwoBits;
    ThirtyTwoBits.Width = 3;
    ThirtyTwoBits.Bits = 32;
    // Bottom-up single row: blue, green, red, fourth byte.
    ThirtyTwoBits.Data = {0x10, 0x20, 0x30, 0x00, 0x40, 0x50, 0x60, 0x7F, 0x70, 0x80, 0x90, 0x80};
    const struct {
        const char* Name;
        TBytes Bytes;
        int Width, Height;
        const char* Pixels;
    } Cases[] = {
        {"two by one, red then blue", RedBlue(), 2, 1, "FF 00 00 FF 00 00 FF FF"},
        {"one by two, white over black", WhiteOverBlack.Bytes(), 1, 2, "FF FF FF FF 00 00 00 FF"},
        {"32 bits: the fourth bytes become 255", ThirtyTwoBits.Bytes(), 3, 1,
         "30 20 10 FF 60 50 40 FF 90 80 70 FF"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        WriteBytes("a.bmp", Case.Bytes);
        TLoad L;
        Load("a.bmp", L);
        ASSERT_NE(L.Pixels, nullptr);
        EXPECT_TRUE(L.Boxes.empty());
        EXPECT_EQ(L.Width, Case.Width);
        EXPECT_EQ(L.Height, Case.Height);
        EXPECT_EQ(Hex(L), Case.Pixels);
    }
}

#if !defined(_WIN32)
// A regular file is decoded as it is read, a few rows or up to 1 MB at a time; anything else (a
// named pipe here) is read whole first. Both give the same pixels: a bitmap of many chunks, one
// whose pixels start after a gap, and a JPEG.
TEST_F(TextureLoader, APipeAndARegularFileGiveTheSamePixels) {
    TBytes Gradient(std::size_t{300} * 300 * 3);
    for (std::size_t I = 0; I < Gradient.size(); ++I) Gradient[I] = static_cast<unsigned char>(I * 7 / 3);
    TBmp Large;
    Large.Width = 300;
    Large.Height = 300;
    Large.Data = BmpWriter::Rows24(300, 300, Gradient.data());
    TBytes WithGap = Large.Bytes();
    // Pixels 3000 bytes further on than the headers end: the offset moved, the gap filled.
    const std::uint32_t OffBits = WithGap[10] | WithGap[11] << 8 | WithGap[12] << 16;
    WithGap.insert(WithGap.begin() + OffBits, 3000, 0xEE);
    Put32(WithGap, 10, OffBits + 3000);
    Put32(WithGap, 2, static_cast<std::uint32_t>(WithGap.size()));
    const struct {
        const char* Name;
        TBytes Bytes;
    } Cases[] = {
        {"gradient.bmp", Large.Bytes()},
        {"gap.bmp", WithGap},
        {"photo.jpg", Corpus("jpeg/good/ljt_testorig.jpg")},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        WriteBytes(C.Name, C.Bytes);
        TLoad FromFile;
        Load(C.Name, FromFile);
        ASSERT_NE(FromFile.Pixels, nullptr);
        const std::string Pipe = std::string("pipe-") + C.Name;
        ASSERT_EQ(::mkfifo(Pipe.c_str(), 0600), 0);
        std::thread Writer([&] { WriteBytes(Pipe, C.Bytes); });
        TLoad FromPipe;
        Load(Pipe, FromPipe);
        Writer.join();
        ASSERT_NE(FromPipe.Pixels, nullptr);
        EXPECT_TRUE(FromPipe.Boxes.empty());
        ASSERT_EQ(FromPipe.Width, FromFile.Width);
        ASSERT_EQ(FromPipe.Height, FromFile.Height);
        const std::size_t Bytes = std::size_t(FromFile.Width) * FromFile.Height * 4;
        EXPECT_EQ(Fnv1a(FromPipe.Pixels, Bytes), Fnv1a(FromFile.Pixels, Bytes));
    }
    // The gap changes nothing.
    TLoad Plain, Gap;
    Load("gradient.bmp", Plain);
    Load("gap.bmp", Gap);
    ASSERT_TRUE(Plain.Pixels && Gap.Pixels);
    EXPECT_EQ(Fnv1a(Gap.Pixels, 300 * 300 * 4), Fnv1a(Plain.Pixels, 300 * 300 * 4));
    EXPECT_EQ(Hex(Gap).substr(0, 11), "00 02 04 FF") << "the top row's first pixel";
}
#endif

TEST_F(TextureLoader, TheNameAloneChoosesTheReader) {
    const TBytes Jpeg = Corpus("jpeg/good/ljt_testorig.jpg");
    const TNetpbm JpegPixels = ReadNetpbm(CorporaDir() / "jpeg/reference/ljt_testorig.jpg.ppm");
    ASSERT_TRUE(JpegPixels.Valid());
    const TBytes Bitmap = RedBlue();
    fs::create_directory("folder.jpg");
    struct TCase {
        const char* Name;
        bool HoldsJpeg;
        bool Decodes;
    } Cases[] = {
        {"a.jpg", true, true},   {"a.jpe", true, true},      {"a.jpeg", true, true},
        {"a.JPG", true, false},  {"a.Jpeg", true, false},    {"a.JPE", true, false},
        {"a.bmp", true, false},  {"a.png", true, false},     {"a", true, false},
        {"a.bmp", false, true},  {"a.png", false, true},     {"a", false, true},
        {"a.JPG", false, true},  {"a.jpg.bmp", false, true}, {"folder.jpg/a", false, true},
        {"a.jpg", false, false}, {"a.jpeg", false, false},   {"a.jpe", false, false},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::string(C.Name) + (C.HoldsJpeg ? " holding JPEG data" : " holding bitmap data"));
        WriteBytes(C.Name, C.HoldsJpeg ? Jpeg : Bitmap);
        TLoad L;
        Load(C.Name, L);
        fs::remove(C.Name);
        if (!C.Decodes) {
            ExpectRefused(L, C.Name);
            continue;
        }
        ASSERT_NE(L.Pixels, nullptr);
        EXPECT_TRUE(L.Boxes.empty());
        if (!C.HoldsJpeg) {
            EXPECT_EQ(Hex(L), "FF 00 00 FF 00 00 FF FF");
            continue;
        }
        ASSERT_EQ(L.Width, JpegPixels.Width);
        ASSERT_EQ(L.Height, JpegPixels.Height);
        int Differing = 0;
        for (std::size_t I = 0; I < std::size_t(L.Width) * L.Height; ++I)
            for (int K = 0; K < 3; ++K) Differing += L.Bytes(I)[K] != JpegPixels.Samples[3 * I + K];
        EXPECT_EQ(Differing, 0) << "samples that differ from djpeg's rendering";
    }
}

// A path from the UTF-8 name the program passes (std::filesystem reads a plain narrow string in
// the ANSI code page on Windows), and back.
fs::path Utf8Path(const std::string& Name) {
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(Name.data()), Name.size()));
}
std::string Utf8Name(const fs::path& Path) {
    const std::u8string Name = Path.u8string();
    return std::string(reinterpret_cast<const char*>(Name.data()), Name.size());
}

// Names beyond ASCII, as the program passes them (UTF-8): letters of other languages, spaces,
// folders with Polish letters, relative to the working folder and absolute. Each loads.
TEST_F(TextureLoader, NamesBeyondAsciiAreFound) {
    const TBytes Jpeg = Corpus("jpeg/good/ljt_testorig.jpg");
    const TNetpbm JpegPixels = ReadNetpbm(CorporaDir() / "jpeg/reference/ljt_testorig.jpg.ppm");
    ASSERT_TRUE(JpegPixels.Valid());
    const std::string Here = Utf8Name(fs::current_path());
    const struct {
        std::string Name;
        bool HoldsJpeg;
    } Cases[] = {
        {"ściana.bmp", false},
        {"żółw.jpg", true},
        {"café.bmp", false},
        {"z odstępem.bmp", false},
        {" dwa  odstępy .jpeg", true},
        {"Źdźbła w teczce/ŁÓDŹ.bmp", false},
        {"teczka ąę/podteczka/gęś.jpe", true},
        {Here + "/Gęśla jaźń/ściana.bmp", false},
        {Here + "/Gęśla jaźń/żółw.jpg", true},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE("the name \"" + Case.Name + "\"");
        const fs::path Path = Utf8Path(Case.Name);
        if (Path.has_parent_path()) fs::create_directories(Path.parent_path());
        WriteBytes(Path, Case.HoldsJpeg ? Jpeg : RedBlue());
        ASSERT_TRUE(fs::is_regular_file(Path)) << "the test could not write the file";
        TLoad L;
        Load(Case.Name, L);
        if (!L.Pixels) {
            // Every name that fails is listed, not only the first.
            ADD_FAILURE() << "not loaded: " << (L.Boxes.empty() ? "" : L.Boxes[0].Text.str());
            continue;
        }
        EXPECT_TRUE(L.Boxes.empty());
        EXPECT_EQ(L.Width, Case.HoldsJpeg ? JpegPixels.Width : 2);
        EXPECT_EQ(L.Height, Case.HoldsJpeg ? JpegPixels.Height : 1);
        if (!Case.HoldsJpeg) {
            EXPECT_EQ(Hex(L), "FF 00 00 FF 00 00 FF FF");
        }
    }
}

TEST_F(TextureLoader, EveryFailureShowsTheNameAsPassedAndLeavesTheSizesAlone) {
    fs::create_directory("folder.bmp");
    fs::create_directory("folder.jpg");
    TBytes Jpeg = Corpus("jpeg/good/ljt_testorig.jpg");
    ASSERT_GT(Jpeg.size(), 2u);
    TBytes Cut(Jpeg.begin(), Jpeg.begin() + static_cast<std::ptrdiff_t>(Jpeg.size() / 2));  // in its scan
    WriteBytes("cut.jpg", Cut);
    WriteBytes("empty.bmp", {});
    WriteBytes("empty.jpg", {});
    const char* Names[] = {"tekstura1.bmp", "tekstura1.jpg", "folder.bmp", "folder.jpg", "folder.jpg/",
                           "cut.jpg", "empty.bmp", "empty.jpg", "", "nie ma/tekstura1.bmp", "zażółć.bmp",
                           // Not UTF-8: a letter cut off after its first byte.
                           "\xC5.bmp"};
    for (const char* Name : Names) {
        SCOPED_TRACE(Name);
        TLoad L;
        Load(Name, L);
        ExpectRefused(L, Name);
    }
}

// The box says only that the texture is missing; stderr gets the reason, one line per file.
TEST_F(TextureLoader, EveryFailureWritesItsReasonOnStderrInOneLine) {
    fs::create_directory("folder.bmp");
    const TBytes Jpeg = Corpus("jpeg/good/ljt_testorig.jpg");
    ASSERT_GT(Jpeg.size(), 2u);
    const TBytes Bitmap = RedBlue();
    const TBytes Png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    const TBytes Text = {'h', 'e', 'l', 'l', 'o'};
    const std::string AsBitmap =
        " where a bitmap was expected: BMP is read, and JPEG only when the name ends in .jpg, .jpe or .jpeg "
        "in "
        "lower case";
    TBmp Huge;
    Huge.Width = 32768;
    Huge.Height = 16384;
    Huge.Data = {0, 0, 0, 0};
    // A file of more than 2 GiB, of which only the bitmap at its start takes disk space.
    const std::uintmax_t OverTwoGiB = (std::uintmax_t{1} << 31) + (std::uintmax_t{2} << 20);
    const std::string NoSparseFiles = WhyNoSparseFiles();
    struct TCase {
        const char* Name;
        TBytes Bytes;  // none: the file is not written
        std::string Reason;
        bool Prefix;                    // the reason ends in the decoder's own words
        std::uintmax_t SparseSize = 0;  // the file is made this long, the rest a hole
    } Cases[] = {
        {"tekstura1.bmp", {}, "the file is missing or cannot be read (No such file or directory)", false},
        // The system's words for a folder differ: "Is a directory", "Permission denied".
        {"folder.bmp", {}, "the file is missing or cannot be read (", true},
        {"a.JPG", Jpeg, "it holds JPEG data" + AsBitmap, false},
        {"a.Jpeg", Jpeg, "it holds JPEG data" + AsBitmap, false},
        {"png.bmp", Png, "it holds PNG data" + AsBitmap, false},
        {"text.bmp", Text, "it holds data of no known image format" + AsBitmap, false},
        {"bitmap.jpg", Bitmap,
         "it holds bitmap data where JPEG was expected: the name ends in .jpg, .jpe or .jpeg", false},
        {"cut.jpg", TBytes(Jpeg.begin(), Jpeg.begin() + static_cast<std::ptrdiff_t>(Jpeg.size() / 2)),
         "the JPEG is damaged: ", true},
        {"cut.bmp", TBytes(Bitmap.begin(), Bitmap.end() - 4),
         "the bitmap is damaged: the pixel rows are cut off", false},
        {"huge.jpg", WithFrameSize(Jpeg, 60000, 60000),
         "it is too large (the image is too large: 60000 x 60000 pixels)", false},
        {"huge.bmp", Huge.Bytes(), "it is too large (the image is too large: 32768 x 16384 pixels)", false},
        // Width first: the frame header holds the height first.
        {"wide.jpg", WithFrameSize(Jpeg, 60000, 30000),
         "it is too large (the image is too large: 60000 x 30000 pixels)", false},
        {"over 2 GiB.bmp", Bitmap, "it is too large (the file is too large)", false, OverTwoGiB},
    };
    const char* Skipped = nullptr;
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        if (C.SparseSize != 0 && !NoSparseFiles.empty()) {
            Skipped = C.Name;
            continue;
        }
        if (!C.Bytes.empty()) WriteBytes(C.Name, C.Bytes);
        if (C.SparseSize != 0) fs::resize_file(C.Name, C.SparseSize);
        TLoad L;
        ::testing::internal::CaptureStderr();
        Load(C.Name, L);
        const std::string Written = ::testing::internal::GetCapturedStderr();
        ExpectRefused(L, C.Name);
        const std::string Head = std::string("texture ") + C.Name + ": ";
        const std::size_t At = Written.find(Head);
        ASSERT_NE(At, std::string::npos) << Written;
        const std::string Reason = Written.substr(At + Head.size(), Written.size() - At - Head.size() - 1);
        if (C.Prefix) {
            EXPECT_EQ(Reason.rfind(C.Reason, 0), 0u) << Reason;
            EXPECT_GT(Reason.size(), C.Reason.size()) << "the decoder's words";
        } else {
            EXPECT_EQ(Reason, C.Reason);
        }
        EXPECT_EQ(std::count(Written.begin(), Written.end(), '\n'), 1) << Written;
        EXPECT_EQ(Written.back(), '\n');
    }
    if (Skipped) GTEST_SKIP() << "the other cases ran; \"" << Skipped << "\" was left out: " << NoSparseFiles;
}

TEST_F(TextureLoader, AnUnreadableFileFails) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads files whatever their permissions";
    WriteBytes("unreadable.bmp", RedBlue());
    ASSERT_EQ(::chmod("unreadable.bmp", 0), 0);
    TLoad L;
    Load("unreadable.bmp", L);
    ExpectRefused(L, "unreadable.bmp");
}

TEST_F(TextureLoader, HeadersAskingForHugeImagesAreRefusedBeforeAllocating) {
    const TBytes Jpeg = Corpus("jpeg/good/ljt_testorig.jpg");
    auto BmpSized = [](int Width, int Height, unsigned Bits, unsigned Compression) {
        TBmp B;
        B.Width = Width;
        B.Height = Height;
        B.Bits = Bits;
        B.Compression = Compression;
        if (Bits == 8) B.Extra.assign(256 * 4, 0x40);
        // Four bytes of pixels; as run-length data two ends of line without the end of bitmap
        // (which, with it, would be a whole image of colour 0).
        B.Data = {0, 0, 0, 0};
        return B.Bytes();
    };
    struct TCase {
        const char* Name;
        TBytes Bytes;
    } Cases[] = {
        {"32768x16384x4 past INT32_MAX.bmp", BmpSized(32768, 16384, 24, 0)},
        {"65535 x -65535.bmp", BmpSized(65535, -65535, 32, 0)},
        {"20000x20000 24-bit, 4 bytes of pixels.bmp", BmpSized(20000, 20000, 24, 0)},
        {"20000x20000 RLE8, 4 bytes of broken data.bmp", BmpSized(20000, 20000, 8, 1)},
        {"2147483647 x 1.bmp", BmpSized(2147483647, 1, 1, 0)},
        {"60000x60000.jpg", WithFrameSize(Jpeg, 60000, 60000)},
        {"20000x20000.jpg", WithFrameSize(Jpeg, 20000, 20000)},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        WriteBytes(C.Name, C.Bytes);
        Largest = 0;
        Watching = true;
        TLoad L;
        Load(C.Name, L);
        Watching = false;
        ExpectRefused(L, C.Name);
        EXPECT_LT(Largest.load(), std::size_t{8} << 20) << "bytes allocated at once";
    }
}

// Bitmap variants with something to prove that the suites do not show on their own.
TEST_F(TextureLoader, BitmapVariants) {
    auto Palette = [](std::initializer_list<std::uint32_t> Colours) {
        TBytes P;
        for (std::uint32_t C : Colours)
            P.insert(P.end(), {static_cast<unsigned char>(C), static_cast<unsigned char>(C >> 8),
                               static_cast<unsigned char>(C >> 16), 0});
        return P;
    };
    auto Masks = [](std::uint32_t R, std::uint32_t G, std::uint32_t B) {
        TBytes M(12);
        Put32(M, 0, R);
        Put32(M, 4, G);
        Put32(M, 8, B);
        return M;
    };
    struct TCase {
        const char* What;
        TBmp File;
        const char* Expected;  // the result's bytes, or null when the file must fail
    };
    std::vector<TCase> Cases;
    {
        TBmp B;  // indices 1 and 5 of a two-colour palette: past its end is black
        B.Width = 2, B.Bits = 8, B.ColoursUsed = 2, B.Extra = Palette({0x112233, 0x445566}),
        B.Data = {1, 5, 0, 0};
        Cases.push_back({"an index past the palette", B, "44 55 66 FF 00 00 00 FF"});
    }
    {
        TBmp B;  // RLE8 4x2: a run of 2 on the bottom row, a jump to the top row's column 3
        B.Width = 4, B.Height = 2, B.Bits = 8, B.Compression = 1, B.ColoursUsed = 2,
        B.Extra = Palette({0x0000FF, 0x00FF00});
        B.Data = {2, 1, 0, 2, 1, 1, 1, 1, 0, 1};
        Cases.push_back({"run-length pixels skipped by a jump take colour 0", B,
                         "00 00 FF FF 00 00 FF FF 00 00 FF FF 00 FF 00 FF "
                         "00 FF 00 FF 00 FF 00 FF 00 00 FF FF 00 00 FF FF"});
    }
    {
        TBmp B;  // RLE4 literal run of 3 (padded to two bytes), then end of bitmap
        B.Width = 3, B.Bits = 4, B.Compression = 2, B.ColoursUsed = 4,
        B.Extra = Palette({0, 0xFF0000, 0x00FF00, 0x0000FF});
        B.Data = {0, 3, 0x12, 0x30, 0, 1};
        Cases.push_back({"an RLE4 literal run", B, "FF 00 00 FF 00 FF 00 FF 00 00 FF FF"});
    }
    {
        TBmp B;
        B.Width = 2, B.Bits = 8, B.Compression = 1, B.ColoursUsed = 1, B.Extra = Palette({0}),
        B.Data = {2, 0, 0, 0};
        Cases.push_back({"run-length data without its end-of-bitmap code", B, nullptr});
    }
    {
        TBmp B;
        B.Width = 2, B.Height = -1, B.Bits = 8, B.Compression = 1, B.ColoursUsed = 1, B.Extra = Palette({0});
        B.Data = {2, 0, 0, 1};
        Cases.push_back({"top-down run-length data", B, nullptr});
    }
    {
        TBmp B;  // 16-bit 5-6-5: white, and 1 in each channel widening to 8, 4, 8
        B.Width = 2, B.Bits = 16, B.Compression = 3, B.Extra = Masks(0xF800, 0x07E0, 0x001F);
        B.Data = {0xFF, 0xFF, 0x21, 0x08};
        Cases.push_back({"5-6-5 bit fields scale to the full range", B, "FF FF FF FF 08 04 08 FF"});
    }
    {
        TBmp B;  // default 16-bit is 5-5-5: 0x7FFF is white, bit 15 means nothing
        B.Width = 2, B.Bits = 16, B.Data = {0xFF, 0x7F, 0x00, 0x80};
        Cases.push_back({"16 bits without masks are 5-5-5", B, "FF FF FF FF 00 00 00 FF"});
    }
    {
        TBmp B;
        B.Bits = 16, B.Compression = 3, B.Extra = Masks(0xF00F, 0x0FF0, 0), B.Data = {0, 0, 0, 0};
        Cases.push_back({"a mask with a gap", B, nullptr});
    }
    {
        TBmp B;
        B.Bits = 32, B.Compression = 3, B.Extra = Masks(0xFF0000, 0x01FF00, 0xFF), B.Data = {0, 0, 0, 0};
        Cases.push_back({"overlapping masks", B, nullptr});
    }
    {
        TBmp B;  // OS/2 1.x: 16-bit sizes and 3-byte palette entries
        B.HeaderSize = 12, B.Width = 9, B.Bits = 1, B.Extra = {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00};
        B.Data = {0x80, 0x80, 0, 0};
        Cases.push_back(
            {"an OS/2 1.x file", B,
             "00 00 FF FF FF 00 00 FF FF 00 00 FF FF 00 00 FF FF 00 00 FF FF 00 00 FF FF 00 00 FF "
             "FF 00 00 FF 00 00 FF FF"});
    }
    {
        TBmp B;  // negative height: the first row in the file is the top row
        B.Height = -2, B.Data = Rows24(1, {{0x000000}, {0xFFFFFF}});
        Cases.push_back({"a top-down file", B, "FF FF FF FF 00 00 00 FF"});
    }
    {
        TBmp B;  // the loader would hand back an empty buffer; the reader refuses instead
        B.Height = 0, B.Data = {};
        Cases.push_back({"height 0", B, nullptr});
    }
    {
        TBmp B;
        B.HeaderSize = 20, B.Data = {0, 0, 0, 0};
        Cases.push_back({"an info header of 20 bytes", B, nullptr});
    }
    {
        TBmp B;
        B.Bits = 8, B.ColoursUsed = 300, B.Extra = Palette({0xFFFFFF}), B.Data = {0, 0, 0, 0};
        Cases.push_back({"a palette that does not fit before the pixels", B, nullptr});
    }
    {
        TBmp B;
        B.Width = 2, B.Height = 2, B.Data = Rows24(2, {{1, 2}});
        Cases.push_back({"a missing row", B, nullptr});
    }
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.What);
        WriteBytes("a.bmp", C.File.Bytes());
        TLoad L;
        Load("a.bmp", L);
        if (!C.Expected) {
            ExpectRefused(L, "a.bmp");
            continue;
        }
        EXPECT_TRUE(L.Boxes.empty());
        EXPECT_EQ(L.Pixels ? Hex(L) : "null", C.Expected);
    }
}

// Inputs that the fuzz targets found troublesome, replayed through the loader under their
// own names (the extension picks the reader, as it did for the fuzzer).
TEST(TextureRegressions, FuzzFindingsGiveAPictureOrTheMessage) {
    const char* Source = std::getenv("KADRANT_SOURCE_DIR");
    ASSERT_NE(Source, nullptr) << "KADRANT_SOURCE_DIR is not set";
    const fs::path Dir = fs::path(Source) / "fuzz" / "corpus" / "texture-regressions";
    ASSERT_TRUE(fs::is_directory(Dir)) << Dir;
    int Files = 0;
    for (const fs::directory_entry& Entry : fs::directory_iterator(Dir)) {
        if (!Entry.is_regular_file() || Entry.path().filename() == "README") continue;
        ++Files;
        SCOPED_TRACE(Entry.path().filename().string());
        TLoad L;
        Load(Entry.path().string(), L);
        if (L.Pixels) {
            EXPECT_TRUE(L.Boxes.empty());
            EXPECT_GT(L.Width, 0);
            EXPECT_GT(L.Height, 0);
        } else {
            ExpectRefused(L, Entry.path().string());
        }
    }
    EXPECT_GT(Files, 0);
}

}  // namespace
