// The image classes: bitmaps kept as 32-bit pixels, JPEG images, and the canvas that copies
// one onto the other. Files are read whole with the C library, under the name exactly as
// given; decoding is left to BmpReader and JpegReader. Large pixel buffers are never cleared
// only to be overwritten, and are shared rather than copied where nobody writes to them.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <sys/stat.h>
#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "BmpReader.h"
#include "JpegReader.h"
#include "PixelMemory.h"
#include "platform/Graphics.h"
#include "platform/Jpeg.h"

namespace {

// The largest bitmap we accept has INT32_MAX bytes of pixels, plus its headers.
constexpr std::size_t MaxFileBytes = std::size_t{INT32_MAX} + (std::size_t{1} << 20);

struct TFileCloser {
    void operator()(std::FILE* File) const { std::fclose(File); }
};

#if defined(__linux__)
// Smaller files are read into a buffer, which up to this size gets 2 MB pages (PixelMemory.cpp):
// that was measured faster than mapping them (a 12 MB file: 5 ms against 7 to 13 ms a load).
constexpr std::size_t MappedFileFrom = std::size_t{64} << 20;
#endif

struct TFileBytes {
    // Size bytes read from the file, the rest unset; or, for a large file, the file mapped
    // read-only (its release unmaps it).
    PixelMemory::TBuffer<unsigned char> Data;
    std::size_t Size = 0;
};

// A regular file over 64 MB is mapped; a smaller one is read in one go into a buffer of its
// size, plus one byte to notice a file that grew meanwhile; anything else (a pipe, a device) into
// a buffer that grows as it fills. Buffers are not cleared: only the bytes read are used.
TFileBytes ReadImageFile(const AnsiString& FileName) {
    std::unique_ptr<std::FILE, TFileCloser> File(std::fopen(FileName.c_str(), "rb"));
    if (!File) throw Exception("Cannot open " + FileName + ": " + std::strerror(errno));
    std::size_t Capacity = 65536;
    struct stat Info;
    if (fstat(fileno(File.get()), &Info) == 0 && S_ISREG(Info.st_mode) && Info.st_size >= 0) {
        if (static_cast<std::uint64_t>(Info.st_size) > MaxFileBytes)
            throw Exception("Cannot read " + FileName + ": the file is too large");
        Capacity = static_cast<std::size_t>(Info.st_size) + 1;
    }
    TFileBytes Bytes;
#if defined(__linux__)
    // A large regular file is mapped instead of copied: its pages are the system's cached ones
    // as they are, where a buffer of its size would be fresh memory that the system clears first.
    if (Capacity > MappedFileFrom && S_ISREG(Info.st_mode)) {
        const std::size_t Size = Capacity - 1;
        void* Mapped = mmap(nullptr, Size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fileno(File.get()), 0);
        if (Mapped != MAP_FAILED) {
            Bytes.Data = PixelMemory::TBuffer<unsigned char>(static_cast<unsigned char*>(Mapped),
                                                             PixelMemory::TRelease(Size));
            Bytes.Size = Size;
            return Bytes;
        }
    }
#endif
    Bytes.Data = PixelMemory::Allocate<unsigned char>(Capacity);
    for (;;) {
        if (Bytes.Size == Capacity) {
            PixelMemory::TBuffer<unsigned char> Grown = PixelMemory::Allocate<unsigned char>(2 * Capacity);
            std::memcpy(Grown.get(), Bytes.Data.get(), Bytes.Size);
            Bytes.Data = std::move(Grown);
            Capacity *= 2;
        }
        const std::size_t Wanted = Capacity - Bytes.Size;
        const std::size_t Got = std::fread(Bytes.Data.get() + Bytes.Size, 1, Wanted, File.get());
        Bytes.Size += Got;
        // fread stops short only at the end of the file or on an error.
        if (Got < Wanted || Bytes.Size > MaxFileBytes) break;
    }
    // A directory opens on some systems and fails only when read.
    if (std::ferror(File.get()) != 0) {
        const int Error = errno;
        throw Exception("Cannot read " + FileName + ": " + std::strerror(Error));
    }
    if (Bytes.Size > MaxFileBytes) throw Exception("Cannot read " + FileName + ": the file is too large");
    return Bytes;
}

// Reads the file and decodes it with one of the readers (BmpReader::Decode, JpegReader::Decode);
// what the reader throws comes back naming the file. The file's bytes are freed on return, before
// the caller keeps the pixels.
using TDecoder = void (*)(const unsigned char*, std::size_t, int&, int&,
                          PixelMemory::TBuffer<std::uint32_t>&);
void DecodeImageFile(const AnsiString& FileName, TDecoder Decode, int& Width, int& Height,
                     PixelMemory::TBuffer<std::uint32_t>& Pixels) {
    const TFileBytes Bytes = ReadImageFile(FileName);
    try {
        Decode(Bytes.Data.get(), Bytes.Size, Width, Height, Pixels);
    } catch (const Exception& E) {
        throw Exception("Cannot load " + FileName + ": " + E.Message);
    }
}

void CheckSize(std::int64_t Width, std::int64_t Height) {
    if (Width < 0 || Height < 0 || Width * Height > INT32_MAX / 4)
        throw Exception("Invalid bitmap size " + std::to_string(Width) + " x " + std::to_string(Height));
}

using TPixelBuffer = std::shared_ptr<std::uint32_t[]>;

// Not cleared: for buffers whose every pixel is written at once.
TPixelBuffer NewPixels(std::size_t Count) {
    return TPixelBuffer(PixelMemory::Allocate<std::uint32_t>(Count));
}
TPixelBuffer NewBlackPixels(std::size_t Count) {
    PixelMemory::TBuffer<std::uint32_t> Pixels = PixelMemory::Allocate<std::uint32_t>(Count);
    std::fill(Pixels.get(), Pixels.get() + Count, std::uint32_t{0});
    return TPixelBuffer(std::move(Pixels));
}

}  // namespace

