// The image classes: bitmaps kept as 32-bit pixels, JPEG images, and the canvas that copies
// one onto the other. Files are read with the C library, under the name exactly as given
// (UTF-8; on Windows through the wide API, core/SystemText.h), as the readers ask for their
// bytes (a pipe or a device whole); decoding is left to BmpReader and JpegReader. Large pixel
// buffers are never cleared only to be overwritten, and are shared rather than copied where
// nobody writes to them.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include <sys/stat.h>

#include "BmpReader.h"
#include "ImageSource.h"
#include "JpegReader.h"
#include "PixelMemory.h"
#include "SystemText.h"
#include "platform/Graphics.h"
#include "platform/Jpeg.h"

namespace {

// The largest bitmap we accept has INT32_MAX bytes of pixels, plus its headers.
constexpr std::size_t MaxFileBytes = std::size_t{INT32_MAX} + (std::size_t{1} << 20);

struct TFileCloser {
    void operator()(std::FILE* File) const { std::fclose(File); }
};

EInvalidGraphic TooLargeFile(const AnsiString& FileName) {
    return EInvalidGraphic(TImageFault::TooLarge, "", "the file is too large",
                           "Cannot read " + FileName + ": the file is too large");
}

struct TFileBytes {
    PixelMemory::TBuffer<unsigned char> Data;  // Size bytes read from the file, the rest unset
    std::size_t Size = 0;
};

[[noreturn]] void CannotRead(const AnsiString& FileName) {
    const std::string Why = std::strerror(errno);
    throw EInvalidGraphic(TImageFault::Unreadable, "", Why, "Cannot read " + FileName + ": " + Why);
}

// An image file opened for reading; for a regular file its size is known (from fstat).
struct TOpenFile {
    std::unique_ptr<std::FILE, TFileCloser> File;
    bool Regular = false;
    std::size_t Size = 0;  // a regular file's size
};

TOpenFile OpenImageFile(const AnsiString& FileName) {
    TOpenFile Open;
    Open.File.reset(Core::OpenFile(FileName.str(), "rb"));
    if (!Open.File) {
        const std::string Why = std::strerror(errno);
        throw EInvalidGraphic(TImageFault::Unreadable, "", Why, "Cannot open " + FileName + ": " + Why);
    }
#ifdef _WIN32
    // Windows' struct stat holds a 32-bit size, which a file over 2 GiB does not fit.
    struct _stat64 Info;
    const bool Known = _fstat64(_fileno(Open.File.get()), &Info) == 0;
#else
    struct stat Info;
    const bool Known = fstat(fileno(Open.File.get()), &Info) == 0;
#endif
    if (Known && S_ISREG(Info.st_mode) && Info.st_size >= 0) {
        if (static_cast<std::uint64_t>(Info.st_size) > MaxFileBytes) throw TooLargeFile(FileName);
        Open.Regular = true;
        Open.Size = static_cast<std::size_t>(Info.st_size);
    }
    return Open;
}

// A regular file is read in one go into a buffer of its size, plus one byte to notice a file
// that grew meanwhile; anything else (a pipe, a device) into a buffer that grows as it fills.
// Buffers are not cleared: only the bytes read are used.
TFileBytes ReadImageFile(const AnsiString& FileName, TOpenFile& Open) {
    std::FILE* File = Open.File.get();
    std::size_t Capacity = Open.Regular ? Open.Size + 1 : 65536;
    TFileBytes Bytes;
    Bytes.Data = PixelMemory::Allocate<unsigned char>(Capacity);
    for (;;) {
        if (Bytes.Size == Capacity) {
            PixelMemory::TBuffer<unsigned char> Grown = PixelMemory::Allocate<unsigned char>(2 * Capacity);
            std::memcpy(Grown.get(), Bytes.Data.get(), Bytes.Size);
            Bytes.Data = std::move(Grown);
            Capacity *= 2;
        }
        const std::size_t Wanted = Capacity - Bytes.Size;
        const std::size_t Got = std::fread(Bytes.Data.get() + Bytes.Size, 1, Wanted, File);
        Bytes.Size += Got;
        // fread stops short only at the end of the file or on an error.
        if (Got < Wanted || Bytes.Size > MaxFileBytes) break;
    }
    // A directory opens on some systems and fails only when read.
    if (std::ferror(File) != 0) CannotRead(FileName);
    if (Bytes.Size > MaxFileBytes) throw TooLargeFile(FileName);
    return Bytes;
}

// A regular file, read as the reader asks for its bytes. The first bytes are read ahead for the
// signature's check and served from there.
class TFileSource final : public TImageSource {
public:
    TFileSource(const AnsiString& FileName, TOpenFile& Open) : FName(FileName), FOpen(Open) {
        FHeadSize = std::fread(FHead, 1, std::min(sizeof FHead, FOpen.Size), FOpen.File.get());
        if (std::ferror(FOpen.File.get()) != 0) CannotRead(FName);
    }
    const unsigned char* Head() const { return FHead; }
    std::size_t HeadSize() const { return FHeadSize; }
    std::size_t Size() const override { return FOpen.Size; }
    std::size_t Read(unsigned char* To, std::size_t Count) override {
        std::size_t Got = 0;
        if (FAt < FHeadSize) {
            Got = std::min(Count, FHeadSize - FAt);
            std::memcpy(To, FHead + FAt, Got);
            FAt += Got;
        }
        if (Got < Count) {
            const std::size_t Rest = std::fread(To + Got, 1, Count - Got, FOpen.File.get());
            if (std::ferror(FOpen.File.get()) != 0) CannotRead(FName);
            Got += Rest;
        }
        return Got;
    }

private:
    const AnsiString& FName;
    TOpenFile& FOpen;
    unsigned char FHead[16];
    std::size_t FHeadSize = 0;
    std::size_t FAt = 0;
};

// What a file's first bytes say it holds, for a file that is not of the reader's format.
AnsiString FormatOfData(const unsigned char* Data, std::size_t Size) {
    const auto Starts = [&](std::string_view Signature) {
        return Size >= Signature.size() && std::memcmp(Data, Signature.data(), Signature.size()) == 0;
    };
    if (Starts("\x89PNG\r\n\x1a\n")) return "PNG";
    if (Starts("\xFF\xD8\xFF")) return "JPEG";
    if (Starts("BM")) return "bitmap";
    if (Starts("GIF87a") || Starts("GIF89a")) return "GIF";
    if (Starts(std::string_view("II*\0", 4)) || Starts(std::string_view("MM\0*", 4))) return "TIFF";
    if (Size >= 12 && Starts("RIFF") && std::memcmp(Data + 8, "WEBP", 4) == 0) return "WebP";
    return "";
}

// Refuses a file whose first bytes are not the reader's signature, as data of another kind.
// Files too short for a signature are the decoders' to refuse, as cut off.
void CheckSignature(const AnsiString& FileName, const unsigned char* Data, std::size_t Size,
                    std::string_view Signature, const char* Format) {
    if (Size >= Signature.size() && std::memcmp(Data, Signature.data(), Signature.size()) != 0) {
        const AnsiString Found = FormatOfData(Data, Size);
        const std::string Why =
            Found.IsEmpty() ? std::string("not ") + Format + " data" : Found.str() + " data, not " + Format;
        throw EInvalidGraphic(TImageFault::NotThisFormat, Found, Why, "Cannot load " + FileName + ": " + Why);
    }
}

// Runs Decode, one of the readers (BmpReader::Decode, JpegReader::Decode); what the reader
// throws comes back naming the file.
template <typename TDecode>
void DecodeNaming(const AnsiString& FileName, TDecode Decode) {
    try {
        Decode();
    } catch (const EInvalidGraphic& E) {
        // A file that could not be read while it was decoded names itself already.
        if (E.Fault == TImageFault::Unreadable) throw;
        throw EInvalidGraphic(E.Fault, E.Found, E.Detail, "Cannot load " + FileName + ": " + E.Message);
    } catch (const Exception& E) {
        // The decoders' messages begin with the format ("bitmap: ", "JPEG: ").
        std::string Why = E.Message.str();
        if (const std::size_t Colon = Why.find(": "); Colon != std::string::npos && Colon < 8)
            Why.erase(0, Colon + 2);
        throw EInvalidGraphic(TImageFault::Damaged, "", Why, "Cannot load " + FileName + ": " + E.Message);
    } catch (const std::bad_alloc&) {
        throw EInvalidGraphic(TImageFault::TooLarge, "", "no memory for its pixels",
                              "Cannot load " + FileName + ": no memory for its pixels");
    }
}

// Opens the file and decodes it with one of the readers (BmpReader::Decode, JpegReader::Decode):
// a regular file as it is read, without a copy of the whole file; anything else (a pipe, a
// device) from memory, read whole first and freed on return, before the caller keeps the pixels.
using TFileDecoder = void (*)(TImageSource&, int&, int&, PixelMemory::TBuffer<std::uint32_t>&);
using TMemoryDecoder = void (*)(const unsigned char*, std::size_t, int&, int&,
                                PixelMemory::TBuffer<std::uint32_t>&);
void DecodeImageFile(const AnsiString& FileName, TFileDecoder DecodeFile, TMemoryDecoder DecodeMemory,
                     std::string_view Signature, const char* Format, int& Width, int& Height,
                     PixelMemory::TBuffer<std::uint32_t>& Pixels) {
    TOpenFile Open = OpenImageFile(FileName);
    if (Open.Regular) {
        TFileSource File(FileName, Open);
        CheckSignature(FileName, File.Head(), File.HeadSize(), Signature, Format);
        DecodeNaming(FileName, [&] { DecodeFile(File, Width, Height, Pixels); });
        return;
    }
    const TFileBytes Bytes = ReadImageFile(FileName, Open);
    CheckSignature(FileName, Bytes.Data.get(), Bytes.Size, Signature, Format);
    DecodeNaming(FileName, [&] { DecodeMemory(Bytes.Data.get(), Bytes.Size, Width, Height, Pixels); });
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
    DecodeImageFile(FileName, BmpReader::Decode, BmpReader::Decode, "BM", "bitmap", Width, Height, Pixels);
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
    DecodeImageFile(FileName, JpegReader::Decode, JpegReader::Decode, "\xFF\xD8", "JPEG", Width, Height,
                    Pixels);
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
