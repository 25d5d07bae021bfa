// The image classes: bitmaps kept as 32-bit pixels, JPEG images, and the canvas that copies
// one onto the other. Files are read whole with the C library, under the name exactly as
// given; decoding is left to BmpReader and JpegReader.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "BmpReader.h"
#include "JpegReader.h"
#include "platform/Graphics.h"
#include "platform/Jpeg.h"

namespace {

// The largest bitmap we accept has INT32_MAX bytes of pixels, plus its headers.
constexpr std::size_t MaxFileBytes = std::size_t{INT32_MAX} + (std::size_t{1} << 20);

std::vector<unsigned char> ReadImageFile(const AnsiString& FileName) {
    std::FILE* File = std::fopen(FileName.c_str(), "rb");
    if (!File) throw Exception("Cannot open " + FileName + ": " + std::strerror(errno));
    std::vector<unsigned char> Data;
    std::size_t Used = 0;
    for (;;) {
        if (Data.size() - Used < 65536) Data.resize(Used + std::max<std::size_t>(65536, Used));
        const std::size_t Got = std::fread(Data.data() + Used, 1, Data.size() - Used, File);
        Used += Got;
        if (Got == 0 || Used > MaxFileBytes) break;
    }
    // A directory opens on some systems and fails only when read.
    const bool Failed = std::ferror(File) != 0;
    const int Error = errno;
    std::fclose(File);
    if (Failed) throw Exception("Cannot read " + FileName + ": " + std::strerror(Error));
    if (Used > MaxFileBytes) throw Exception("Cannot read " + FileName + ": the file is too large");
    Data.resize(Used);
    return Data;
}

void CheckSize(std::int64_t Width, std::int64_t Height) {
    if (Width < 0 || Height < 0 || Width * Height > INT32_MAX / 4)
        throw Exception("Invalid bitmap size " + std::to_string(Width) + " x " + std::to_string(Height));
}

}  // namespace

// ---------------------------------------------------------------------------------------------

struct TBitmap::TImpl {
    explicit TImpl(TBitmap* Self) : Canvas(Self) {}
    int Width = 0;
    int Height = 0;
    TPixelFormat Format = pfDevice;
    std::vector<std::uint32_t> Pixels;  // Width * Height, row 0 the top row
    TCanvas Canvas;

    void Resize(int NewWidth, int NewHeight) {
        CheckSize(NewWidth, NewHeight);
        std::vector<std::uint32_t> Resized(static_cast<std::size_t>(NewWidth) * static_cast<std::size_t>(NewHeight));
        const int KeptWidth = std::min(Width, NewWidth), KeptHeight = std::min(Height, NewHeight);
        for (int Y = 0; Y < KeptHeight; ++Y)
            std::memcpy(&Resized[static_cast<std::size_t>(Y) * static_cast<std::size_t>(NewWidth)],
                        &Pixels[static_cast<std::size_t>(Y) * static_cast<std::size_t>(Width)],
                        static_cast<std::size_t>(KeptWidth) * sizeof(std::uint32_t));
        Pixels = std::move(Resized);
        Width = NewWidth;
        Height = NewHeight;
    }
};

TBitmap::TBitmap() : FImpl(std::make_unique<TImpl>(this)) {}
TBitmap::~TBitmap() = default;

int TBitmap::GetWidth() const { return FImpl->Width; }
int TBitmap::GetHeight() const { return FImpl->Height; }
void TBitmap::SetWidth(int Value) {
    if (Value != FImpl->Width) FImpl->Resize(Value, FImpl->Height);
}
void TBitmap::SetHeight(int Value) {
    if (Value != FImpl->Height) FImpl->Resize(FImpl->Width, Value);
}

void TBitmap::LoadFromFile(const AnsiString& FileName) {
    const std::vector<unsigned char> Data = ReadImageFile(FileName);
    int Width = 0, Height = 0;
    std::vector<std::uint32_t> Pixels;
    try {
        BmpReader::Decode(Data.data(), Data.size(), Width, Height, Pixels);
    } catch (const Exception& E) {
        throw Exception("Cannot load " + FileName + ": " + E.Message);
    }
    FImpl->Pixels = std::move(Pixels);
    FImpl->Width = Width;
    FImpl->Height = Height;
}