// ---------------------------------------------------------------------------------------------

struct TBitmap::TImpl {
    explicit TImpl(TBitmap* Self) : Canvas(Self) {}
    int Width = 0;
    int Height = 0;
    TPixelFormat Format = pfDevice;
    // Width * Height values, row 0 the top row. Null while the bitmap is all black and nothing
    // has looked at its pixels yet: sizing an empty bitmap allocates nothing, and drawing a
    // whole image of the same size onto it keeps the image's own buffer (see
    // TGraphic::SharePixels). A shared buffer is copied before it is written (Writable).
    mutable TPixelBuffer Pixels;
    // ScanLine has handed out a writable pointer into Pixels: such a buffer is never shared,
    // since it may be written through that pointer at any time.
    bool Exposed = false;
    TCanvas Canvas;

    std::size_t Count() const { return static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height); }

    const std::uint32_t* Readable() const {
        if (!Pixels && Count() > 0) Pixels = NewBlackPixels(Count());
        return Pixels.get();
    }

    std::uint32_t* Writable() {
        if (!Pixels) {
            if (Count() > 0) Pixels = NewBlackPixels(Count());
        } else if (Pixels.use_count() > 1) {
            TPixelBuffer Copy = NewPixels(Count());
            std::memcpy(Copy.get(), Pixels.get(), Count() * sizeof(std::uint32_t));
            Pixels = std::move(Copy);
        }
        return Pixels.get();
    }

    void Replace(TPixelBuffer NewPixels, int NewWidth, int NewHeight) {
        Pixels = std::move(NewPixels);
        Width = NewWidth;
        Height = NewHeight;
        Exposed = false;
    }

    void Resize(int NewWidth, int NewHeight) {
        CheckSize(NewWidth, NewHeight);
        const int KeptWidth = std::min(Width, NewWidth), KeptHeight = std::min(Height, NewHeight);
        if (!Pixels || KeptWidth == 0 || KeptHeight == 0) {
            // Nothing is kept: every pixel is black, allocated when first needed.
            Replace(nullptr, NewWidth, NewHeight);
            return;
        }
        const std::size_t Row = static_cast<std::size_t>(NewWidth);
        TPixelBuffer Resized = NewPixels(Row * static_cast<std::size_t>(NewHeight));
        std::uint32_t* Out = Resized.get();
        for (int Y = 0; Y < NewHeight; ++Y, Out += Row) {
            std::size_t Kept = 0;
            if (Y < KeptHeight) {
                Kept = static_cast<std::size_t>(KeptWidth);
                std::memcpy(Out, Pixels.get() + static_cast<std::size_t>(Y) * static_cast<std::size_t>(Width),
                            Kept * sizeof(std::uint32_t));
            }
            std::fill(Out + Kept, Out + Row, std::uint32_t{0});
        }
        Replace(std::move(Resized), NewWidth, NewHeight);
    }
};

