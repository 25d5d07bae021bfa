// The Windows and OS/2 bitmap file reader behind TBitmap::LoadFromFile. Reads what paint
// programs and the common libraries write: 1, 2, 4, 8, 16, 24 and 32 bits a pixel,
// uncompressed, RLE8, RLE4 and bit-field layouts, with info headers from the OS/2 1.x one to the
// version 5 one. It does not read embedded JPEG or PNG data, OS/2 Huffman or RLE24 data, 64-bit
// files or bitmap arrays ('BA'); colour profiles and alpha are ignored.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ImageSource.h"
#include "PixelMemory.h"

inline namespace KadrantInternal {
namespace BmpReader {

// Decodes a file as it is read: the headers and the palette first, then the pixel rows, a few
// at a time, straight into the result (uncompressed files are never held whole; run-length data
// is). Otherwise as Decode below.
void Decode(TImageSource& File, int& Width, int& Height, PixelMemory::TBuffer<std::uint32_t>& Pixels);

// Decodes a whole file held in memory. On success Pixels holds Width x Height values
// 0x00RRGGBB, row 0 the top row, every one of them written from the file's data (the buffer is
// allocated without being cleared first, and each pixel is stored exactly once).
// Throws an Exception saying what is wrong with the data; Pixels is then left as it was.
void Decode(const unsigned char* Data, std::size_t Size, int& Width, int& Height,
            PixelMemory::TBuffer<std::uint32_t>& Pixels);

}  // namespace BmpReader
}  // namespace KadrantInternal
