// The JPEG reader behind TJPEGImage::LoadFromFile: libjpeg-turbo's libjpeg API, at full size,
// with the library's default (accurate integer) inverse transform and fancy upsampling.
// Grayscale comes out gray; CMYK and YCCK files (as Adobe writes them, inverted) are turned into
// colour as red = c * k / 255 and so on. 12-bit, 16-bit and lossless files are not read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ImageSource.h"
#include "PixelMemory.h"

inline namespace KadrantInternal {
namespace JpegReader {

// Decodes a whole file held in memory. On success Pixels holds Width x Height values
// 0x00RRGGBB, row 0 the top row. Throws an Exception with libjpeg's message when the data is
// broken, including data that libjpeg would only warn about where it would fill in pixels
// (corrupt or cut-off entropy data); faults that leave the picture whole (stray bytes before a
// marker, a missing end marker after the last scan) are read past (JpegReader.cpp says which).
// On a failure Pixels is left as it was. Each row is decoded straight into the buffer, which is
// not cleared first: a decoding that succeeds has written every pixel.
void Decode(const unsigned char* Data, std::size_t Size, int& Width, int& Height,
            PixelMemory::TBuffer<std::uint32_t>& Pixels);

// The same, for a file read as it is decoded, up to 1 MB at a time. What the source throws comes
// back unchanged, once libjpeg's state is gone.
void Decode(TImageSource& File, int& Width, int& Height, PixelMemory::TBuffer<std::uint32_t>& Pixels);

}  // namespace JpegReader
}  // namespace KadrantInternal