TBitmap::TBitmap() : FImpl(std::make_unique<TImpl>(this)) {}
TBitmap::~TBitmap() = default;

int TBitmap::GetWidth() const {
    return FImpl->Width;
}
int TBitmap::GetHeight() const {
    return FImpl->Height;
}
void TBitmap::SetWidth(int Value) {
    if (Value != FImpl->Width) FImpl->Resize(Value, FImpl->Height);
}
void TBitmap::SetHeight(int Value) {
    if (Value != FImpl->Height) FImpl->Resize(FImpl->Width, Value);
}

void TBitmap::LoadFromFile(const AnsiString& FileName) {
    int Width = 0, Height = 0;
    PixelMemory::TBuffer<std::uint32_t> Pixels;
    DecodeImageFile(FileName, BmpReader::Decode, Width, Height, Pixels);
    FImpl->Replace(TPixelBuffer(std::move(Pixels)), Width, Height);
}

std::uint32_t TBitmap::PixelRGB(int X, int Y) const {
    if (X < 0 || X >= FImpl->Width || Y < 0 || Y >= FImpl->Height || !FImpl->Pixels) return 0;
    return FImpl->Pixels[static_cast<std::size_t>(Y) * static_cast<std::size_t>(FImpl->Width) +
                         static_cast<std::size_t>(X)];
}

const std::uint32_t* TBitmap::RowRGB(int Y) const {
    return FImpl->Readable() + static_cast<std::size_t>(Y) * static_cast<std::size_t>(FImpl->Width);
}

bool TBitmap::SharePixels(std::shared_ptr<std::uint32_t[]>& Pixels) const {
    if (FImpl->Exposed) return false;
    Pixels = FImpl->Pixels;
    return true;
}

TPixelFormat TBitmap::GetPixelFormat() const {
    return FImpl->Format;
}
// The pixels are 32-bit in every format, so a change of format converts nothing.
void TBitmap::SetPixelFormat(TPixelFormat Value) {
    FImpl->Format = Value;
}
TCanvas* TBitmap::GetCanvas() {
    return &FImpl->Canvas;
}

void* TBitmap::ScanLine(int Row) {
    if (FImpl->Format != pf32bit) throw Exception("Scan lines are offered for pf32bit bitmaps only");
    if (Row < 0 || Row >= FImpl->Height) throw Exception("Scan line index out of range");
    std::uint32_t* Pixels = FImpl->Writable();
    FImpl->Exposed = true;
    return Pixels + static_cast<std::size_t>(Row) * static_cast<std::size_t>(FImpl->Width);
}

// ---------------------------------------------------------------------------------------------

