// JPEG images, decoded at full size into 8-bit colour (see core/JpegReader.h).
#pragma once

#include <memory>

#include "platform/Graphics.h"

class TJPEGImage : public TGraphic {
public:
    TJPEGImage();
    ~TJPEGImage() override;
    TJPEGImage(const TJPEGImage&) = delete;
    TJPEGImage& operator=(const TJPEGImage&) = delete;

    int GetWidth() const override;
    int GetHeight() const override;
    // A JPEG image is not resized: these throw an Exception.
    void SetWidth(int Value) override;
    void SetHeight(int Value) override;
    void LoadFromFile(const AnsiString& FileName) override;
    std::uint32_t PixelRGB(int X, int Y) const override;
    const std::uint32_t* RowRGB(int Y) const override;

protected:
    bool SharePixels(std::shared_ptr<std::uint32_t[]>& Pixels) const override;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};
