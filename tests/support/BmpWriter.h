// Writes bitmap files: plain 24-bit pictures (the demo's textures, the benchmark's images) and,
// for the loader's tests, files with any header values, palette, masks and pixel data.
// Header-only and standard C++ only, so that a build tool can use it as well.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace BmpWriter {

using TBytes = std::vector<unsigned char>;

inline void Put16(TBytes& B, std::size_t At, unsigned V) {
    B[At] = static_cast<unsigned char>(V);
    B[At + 1] = static_cast<unsigned char>(V >> 8);
}
inline void Put32(TBytes& B, std::size_t At, std::uint32_t V) {
    for (std::size_t I = 0; I < 4; ++I) B[At + I] = static_cast<unsigned char>(V >> (8 * I));
}

// A bitmap file with a 40-byte info header (or the 12-byte OS/2 one, or the first HeaderSize
// bytes of a 40-byte one), an optional palette or masks block, and the pixel data as given
// (rows bottom-up unless Height is negative).
struct TBmp {
    int Width = 1, Height = 1;
    unsigned Bits = 24, Compression = 0, HeaderSize = 40;
    std::uint32_t ColoursUsed = 0;
    std::uint32_t ImageSize = 0;       // 0: not given, as uncompressed files may leave it
    std::uint32_t PixelsPerMetre = 0;  // both directions; 0: not given
    TBytes Extra;                      // palette entries or masks, written after the info header
    TBytes Data;

    TBytes Bytes() const {
        TBytes B(std::max(14 + HeaderSize, 54u));
        B[0] = 'B';
        B[1] = 'M';
        Put32(B, 10, static_cast<std::uint32_t>(14 + HeaderSize + Extra.size()));
        Put32(B, 14, HeaderSize);
        if (HeaderSize == 12) {
            Put16(B, 18, static_cast<unsigned>(Width));
            Put16(B, 20, static_cast<unsigned>(Height));
            Put16(B, 22, 1);
            Put16(B, 24, Bits);
        } else {
            Put32(B, 18, static_cast<std::uint32_t>(Width));
            Put32(B, 22, static_cast<std::uint32_t>(Height));
            Put16(B, 26, 1);
            Put16(B, 28, Bits);
            Put32(B, 30, Compression);
            Put32(B, 34, ImageSize);
            Put32(B, 38, PixelsPerMetre);
            Put32(B, 42, PixelsPerMetre);
            Put32(B, 46, ColoursUsed);
        }
        B.resize(14 + HeaderSize);
        B.insert(B.end(), Extra.begin(), Extra.end());
        B.insert(B.end(), Data.begin(), Data.end());
        Put32(B, 2, static_cast<std::uint32_t>(B.size()));
        return B;
    }
};

// 24-bit pixel data: R, G, B bytes per pixel given top row first become rows of B, G, R
// bottom row first, each padded to four bytes.
inline TBytes Rows24(int Width, int Height, const unsigned char* RgbTopFirst) {
    const std::size_t RowBytes = (static_cast<std::size_t>(Width) * 3 + 3) / 4 * 4;
    TBytes Data(RowBytes * static_cast<std::size_t>(Height), 0);
    for (int Y = 0; Y < Height; ++Y) {
        const unsigned char* From =
            RgbTopFirst + static_cast<std::size_t>(Y) * static_cast<std::size_t>(Width) * 3;
        unsigned char* To = Data.data() + static_cast<std::size_t>(Height - 1 - Y) * RowBytes;
        for (int X = 0; X < Width; ++X, From += 3, To += 3) {
            To[0] = From[2];
            To[1] = From[1];
            To[2] = From[0];
        }
    }
    return Data;
}

// A plain uncompressed 24-bit file, rows stored bottom-up, 72 dpi.
inline TBytes Picture24(int Width, int Height, const unsigned char* RgbTopFirst) {
    TBmp B;
    B.Width = Width;
    B.Height = Height;
    B.Data = Rows24(Width, Height, RgbTopFirst);
    B.ImageSize = static_cast<std::uint32_t>(B.Data.size());
    B.PixelsPerMetre = 2835;
    return B.Bytes();
}

inline bool WriteFile(const std::string& Path, const TBytes& Bytes) {
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    Out.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
    return static_cast<bool>(Out);
}

}  // namespace BmpWriter
