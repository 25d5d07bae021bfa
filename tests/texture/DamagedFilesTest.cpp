// Which damaged or sparse files the readers take and which they refuse, on files made here from
// the good test images: a JPEG without its end marker or with stray bytes before a marker is read
// with the pixels of the undamaged file; one cut short or with corrupt scan data is refused. A
// file that describes many pixels in few bytes is read when a real image could be like that (a
// run-length bitmap of nothing but its end code, a large flat JPEG), and a small file asking for
// a huge image that it cannot hold is refused before the memory for it is taken.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "TextureTestUtil.h"

namespace {

using namespace TextureTest;
namespace fs = std::filesystem;
using TBytes = std::vector<unsigned char>;

using DamagedFiles = TScratchFolderTest;

// The number of pixels of A and B that differ, or -1 when their sizes do.
long Differing(const TLoad& A, const TLoad& B) {
    if (!A.Pixels || !B.Pixels || A.Width != B.Width || A.Height != B.Height) return -1;
    long Count = 0;
    for (std::size_t I = 0; I < std::size_t(A.Width) * std::size_t(A.Height); ++I)
        Count += A.Pixels[I] != B.Pixels[I];
    return Count;
}

// Where the entropy-coded data of the first scan starts: just past the SOS segment.
std::size_t ScanStart(const TBytes& J) {
    for (std::size_t I = 2; I + 3 < J.size(); ++I)
        if (J[I] == 0xFF && J[I + 1] == 0xDA) return I + 2 + (std::size_t(J[I + 2]) << 8 | J[I + 3]);
    ADD_FAILURE() << "no scan";
    return J.size();
}

// Where the second scan's SOS marker is (progressive files), or the size when there is none.
std::size_t SecondScan(const TBytes& J) {
    for (std::size_t I = ScanStart(J); I + 1 < J.size(); ++I)
        if (J[I] == 0xFF && J[I + 1] == 0xDA) return I;
    return J.size();
}

// -----------------------------------------------------------------------------------------------
// JPEG damage

TEST_F(DamagedFiles, JpegFaultsThatLeaveThePictureWholeAreReadTheOthersRefused) {
    enum TDamage {
        NoEndMarker,
        StrayBytesBeforeAMarker,
        StrayBytesBeforeTheEnd,
        CutInTheScan,
        CutBetweenScans,
        CorruptScan
    };
    struct {
        const char* Source;
        TDamage Damage;
        bool Read;
    } const Cases[] = {
        {"ljt_testorig.jpg", NoEndMarker, true},  // baseline, Huffman-coded
        {"ljt_testorig.jpg", StrayBytesBeforeAMarker, true},
        {"ljt_testorig.jpg", StrayBytesBeforeTheEnd, true},
        {"ljt_testorig.jpg", CutInTheScan, false},
        {"ljt_testorig.jpg", CorruptScan, false},
        {"ljt_testimgp.jpg", NoEndMarker, true},  // progressive
        {"ljt_testimgp.jpg", StrayBytesBeforeAMarker, true},
        {"ljt_testimgp.jpg", StrayBytesBeforeTheEnd, true},
        {"ljt_testimgp.jpg", CutInTheScan, false},
        {"ljt_testimgp.jpg", CutBetweenScans, false},
        {"ljt_testimgp.jpg", CorruptScan, false},
        // Arithmetic-coded data may end early and is then taken to go on with zeros, so neither
        // an early end nor bytes left over after it is harmless there.
        {"ljt_testimgari.jpg", StrayBytesBeforeAMarker, true},
        {"ljt_testimgari.jpg", StrayBytesBeforeTheEnd, false},
        {"ljt_testimgari.jpg", CutInTheScan, false},
    };
    const char* Names[] = {
        "no end marker",   "stray bytes before a marker", "stray bytes before the end marker",
        "cut in the scan", "cut between scans",           "corrupt scan data"};
    for (const auto& C : Cases) {
        const std::string Trace = std::string(C.Source) + ", " + Names[C.Damage];
        SCOPED_TRACE(Trace);
        const TBytes Good = Corpus(std::string("jpeg/good/") + C.Source);
        ASSERT_GT(Good.size(), 1000u);
        ASSERT_EQ(Good[Good.size() - 2], 0xFF);
        ASSERT_EQ(Good[Good.size() - 1], 0xD9);
        const std::size_t Scan = ScanStart(Good);
        TBytes Bad = Good;
        switch (C.Damage) {
            case NoEndMarker:
                Bad.resize(Bad.size() - 2);
                break;
            case StrayBytesBeforeAMarker:  // between the start marker and the first segment
                Bad.insert(Bad.begin() + 2, {0x00, 0x11, 0x22});
                break;
            case StrayBytesBeforeTheEnd:
                Bad.insert(Bad.end() - 2, {0x00, 0x11, 0x22});
                break;
            case CutInTheScan:
                Bad.resize((Scan + SecondScan(Good)) / 2);
                break;
            case CutBetweenScans:
                ASSERT_LT(SecondScan(Good), Good.size());
                Bad.resize(SecondScan(Good));
                break;
            case CorruptScan:  // all-ones codes (stuffed 0xFF bytes), which no Huffman table has
                for (std::size_t I = 0; I < 32; I += 2) {
                    Bad[(Scan + SecondScan(Good)) / 2 + I] = 0xFF;
                    Bad[(Scan + SecondScan(Good)) / 2 + I + 1] = 0x00;
                }
                break;
        }
        WriteBytes("good.jpg", Good);
        WriteBytes("damaged.jpg", Bad);
        TLoad Original, Damaged;
        Load("good.jpg", Original);
        ASSERT_NE(Original.Pixels, nullptr);
        Load("damaged.jpg", Damaged);
        if (C.Read) {
            ASSERT_NE(Damaged.Pixels, nullptr);
            EXPECT_TRUE(Damaged.Boxes.empty());
            EXPECT_EQ(Differing(Damaged, Original), 0) << "pixels that differ from the undamaged file's";
        } else {
            ExpectRefused(Damaged, "damaged.jpg");
        }
    }
}

// -----------------------------------------------------------------------------------------------
// Many pixels in few bytes

// A run-length bitmap (RLE8 or RLE4) with a 40-byte info header, a palette of Colours entries
// whose entry 0 is Colour0, and the run-length data as given.
TBytes RleBitmap(int Width, int Height, bool Four, std::uint32_t Colour0, const TBytes& Data) {
    const unsigned Colours = Four ? 16 : 256;
    TBytes B(54, 0);
    auto Put32 = [&](std::size_t At, std::uint32_t V) {
        for (int I = 0; I < 4; ++I) B[At + I] = static_cast<unsigned char>(V >> (8 * I));
    };
    B[0] = 'B';
    B[1] = 'M';
    Put32(10, 54 + 4 * Colours);
    Put32(14, 40);
    Put32(18, static_cast<std::uint32_t>(Width));
    Put32(22, static_cast<std::uint32_t>(Height));
    B[26] = 1;
    B[28] = Four ? 4 : 8;
    Put32(30, Four ? 2 : 1);
    for (unsigned I = 0; I < Colours; ++I) {
        const std::uint32_t C = I == 0 ? Colour0 : 0x808080;
        B.insert(B.end(), {static_cast<unsigned char>(C), static_cast<unsigned char>(C >> 8),
                           static_cast<unsigned char>(C >> 16), 0});
    }
    B.insert(B.end(), Data.begin(), Data.end());
    Put32(2, static_cast<std::uint32_t>(B.size()));
    return B;
}

// Width x Height pixels of one colour as a JPEG, Huffman- or arithmetic-coded, 4:2:0.
TBytes FlatJpeg(int Width, int Height, unsigned char R, unsigned char G, unsigned char B, bool Arithmetic) {
    struct TErrors {
        jpeg_error_mgr Pub;
        std::jmp_buf Jump;
    };
    jpeg_compress_struct Info;
    TErrors Errors;
    Info.err = jpeg_std_error(&Errors.Pub);
    Errors.Pub.error_exit = [](j_common_ptr I) { std::longjmp(reinterpret_cast<TErrors*>(I->err)->Jump, 1); };
    unsigned char* Out = nullptr;
    unsigned long Size = 0;
    std::vector<JSAMPLE> Row(std::size_t(Width) * 3);
    for (int X = 0; X < Width; ++X) {
        Row[3 * std::size_t(X)] = R;
        Row[3 * std::size_t(X) + 1] = G;
        Row[3 * std::size_t(X) + 2] = B;
    }
    if (setjmp(Errors.Jump)) {
        jpeg_destroy_compress(&Info);
        std::free(Out);
        ADD_FAILURE() << "libjpeg could not write the image";
        return {};
    }
    jpeg_create_compress(&Info);
    jpeg_mem_dest(&Info, &Out, &Size);
    Info.image_width = static_cast<JDIMENSION>(Width);
    Info.image_height = static_cast<JDIMENSION>(Height);
    Info.input_components = 3;
    Info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&Info);
    Info.arith_code = Arithmetic ? TRUE : FALSE;
    jpeg_start_compress(&Info, TRUE);
    JSAMPROW Rows[1] = {Row.data()};
    while (Info.next_scanline < Info.image_height) jpeg_write_scanlines(&Info, Rows, 1);
    jpeg_finish_compress(&Info);
    jpeg_destroy_compress(&Info);
    TBytes Bytes(Out, Out + Size);
    std::free(Out);
    return Bytes;
}

