// Bitmap files: the file header, the info header in its OS/2 and Windows sizes, the palette or
// the bit-field masks, and the pixel rows, uncompressed or run-length encoded.
// Every size the file states is checked against the file itself before anything is allocated.
// The result is allocated without being cleared, and every pixel is stored once: uncompressed
// rows whole, run-length data as it is decoded, with palette colour 0 for the pixels that it
// leaves out (skips).
#include "BmpReader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/Graphics.h"
#include "platform/SysUtils.h"

inline namespace KadrantInternal {
namespace BmpReader {

namespace {

static_assert(std::endian::native == std::endian::little,
              "pixels are kept as 0x00RRGGBB values whose bytes are blue, green, red");

enum : std::uint32_t { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6 };

[[noreturn]] void Fail(const std::string& Why) {
    throw Exception(AnsiString("bitmap: " + Why));
}

// The file's bytes, or its first bytes (the headers and the palette) of a file whose Size is
// larger: every offset read is below the length held.
class TBytes {
public:
    TBytes(const unsigned char* Data, std::size_t Size) : FData(Data), FSize(Size) {}
    std::size_t Size() const { return FSize; }
    const unsigned char* At(std::size_t Offset) const { return FData + Offset; }
    std::uint16_t U16(std::size_t Offset) const {
        return static_cast<std::uint16_t>(FData[Offset] | FData[Offset + 1] << 8);
    }
    std::uint32_t U32(std::size_t Offset) const {
        return static_cast<std::uint32_t>(FData[Offset]) |
               static_cast<std::uint32_t>(FData[Offset + 1]) << 8 |
               static_cast<std::uint32_t>(FData[Offset + 2]) << 16 |
               static_cast<std::uint32_t>(FData[Offset + 3]) << 24;
    }
    std::int32_t S32(std::size_t Offset) const { return static_cast<std::int32_t>(U32(Offset)); }

private:
    const unsigned char* FData;
    std::size_t FSize;
};

// One colour channel of a bit-field pixel: where it lies and how its n bits become eight, to
// the nearest 8-bit value.
class TChannel {
public:
    explicit TChannel(std::uint32_t Mask) : FMask(Mask) {
        if (Mask == 0) return;
        FShift = std::countr_zero(Mask);
        FBits = std::popcount(Mask);
        if (FBits <= 16) {
            FTable.resize(std::size_t{1} << FBits);
            for (std::uint32_t V = 0; V < FTable.size(); ++V) FTable[V] = Scale(V);
        }
    }
    // Contiguous: the mask shifted down is 2^n - 1.
    static bool Contiguous(std::uint32_t Mask) {
        if (Mask == 0) return true;
        const std::uint32_t Low = Mask >> std::countr_zero(Mask);
        return (Low & (Low + 1)) == 0;
    }
    std::uint32_t Of(std::uint32_t Pixel) const {
        if (FMask == 0) return 0;
        const std::uint32_t V = (Pixel & FMask) >> FShift;
        return FTable.empty() ? Scale(V) : FTable[V];
    }

private:
    // round(v * 255 / (2^n - 1)) in integers.
    std::uint32_t Scale(std::uint32_t V) const {
        const std::uint64_t Max = (std::uint64_t{1} << FBits) - 1;
        return static_cast<std::uint32_t>((V * std::uint64_t{510} + Max) / (2 * Max));
    }
    std::uint32_t FMask = 0;
    int FShift = 0;
    int FBits = 0;
    std::vector<std::uint8_t> FTable;
};

struct THeader {
    std::uint32_t OffBits = 0;
    std::uint32_t HeaderSize = 0;
    std::int64_t Width = 0;
    std::int64_t Height = 0;  // rows, always positive
    bool TopDown = false;
    unsigned Bits = 0;
    std::uint32_t Compression = BI_RGB;
    std::uint32_t Masks[4] = {0, 0, 0, 0};     // red, green, blue, alpha
    std::array<std::uint32_t, 256> Palette{};  // indices past the file's palette stay black
};

void ReadHeaders(const TBytes& File, THeader& H) {
    if (File.Size() < 18) Fail("the file is too short for its headers");
    if (File.At(0)[0] != 'B' || File.At(0)[1] != 'M') Fail("no 'BM' signature");
    H.OffBits = File.U32(10);
    H.HeaderSize = File.U32(14);
    switch (H.HeaderSize) {
        case 12:
        case 16:
        case 40:
        case 52:
        case 56:
        case 64:
        case 108:
        case 124:
            break;
        default:
            Fail("unknown info header size " + std::to_string(H.HeaderSize));
    }
    if (14 + std::uint64_t{H.HeaderSize} > File.Size()) Fail("the info header is cut off");
    const bool Os2v1 = H.HeaderSize == 12;
    // OS/2 2.x headers give compression codes 3 and 4 another meaning (Huffman, RLE24).
    const bool Os2v2 = H.HeaderSize == 16 || H.HeaderSize == 64;

    std::int64_t RawHeight;
    unsigned Planes;
    std::uint32_t ColoursUsed = 0;
    if (Os2v1) {
        H.Width = File.U16(18);
        RawHeight = File.U16(20);
        Planes = File.U16(22);
        H.Bits = File.U16(24);
    } else {
        H.Width = File.S32(18);
        RawHeight = File.S32(22);
        Planes = File.U16(26);
        H.Bits = File.U16(28);
        if (H.HeaderSize >= 20) H.Compression = File.U32(30);
        if (H.HeaderSize >= 36) ColoursUsed = File.U32(46);
    }
    if (H.Width <= 0) Fail("width " + std::to_string(H.Width));
    if (RawHeight == 0) Fail("height 0");
    H.TopDown = RawHeight < 0;
    H.Height = H.TopDown ? -RawHeight : RawHeight;
    if (Planes != 1) Fail(std::to_string(Planes) + " planes");
    switch (H.Bits) {
        case 1:
        case 2:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            break;
        default:
            Fail(std::to_string(H.Bits) + " bits a pixel");
    }
    // The texture buffer's byte count is a 32-bit signed product.
    if (H.Width * H.Height > INT32_MAX / 4)
        throw EInvalidGraphic(TImageFault::TooLarge, "",
                              "the image is too large: " + std::to_string(H.Width) + " x " +
                                  std::to_string(H.Height) + " pixels",
                              "bitmap: the image is too large");

    const bool Rle = H.Compression == BI_RLE8 || H.Compression == BI_RLE4;
    const bool BitFields = !Os2v2 && (H.Compression == BI_BITFIELDS ||
                                      (H.Compression == BI_ALPHABITFIELDS && H.HeaderSize >= 40));
    if (H.Compression != BI_RGB && !Rle && !BitFields)
        Fail("unsupported compression " + std::to_string(H.Compression));
    if ((H.Compression == BI_RLE8 && H.Bits != 8) || (H.Compression == BI_RLE4 && H.Bits != 4))
        Fail("run-length compression with " + std::to_string(H.Bits) + " bits a pixel");
    if (Rle && H.TopDown) Fail("a top-down run-length bitmap");
    if (BitFields && H.Bits != 16 && H.Bits != 32)
        Fail("bit fields with " + std::to_string(H.Bits) + " bits");

    std::uint64_t PaletteStart = 14 + std::uint64_t{H.HeaderSize};
    if (BitFields) {
        // Version 1 headers keep the masks right after the header; later ones inside it
        // (red, green and blue from size 52 on, alpha from 56 on). Alpha is only checked.
        int Count;
        if (H.HeaderSize == 40) {
            Count = H.Compression == BI_ALPHABITFIELDS ? 4 : 3;
            PaletteStart += 4 * Count;
            if (PaletteStart > File.Size()) Fail("the bit-field masks are cut off");
        } else {
            Count = H.HeaderSize >= 56 ? 4 : 3;
        }
        for (int I = 0; I < Count; ++I) H.Masks[I] = File.U32(14 + 40 + 4 * I);
    } else if (H.Bits == 16) {
        H.Masks[0] = 0x7C00;
        H.Masks[1] = 0x03E0;
        H.Masks[2] = 0x001F;
    } else if (H.Bits == 32) {
        H.Masks[0] = 0xFF0000;
        H.Masks[1] = 0x00FF00;
        H.Masks[2] = 0x0000FF;
    }
    if (H.Bits == 16 || H.Bits == 32) {
        for (int I = 0; I < 4; ++I) {
            if (!TChannel::Contiguous(H.Masks[I])) Fail("a bit-field mask with gaps");
            if (H.Bits == 16 && (H.Masks[I] >> 16) != 0) Fail("a bit-field mask wider than the pixel");
            for (int J = 0; J < I; ++J)
                if (H.Masks[I] & H.Masks[J]) Fail("overlapping bit-field masks");
        }
    }

    if (H.OffBits < PaletteStart) Fail("the pixel data starts inside the headers");
    if (H.OffBits > File.Size()) Fail("the pixel data starts past the end of the file");

    if (H.Bits <= 8) {
        const std::uint64_t Entry = Os2v1 ? 3 : 4;
        const std::uint64_t Room = (H.OffBits - PaletteStart) / Entry;
        std::uint64_t Count = ColoursUsed ? ColoursUsed : std::uint64_t{1} << H.Bits;
        // Headers without a colour count (OS/2) imply the palette's length by where the pixels
        // start; a stated or full palette has to be there whole.
        if (H.HeaderSize < 36 && Count > Room) Count = Room;
        if (Count == 0 || Count > Room) Fail("the palette does not fit before the pixel data");
        Count = std::min<std::uint64_t>(Count, std::uint64_t{1} << H.Bits);
        for (std::uint64_t I = 0; I < Count; ++I) {
            const unsigned char* E = File.At(PaletteStart + I * Entry);
            H.Palette[I] = std::uint32_t{E[2]} << 16 | std::uint32_t{E[1]} << 8 | E[0];
        }
    }
}

std::size_t StrideOf(const THeader& H) {
    return (static_cast<std::size_t>(H.Width) * H.Bits + 31) / 32 * 4;
}

// Rows First to First + Count - 1 in the file's order (bottom up unless TopDown), from Data,
// which holds them one after another.
void DecodeRows(const unsigned char* Data, std::size_t First, std::size_t Count, const THeader& H,
                std::uint32_t* Out) {
    const std::size_t W = static_cast<std::size_t>(H.Width);
    const std::size_t Rows = static_cast<std::size_t>(H.Height);
    const std::size_t Stride = StrideOf(H);
    const TChannel Red(H.Masks[0]), Green(H.Masks[1]), Blue(H.Masks[2]);
    const bool Plain32 = H.Bits == 32 && H.Masks[0] == 0xFF0000 && H.Masks[1] == 0xFF00 && H.Masks[2] == 0xFF;
    const auto& Pal = H.Palette;
    for (std::size_t Y = First; Y < First + Count; ++Y) {
        const unsigned char* Src = Data + (Y - First) * Stride;
        std::uint32_t* Dst = Out + (H.TopDown ? Y : Rows - 1 - Y) * W;
        switch (H.Bits) {
            case 1:
            case 2:
            case 4: {
                const unsigned Bits = H.Bits;
                const unsigned Mask = (1u << Bits) - 1;
                for (std::size_t X = 0; X < W; ++X) {
                    const std::size_t Bit = X * Bits;
                    Dst[X] = Pal[(Src[Bit / 8] >> (8 - Bits - Bit % 8)) & Mask];
                }
                break;
            }
            case 8:
                for (std::size_t X = 0; X < W; ++X) Dst[X] = Pal[Src[X]];
                break;
            case 16:
                for (std::size_t X = 0; X < W; ++X) {
                    const std::uint32_t P = static_cast<std::uint32_t>(Src[2 * X] | Src[2 * X + 1] << 8);
                    Dst[X] = Red.Of(P) << 16 | Green.Of(P) << 8 | Blue.Of(P);
                }
                break;
            case 24: {
                // Four pixels from three little-endian words at a time, then the rest one by one.
                std::size_t X = 0;
                for (; X + 4 <= W; X += 4) {
                    std::uint32_t Word[3];
                    std::memcpy(Word, Src + 3 * X, sizeof Word);
                    Dst[X] = Word[0] & 0xFFFFFF;
                    Dst[X + 1] = (Word[0] >> 24 | Word[1] << 8) & 0xFFFFFF;
                    Dst[X + 2] = (Word[1] >> 16 | Word[2] << 16) & 0xFFFFFF;
                    Dst[X + 3] = Word[2] >> 8;
                }
                for (; X < W; ++X)
                    Dst[X] =
                        std::uint32_t{Src[3 * X + 2]} << 16 | std::uint32_t{Src[3 * X + 1]} << 8 | Src[3 * X];
                break;
            }
            case 32:
                for (std::size_t X = 0; X < W; ++X) {
                    const std::uint32_t P = std::uint32_t{Src[4 * X]} | std::uint32_t{Src[4 * X + 1]} << 8 |
                                            std::uint32_t{Src[4 * X + 2]} << 16 |
                                            std::uint32_t{Src[4 * X + 3]} << 24;
                    Dst[X] = Plain32 ? (P & 0xFFFFFF) : (Red.Of(P) << 16 | Green.Of(P) << 8 | Blue.Of(P));
                }
                break;
        }
    }
}

// Run-length data: pairs (count, value) and escapes (0, 0) end of line, (0, 1) end of bitmap,
// (0, 2, dx, dy) a jump, (0, n) n literal pixels padded to a 16-bit boundary. Pixels that would
// fall outside the image are dropped; pixels never reached get palette colour 0.
//
// How many pixels the data can describe has no bound per byte: end of line leaves the rest of a
// row at colour 0, a jump up to 255 rows, and end of bitmap everything not yet reached, so the
// two bytes 00 01 alone are a whole image of any size (23170 x 23170, the largest the loader
// takes, is read from them). What no real file is, is one whose data breaks off before its end
// of bitmap; with Out null the data is only walked through and checked, which is done whole
// before the result is allocated, so that a small broken file never costs a huge buffer.
// File holds the run-length data alone, from the first byte at the header's pixel offset.
void DecodeRle(const TBytes& File, const THeader& H, std::uint32_t* Out) {
    const std::size_t W = static_cast<std::size_t>(H.Width);
    const std::size_t Rows = static_cast<std::size_t>(H.Height);
    const bool Four = H.Compression == BI_RLE4;
    const auto& Pal = H.Palette;
    std::size_t At = 0;
    // Y counts rows from the bottom, as the file stores them. Every pixel before (X, Y), row by
    // row, has been written: the codes only ever move forward, and the pixels that an end of
    // line, a jump or the end of the bitmap passes over are given colour 0 as they are passed.
    std::size_t X = 0, Y = 0;
    auto Put = [&](unsigned Index) {
        if (X < W && Y < Rows) Out[(Rows - 1 - Y) * W + X] = Pal[Index];
        if (X < W) ++X;
    };
    auto MoveTo = [&](std::size_t ToY, std::size_t ToX) {
        for (; Y < ToY && Y < Rows; ++Y, X = 0)
            if (Out) std::fill(Out + (Rows - 1 - Y) * W + X, Out + (Rows - Y) * W, Pal[0]);
        if (Out && Y < Rows && X < ToX)
            std::fill(Out + (Rows - 1 - Y) * W + X, Out + (Rows - 1 - Y) * W + ToX, Pal[0]);
        Y = ToY;
        X = ToX;
    };
    for (;;) {
        if (File.Size() - At < 2) Fail("the run-length data ends before its end-of-bitmap code");
        const unsigned Count = File.At(At)[0], Value = File.At(At)[1];
        At += 2;
        if (Count > 0 && !Four && Out) {
            // One colour, Count times: the pixels that fit in the row.
            const std::size_t Run = std::min<std::size_t>(Count, W - X);
            if (Y < Rows) std::fill_n(Out + (Rows - 1 - Y) * W + X, Run, Pal[Value]);
            X += Run;
        } else if (Count > 0) {
            for (unsigned I = 0; Out && I < Count && X < W; ++I)
                Put(Four ? ((I & 1) ? (Value & 15) : (Value >> 4)) : Value);
        } else if (Value == 0) {
            MoveTo(std::min(Rows, Y + 1), 0);
        } else if (Value == 1) {
            MoveTo(Rows, 0);
            return;
        } else if (Value == 2) {
            if (File.Size() - At < 2) Fail("a run-length jump is cut off");
            MoveTo(std::min(Rows, Y + File.At(At)[1]), std::min(W, X + File.At(At)[0]));
            At += 2;
        } else {
            const std::size_t Bytes = Four ? (Value + 3) / 4 * 2 : (Value + 1) / 2 * 2;
            if (File.Size() - At < Bytes) Fail("literal run-length pixels are cut off");
            const unsigned char* Src = File.At(At);
            for (unsigned I = 0; Out && I < Value && X < W; ++I)
                Put(Four ? ((I & 1) ? (Src[I / 2] & 15) : (Src[I / 2] >> 4)) : Src[I]);
            At += Bytes;
        }
    }
}

// Reads Count bytes or fails: the file has fewer than its headers promised (it was cut short
// while it was read).
void ReadAll(TImageSource& File, unsigned char* To, std::size_t Count) {
    if (File.Read(To, Count) != Count) Fail("the file ended while it was read");
}

}  // namespace

void Decode(TImageSource& File, int& Width, int& Height, PixelMemory::TBuffer<std::uint32_t>& Pixels) {
    const std::size_t Size = File.Size();
    // The headers take at most 138 bytes (the largest info header with its masks), a palette at
    // most 1024 more: the first bytes up to the pixel data, but no more than that, are kept.
    // A file whose pixels start earlier has its first row's bytes in them too.
    constexpr std::size_t HeadersUpTo = 14 + 124, PaletteUpTo = HeadersUpTo + 16 + 1024;
    std::vector<unsigned char> Head(std::min(Size, HeadersUpTo));
    ReadAll(File, Head.data(), Head.size());
    if (Head.size() >= 14) {
        const std::size_t OffBits = TBytes(Head.data(), Head.size()).U32(10);
        const std::size_t More = std::min({Size, OffBits, PaletteUpTo});
        if (More > Head.size()) {
            const std::size_t Had = Head.size();
            Head.resize(More);
            ReadAll(File, Head.data() + Had, More - Had);
        }
    }
    THeader H;
    ReadHeaders(TBytes(Head.data(), Size), H);
    const std::size_t W = static_cast<std::size_t>(H.Width);
    const std::size_t Rows = static_cast<std::size_t>(H.Height);
    const std::size_t Data = Size - H.OffBits;  // bytes from the pixel data to the end of the file
    // The pixel data's first bytes held already, and those to pass over before it.
    const std::size_t Held = Head.size() > H.OffBits ? Head.size() - H.OffBits : 0;
    std::size_t Skip = H.OffBits > Head.size() ? H.OffBits - Head.size() : 0;

    const bool Rle = H.Compression == BI_RLE8 || H.Compression == BI_RLE4;
    const std::size_t Stride = StrideOf(H);
    if (!Rle && Stride * Rows > Data) Fail("the pixel rows are cut off");
    // Run-length data is read whole; uncompressed rows a few at a time: about 256 kB at most, or
    // 32 kB for pixel data of up to 1 MB. (A small image's chunk the size of its result, as 256 kB
    // for 256 x 256 24-bit pixels, made glibc give the freed top of its heap back after every
    // load, and the next load fault it in again.)
    const std::size_t ChunkBytes =
        Stride * Rows <= (std::size_t{1} << 20) ? std::size_t{32} << 10 : std::size_t{256} << 10;
    const std::size_t Chunk = Rle ? Data : std::clamp<std::size_t>(ChunkBytes / Stride, 1, Rows) * Stride;
    PixelMemory::TBuffer<unsigned char> Bytes =
        PixelMemory::Allocate<unsigned char>(std::max<std::size_t>(Chunk, 1));
    while (Skip > 0) {
        const std::size_t Part = std::min(Skip, std::max<std::size_t>(Chunk, 1));
        ReadAll(File, Bytes.get(), Part);
        Skip -= Part;
    }
    // Fills Bytes with Count bytes of the pixel data, from At on.
    std::size_t At = 0;
    const auto Next = [&](std::size_t Count) {
        const std::size_t FromHead = At < Held ? std::min(Held - At, Count) : 0;
        if (FromHead > 0) std::memcpy(Bytes.get(), Head.data() + H.OffBits + At, FromHead);
        ReadAll(File, Bytes.get() + FromHead, Count - FromHead);
        At += Count;
    };

    PixelMemory::TBuffer<std::uint32_t> Result;
    if (Rle) {
        Next(Data);
        const TBytes RunLengths(Bytes.get(), Data);
        DecodeRle(RunLengths, H, nullptr);
        Result = PixelMemory::Allocate<std::uint32_t>(W * Rows);
        DecodeRle(RunLengths, H, Result.get());
    } else {
        Result = PixelMemory::Allocate<std::uint32_t>(W * Rows);
        const std::size_t ChunkRows = Chunk / Stride;
        for (std::size_t Y = 0; Y < Rows; Y += ChunkRows) {
            const std::size_t Count = std::min(ChunkRows, Rows - Y);
            Next(Count * Stride);
            DecodeRows(Bytes.get(), Y, Count, H, Result.get());
        }
    }
    Width = static_cast<int>(W);
    Height = static_cast<int>(Rows);
    Pixels = std::move(Result);
}

void Decode(const unsigned char* Data, std::size_t Size, int& Width, int& Height,
            PixelMemory::TBuffer<std::uint32_t>& Pixels) {
    TMemorySource File(Data, Size);
    Decode(File, Width, Height, Pixels);
}

}  // namespace BmpReader
}  // namespace KadrantInternal
