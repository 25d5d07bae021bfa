// A picture read back for a test, from the X server or from OpenGL: R, G, B bytes per pixel,
// row 0 the top row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace KadrantTest {

struct TRgb {
    int R = 0, G = 0, B = 0;
};

struct TImage {
    int Width = 0, Height = 0;
    std::vector<std::uint8_t> Data;  // R, G, B per pixel, rows top first

    TRgb At(int X, int Y) const {
        const std::size_t I =
            (static_cast<std::size_t>(Y) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(X)) * 3;
        return {Data[I], Data[I + 1], Data[I + 2]};
    }
    bool Inside(int X, int Y) const { return X >= 0 && Y >= 0 && X < Width && Y < Height; }
    // How many pixels differ; all of them when the sizes differ.
    int Difference(const TImage& Other) const {
        if (Width != Other.Width || Height != Other.Height) return Width * Height;
        int Count = 0;
        for (std::size_t I = 0; I + 2 < Data.size(); I += 3)
            if (Data[I] != Other.Data[I] || Data[I + 1] != Other.Data[I + 1] ||
                Data[I + 2] != Other.Data[I + 2])
                ++Count;
        return Count;
    }
    double MeanLuminance() const {
        double Sum = 0;
        for (std::size_t I = 0; I + 2 < Data.size(); I += 3)
            Sum += 0.299 * Data[I] + 0.587 * Data[I + 1] + 0.114 * Data[I + 2];
        return Data.empty() ? 0 : Sum / static_cast<double>(Data.size() / 3);
    }
    // As a binary PPM, for a look at a failure.
    bool SavePpm(const std::string& Path) const {
        std::ofstream Out(Path, std::ios::binary);
        Out << "P6\n" << Width << ' ' << Height << "\n255\n";
        Out.write(reinterpret_cast<const char*>(Data.data()), static_cast<std::streamsize>(Data.size()));
        return static_cast<bool>(Out);
    }
    friend bool operator==(const TImage&, const TImage&) = default;
};

}  // namespace KadrantTest