TEST_F(DamagedFiles, SparseButPossibleImagesAreRead) {
    struct {
        const char* Name;
        TBytes Bytes;
        int Width, Height;
        std::uint32_t Colour;  // 0x00RRGGBB of every pixel
        int Tolerance;
    } const Cases[] = {
        // Nothing but the end-of-bitmap code: every pixel keeps palette colour 0.
        {"200x200 RLE8, end of bitmap only.bmp", RleBitmap(200, 200, false, 0x3366CC, {0, 1}), 200, 200,
         0x3366CC, 0},
        {"300x100 RLE4, end of line and end of bitmap.bmp", RleBitmap(300, 100, true, 0xAA5500, {0, 0, 0, 1}),
         300, 100, 0xAA5500, 0},
        {"4096x4096 flat, arithmetic-coded.jpg", FlatJpeg(4096, 4096, 200, 120, 40, true), 4096, 4096,
         0xC87828, 3},
        {"4096x4096 flat, Huffman-coded.jpg", FlatJpeg(4096, 4096, 200, 120, 40, false), 4096, 4096, 0xC87828,
         3},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        ASSERT_FALSE(C.Bytes.empty());
        WriteBytes(C.Name, C.Bytes);
        TLoad L;
        Load(C.Name, L);
        ASSERT_NE(L.Pixels, nullptr) << C.Bytes.size() << " bytes";
        EXPECT_TRUE(L.Boxes.empty());
        ASSERT_EQ(L.Width, C.Width);
        ASSERT_EQ(L.Height, C.Height);
        const int Want[3] = {int(C.Colour >> 16), int(C.Colour >> 8 & 0xFF), int(C.Colour & 0xFF)};
        std::size_t Wrong = 0;
        for (std::size_t I = 0; I < std::size_t(C.Width) * std::size_t(C.Height); ++I) {
            const unsigned char* P = L.Bytes(I);
            bool Ok = P[3] == 255;
            for (int K = 0; K < 3; ++K) Ok = Ok && std::abs(P[K] - Want[K]) <= C.Tolerance;
            Wrong += !Ok;
        }
        EXPECT_EQ(Wrong, 0u) << "pixels other than the image's one colour";
    }
}