std::uint32_t TBitmap::PixelRGB(int X, int Y) const {
    if (X < 0 || X >= FImpl->Width || Y < 0 || Y >= FImpl->Height) return 0;
    return FImpl->Pixels[static_cast<std::size_t>(Y) * static_cast<std::size_t>(FImpl->Width) + static_cast<std::size_t>(X)];
}

const std::uint32_t* TBitmap::RowRGB(int Y) const {
    return FImpl->Pixels.data() + static_cast<std::size_t>(Y) * static_cast<std::size_t>(FImpl->Width);
}

TPixelFormat TBitmap::GetPixelFormat() const { return FImpl->Format; }
// The pixels are 32-bit in every format, so a change of format converts nothing.
void TBitmap::SetPixelFormat(TPixelFormat Value) { FImpl->Format = Value; }
TCanvas* TBitmap::GetCanvas() { return &FImpl->Canvas; }

void* TBitmap::ScanLine(int Row) {
    if (FImpl->Format != pf32bit) throw Exception("Scan lines are offered for pf32bit bitmaps only");
    if (Row < 0 || Row >= FImpl->Height) throw Exception("Scan line index out of range");
    return FImpl->Pixels.data() + static_cast<std::size_t>(Row) * static_cast<std::size_t>(FImpl->Width);
}

// ---------------------------------------------------------------------------------------------

void TCanvas::Draw(int X, int Y, TGraphic* Graphic) {
    if (!Graphic) return;
    const std::int64_t SourceWidth = Graphic->GetWidth(), SourceHeight = Graphic->GetHeight();
    const std::int64_t TargetWidth = FTarget->GetWidth(), TargetHeight = FTarget->GetHeight();
    const std::int64_t Left = std::max<std::int64_t>(0, X), Right = std::min<std::int64_t>(TargetWidth, X + SourceWidth);
    const std::int64_t Top = std::max<std::int64_t>(0, Y), Bottom = std::min<std::int64_t>(TargetHeight, Y + SourceHeight);
    if (Left >= Right || Top >= Bottom) return;
    // Row by row from the raw pixels: both sides keep 0x00RRGGBB values.
    std::uint32_t* Target = FTarget->FImpl->Pixels.data();
    for (std::int64_t TY = Top; TY < Bottom; ++TY) {
        const std::uint32_t* Source = Graphic->RowRGB(static_cast<int>(TY - Y)) + (Left - X);
        std::memcpy(Target + TY * TargetWidth + Left, Source, static_cast<std::size_t>(Right - Left) * sizeof(std::uint32_t));
    }
}

// ---------------------------------------------------------------------------------------------

struct TJPEGImage::TImpl {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;
};

TJPEGImage::TJPEGImage() : FImpl(std::make_unique<TImpl>()) {}
TJPEGImage::~TJPEGImage() = default;

int TJPEGImage::GetWidth() const { return FImpl->Width; }
int TJPEGImage::GetHeight() const { return FImpl->Height; }
void TJPEGImage::SetWidth(int) { throw Exception("A JPEG image cannot be resized"); }
void TJPEGImage::SetHeight(int) { throw Exception("A JPEG image cannot be resized"); }

void TJPEGImage::LoadFromFile(const AnsiString& FileName) {
    const std::vector<unsigned char> Data = ReadImageFile(FileName);
    int Width = 0, Height = 0;
    std::vector<std::uint32_t> Pixels;
    try {
        JpegReader::Decode(Data.data(), Data.size(), Width, Height, Pixels);
    } catch (const Exception& E) {
        throw Exception("Cannot load " + FileName + ": " + E.Message);
    }
    FImpl->Pixels = std::move(Pixels);
    FImpl->Width = Width;
    FImpl->Height = Height;
}

std::uint32_t TJPEGImage::PixelRGB(int X, int Y) const {
    if (X < 0 || X >= FImpl->Width || Y < 0 || Y >= FImpl->Height) return 0;
    return FImpl->Pixels[static_cast<std::size_t>(Y) * static_cast<std::size_t>(FImpl->Width) + static_cast<std::size_t>(X)];
}

const std::uint32_t* TJPEGImage::RowRGB(int Y) const {
    return FImpl->Pixels.data() + static_cast<std::size_t>(Y) * static_cast<std::size_t>(FImpl->Width);
}