void TCanvas::Draw(int X, int Y, TGraphic* Graphic) {
    if (!Graphic) return;
    // Every pixel onto itself.
    if (Graphic == FTarget && X == 0 && Y == 0) return;
    const std::int64_t SourceWidth = Graphic->GetWidth(), SourceHeight = Graphic->GetHeight();
    const std::int64_t TargetWidth = FTarget->GetWidth(), TargetHeight = FTarget->GetHeight();
    const std::int64_t Left = std::max<std::int64_t>(0, X),
                       Right = std::min<std::int64_t>(TargetWidth, X + SourceWidth);
    const std::int64_t Top = std::max<std::int64_t>(0, Y),
                       Bottom = std::min<std::int64_t>(TargetHeight, Y + SourceHeight);
    if (Left >= Right || Top >= Bottom) return;
    TBitmap::TImpl& Impl = *FTarget->FImpl;
    const bool Whole = X == 0 && Y == 0 && SourceWidth == TargetWidth && SourceHeight == TargetHeight;
    if (Whole && !Impl.Pixels) {
        // A bitmap that holds nothing yet, covered completely: it keeps the image's buffer
        // when the image allows, and is otherwise filled row by row without being cleared.
        TPixelBuffer Shared;
        if (Graphic->SharePixels(Shared)) {
            Impl.Replace(std::move(Shared), Impl.Width, Impl.Height);
            return;
        }
        TPixelBuffer Fresh = NewPixels(Impl.Count());
        const std::size_t Row = static_cast<std::size_t>(TargetWidth);
        for (std::int64_t TY = 0; TY < TargetHeight; ++TY)
            std::memcpy(Fresh.get() + static_cast<std::size_t>(TY) * Row,
                        Graphic->RowRGB(static_cast<int>(TY)), Row * sizeof(std::uint32_t));
        Impl.Pixels = std::move(Fresh);
        return;
    }
    // A bitmap drawn onto itself at an offset is read from a copy of its pixels.
    PixelMemory::TBuffer<std::uint32_t> Own;
    if (Graphic == FTarget) {
        Own = PixelMemory::Allocate<std::uint32_t>(Impl.Count());
        std::memcpy(Own.get(), Impl.Readable(), Impl.Count() * sizeof(std::uint32_t));
    } else {
        // The image's own pixels are made ready before the target is touched.
        Graphic->RowRGB(static_cast<int>(Top - Y));
    }
    // Row by row from the raw pixels: both sides keep 0x00RRGGBB values.
    std::uint32_t* Target = Impl.Writable();
    for (std::int64_t TY = Top; TY < Bottom; ++TY) {
        const std::uint32_t* Source =
            (Own ? Own.get() + (TY - Y) * SourceWidth : Graphic->RowRGB(static_cast<int>(TY - Y))) +
            (Left - X);
        std::memcpy(Target + TY * TargetWidth + Left, Source,
                    static_cast<std::size_t>(Right - Left) * sizeof(std::uint32_t));
    }
}

// ---------------------------------------------------------------------------------------------

struct TJPEGImage::TImpl {
    int Width = 0;
    int Height = 0;
    TPixelBuffer Pixels;  // never written once loaded, so it can be shared with bitmaps
};

TJPEGImage::TJPEGImage() : FImpl(std::make_unique<TImpl>()) {}
TJPEGImage::~TJPEGImage() = default;

int TJPEGImage::GetWidth() const {
    return FImpl->Width;
}
int TJPEGImage::GetHeight() const {
    return FImpl->Height;
}
void TJPEGImage::SetWidth(int) {
    throw Exception("A JPEG image cannot be resized");
}
void TJPEGImage::SetHeight(int) {
    throw Exception("A JPEG image cannot be resized");
}

void TJPEGImage::LoadFromFile(const AnsiString& FileName) {
    int Width = 0, Height = 0;
    PixelMemory::TBuffer<std::uint32_t> Pixels;
    DecodeImageFile(FileName, JpegReader::Decode, Width, Height, Pixels);
    FImpl->Pixels = TPixelBuffer(std::move(Pixels));
    FImpl->Width = Width;
    FImpl->Height = Height;
}

std::uint32_t TJPEGImage::PixelRGB(int X, int Y) const {
    if (X < 0 || X >= FImpl->Width || Y < 0 || Y >= FImpl->Height) return 0;
    return FImpl->Pixels[static_cast<std::size_t>(Y) * static_cast<std::size_t>(FImpl->Width) +
                         static_cast<std::size_t>(X)];
}

const std::uint32_t* TJPEGImage::RowRGB(int Y) const {
    return FImpl->Pixels.get() + static_cast<std::size_t>(Y) * static_cast<std::size_t>(FImpl->Width);
}

bool TJPEGImage::SharePixels(std::shared_ptr<std::uint32_t[]>& Pixels) const {
    Pixels = FImpl->Pixels;
    return true;
}