// The peak of the process's virtual memory, in kB (VmPeak in /proc/self/status).
long PeakVirtualKb() {
    std::FILE* Status = std::fopen("/proc/self/status", "r");
    if (!Status) return -1;
    char Line[256];
    long Kb = -1;
    while (std::fgets(Line, sizeof Line, Status))
        if (std::strncmp(Line, "VmPeak:", 7) == 0) Kb = std::atol(Line + 7);
    std::fclose(Status);
    return Kb;
}

// Loads Name in a child process, whose peak starts from what the process has now, and tells
// whether it was read and by how much the peak of its virtual memory grew (every buffer it
// allocated, touched or not, counts).
bool LoadInAChild(const std::string& Name, long& GrowthKb) {
    int Pipe[2];
    if (::pipe(Pipe) != 0) return false;
    const pid_t Child = ::fork();
    if (Child == 0) {
        ::close(Pipe[0]);
        const long Before = PeakVirtualKb();
        long Result[2] = {0, 0};
        {
            TLoad L;
            Load(Name, L);
            Result[0] = L.Pixels != nullptr;
        }
        Result[1] = Before < 0 ? -1 : PeakVirtualKb() - Before;
        const bool Written = ::write(Pipe[1], Result, sizeof Result) == sizeof Result;
        ::_exit(Written ? 0 : 1);
    }
    ::close(Pipe[1]);
    long Result[2] = {0, -1};
    const bool Got = Child > 0 && ::read(Pipe[0], Result, sizeof Result) == sizeof Result;
    ::close(Pipe[0]);
    int Status = 0;
    if (Child > 0) ::waitpid(Child, &Status, 0);
    EXPECT_TRUE(Got && WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << "the child loading " << Name;
    GrowthKb = Result[1];
    return Result[0] != 0;
}

TEST_F(DamagedFiles, SmallFilesAskingForHugeImagesTheyCannotHoldAreRefusedBeforeAllocating) {
    TBytes Huffman = Corpus("jpeg/good/ljt_testorig.jpg");  // 227 x 149, under 6 kB
    struct {
        const char* Name;
        TBytes Bytes;
        bool Read;
        long LeastGrowthKb;  // for the one that is read: its 4096 x 4096 x 4 bytes at least
    } const Cases[] = {
        {"20000x20000 Huffman-coded.jpg", WithFrameSize(Huffman, 20000, 20000), false, 0},
        {"60000x60000.jpg", WithFrameSize(Huffman, 60000, 60000), false, 0},
        {"20000x20000 RLE8 cut off before its end of bitmap.bmp",
         RleBitmap(20000, 20000, false, 0, {0, 0, 200, 7, 0, 0}), false, 0},
        {"20000x20000 RLE8, a jump cut off.bmp", RleBitmap(20000, 20000, false, 0, {0, 2, 100}), false, 0},
        {"40000x20000 RLE4, end of bitmap only.bmp", RleBitmap(40000, 20000, true, 0, {0, 1}), false, 0},
        // What the measure shows for a file that is read.
        {"4096x4096 RLE8, end of bitmap only.bmp", RleBitmap(4096, 4096, false, 0, {0, 1}), true,
         4096L * 4096 * 4 / 1024},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        WriteBytes(C.Name, C.Bytes);
        long GrowthKb = -1;
        EXPECT_EQ(LoadInAChild(C.Name, GrowthKb), C.Read);
        ASSERT_GE(GrowthKb, 0) << "no VmPeak in /proc/self/status";
        if (C.Read)
            EXPECT_GE(GrowthKb, C.LeastGrowthKb);
        else
            EXPECT_LT(GrowthKb, 64L * 1024) << "kB of address space taken for a file that is refused";
    }
}

}  // namespace
