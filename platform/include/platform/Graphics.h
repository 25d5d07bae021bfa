// Colours and images: TColor (0x00BBGGRR), bitmaps with 32-bit scan lines, canvases that draw
// one image onto another at full size. Backend-independent.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Classes.h"
#include "platform/SysUtils.h"

// 0x00BBGGRR; values with the top byte 0xFF name system colours.
using TColor = std::int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clWindowText = static_cast<TColor>(0xFF000008u);
constexpr TColor clBtnFace = static_cast<TColor>(0xFF00000Fu);

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };

class TCanvas;

// Why an image file could not be loaded.
enum class TImageFault {
    Unreadable,     // the file is missing or cannot be read
    NotThisFormat,  // its data is not of the format the reader reads
    Damaged,        // of the reader's format, but broken: the decoder refused it
    TooLarge,       // the file or the image is larger than a bitmap may be
};

// What LoadFromFile throws. Message names the file and the fault; the members tell the same
// to a program that reports it in its own words.
class EInvalidGraphic : public Exception {
public:
    EInvalidGraphic(TImageFault AFault, AnsiString AFound, AnsiString ADetail, AnsiString Msg)
        : Exception(std::move(Msg)), Fault(AFault), Found(std::move(AFound)), Detail(std::move(ADetail)) {}
    TImageFault Fault;
    // For NotThisFormat, what the file's first bytes say it holds: "PNG", "JPEG", "bitmap",
    // "GIF", "TIFF", "WebP"; empty when they match none of these.
    AnsiString Found;
    // The system's or the decoder's own words: "No such file or directory", libjpeg's message.
    AnsiString Detail;
};

// An image: its size and its pixels, row 0 the top row. Images keep every pixel as a 32-bit
// value 0x00RRGGBB (bytes blue, green, red and a fourth one), whatever the file held.
class TGraphic : public TObject {
public:
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual void SetWidth(int Value) = 0;
    virtual void SetHeight(int Value) = 0;
    // Reads the file whose name is passed to the file system as it is; throws an Exception
    // naming the file and the fault when it cannot, and then keeps what it held before.
    virtual void LoadFromFile(const AnsiString& FileName) = 0;
    // Pixel x of row y as 0x00RRGGBB.
    virtual std::uint32_t PixelRGB(int X, int Y) const = 0;
    // Row y, Width values 0x00RRGGBB; what the canvas copies from.
    virtual const std::uint32_t* RowRGB(int Y) const = 0;

    Property<&TGraphic::GetWidth, &TGraphic::SetWidth> Width{this};
    Property<&TGraphic::GetHeight, &TGraphic::SetHeight> Height{this};

protected:
    friend class TCanvas;
    // For a canvas drawing the whole image onto a bitmap of its size that holds nothing yet:
    // true when the bitmap may keep the image's own pixel buffer (Width x Height values, row 0
    // the top row; null for an image that is all black) instead of a copy. The buffer is then
    // shared and never written while it is; whoever writes to it first copies it.
    virtual bool SharePixels(std::shared_ptr<std::uint32_t[]>& Pixels) const {
        (void)Pixels;
        return false;
    }
};

// A bitmap in memory. Whatever PixelFormat says, its pixels are kept in 32 bits, so pf32bit
// scan lines need no conversion; scan lines of the other formats are not offered.
// LoadFromFile reads BMP files of every common kind (see core/BmpReader.h) and nothing else.
class TBitmap : public TGraphic {
public:
    TBitmap();
    ~TBitmap() override;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int GetWidth() const override;
    int GetHeight() const override;
    // Resizing keeps the pixels that stay inside and makes the new ones black; a negative size
    // or one whose width x height x 4 does not fit a 32-bit signed integer throws an Exception.
    void SetWidth(int Value) override;
    void SetHeight(int Value) override;
    void LoadFromFile(const AnsiString& FileName) override;
    std::uint32_t PixelRGB(int X, int Y) const override;
    const std::uint32_t* RowRGB(int Y) const override;

    TPixelFormat GetPixelFormat() const;
    void SetPixelFormat(TPixelFormat Value);
    TCanvas* GetCanvas();
    // The leftmost pixel of row Row, row 0 the top row; with pf32bit four bytes a pixel:
    // blue, green, red and a fourth byte. Throws an Exception for a row outside the bitmap or
    // a pixel format other than pf32bit.
    void* ScanLine(int Row);

    Property<&TBitmap::GetPixelFormat, &TBitmap::SetPixelFormat> PixelFormat{this};
    ReadOnlyProperty<&TBitmap::GetCanvas> Canvas{this};

protected:
    bool SharePixels(std::shared_ptr<std::uint32_t[]>& Pixels) const override;

private:
    friend class TCanvas;  // draws straight into the pixels
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

class TCanvas : public TObject {
public:
    explicit TCanvas(TBitmap* Target) : FTarget(Target) {}
    // Copies the image's pixels at full size, its top-left corner at (X, Y); what falls
    // outside the bitmap is left out.
    void Draw(int X, int Y, TGraphic* Graphic);

private:
    TBitmap* FTarget;
};
