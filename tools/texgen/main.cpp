// Draws the demo's three cube textures and writes them as uncompressed 24-bit BMP files,
// tekstura1.bmp, tekstura2.bmp and tekstura3.bmp, into the folder given:
//   kadrant_texgen <output folder>
//
// Each is 256 x 256 with a pattern and colour of its own (bricks, wood rings, tiles) and the
// same marks, which show which way is up and whether the image is mirrored, to a person and to
// a test alike:
//   - a green bar along the whole top edge, rows 0 to 27;
//   - a magenta square in the top-left corner, below the bar (columns 16 to 79, rows 40 to 103);
//   - the texture's number, a large white digit with a black outline, in the middle.
// Nothing else in the images is green or magenta. The files are the same on every run.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "support/BmpWriter.h"

namespace {

constexpr int Size = 256;

struct Rgb {
    std::uint8_t R, G, B;
};

class Image {
public:
    Image() : Pixels(static_cast<std::size_t>(Size * Size)) {}
    Rgb& At(int X, int Y) { return Pixels[static_cast<std::size_t>(Y * Size + X)]; }
    void Fill(int X0, int Y0, int X1, int Y1, Rgb Colour) {
        for (int Y = Y0; Y < Y1; ++Y)
            for (int X = X0; X < X1; ++X) At(X, Y) = Colour;
    }
    // Rows top first, as drawn; the file stores them bottom first.
    bool WriteBmp(const std::string& Path) const {
        static_assert(sizeof(Rgb) == 3, "the pixels are R, G, B bytes without gaps");
        return BmpWriter::WriteFile(
            Path, BmpWriter::Picture24(Size, Size, reinterpret_cast<const unsigned char*>(Pixels.data())));
    }

private:
    std::vector<Rgb> Pixels;
};

// A small, fixed hash for the irregularities of the patterns.
double Noise(int X, int Y, int Seed) {
    std::uint32_t H = static_cast<std::uint32_t>(X) * 374761393u +
                      static_cast<std::uint32_t>(Y) * 668265263u +
                      static_cast<std::uint32_t>(Seed) * 2246822519u;
    H = (H ^ (H >> 13)) * 1274126177u;
    H ^= H >> 16;
    return static_cast<double>(H & 0xFFFF) / 65535.0;
}

std::uint8_t Channel(double V) {
    if (V < 0) V = 0;
    if (V > 255) V = 255;
    return static_cast<std::uint8_t>(std::lround(V));
}

Rgb Mix(Rgb A, Rgb B, double T) {
    return {Channel(A.R + (B.R - A.R) * T), Channel(A.G + (B.G - A.G) * T), Channel(A.B + (B.B - A.B) * T)};
}

Rgb Scale(Rgb A, double F) {
    return {Channel(A.R * F), Channel(A.G * F), Channel(A.B * F)};
}

// Red bricks of 64 x 32 in a running bond, light grey mortar.
void Bricks(Image& Img) {
    const Rgb Mortar{196, 192, 180};
    const Rgb Brick{168, 62, 40};
    for (int Y = 0; Y < Size; ++Y) {
        const int Row = Y / 32;
        const int Shift = Row % 2 ? 32 : 0;
        for (int X = 0; X < Size; ++X) {
            const int Bx = (X + Shift) % 64, By = Y % 32;
            const int Column = (X + Shift) / 64;
            if (Bx < 4 || By < 4) {
                Img.At(X, Y) = Mortar;
            } else {
                const double Shade = 0.85 + 0.2 * Noise(Column, Row, 1) + 0.08 * (Noise(X, Y, 2) - 0.5);
                Img.At(X, Y) = Scale(Brick, Shade);
            }
        }
    }
}

// Brown wood with growth rings about a centre below the image.
void Wood(Image& Img) {
    const Rgb Light{206, 150, 84};
    const Rgb Dark{128, 76, 34};
    for (int Y = 0; Y < Size; ++Y) {
        for (int X = 0; X < Size; ++X) {
            const double Dx = X - 96.0, Dy = (Y - 420.0) * 0.45;
            const double R = std::sqrt(Dx * Dx + Dy * Dy) + 4.0 * std::sin(Y * 0.05);
            const double Ring = 0.5 + 0.5 * std::sin(R * 0.35);
            const double Grain = 0.06 * (Noise(X / 2, Y, 3) - 0.5);
            Img.At(X, Y) = Mix(Light, Dark, Ring * Ring + Grain);
        }
    }
}

// Blue tiles of 32 x 32 in two shades, dark grout.
void Tiles(Image& Img) {
    const Rgb Grout{36, 40, 60};
    const Rgb Deep{40, 78, 176};
    const Rgb Pale{122, 168, 226};
    for (int Y = 0; Y < Size; ++Y) {
        for (int X = 0; X < Size; ++X) {
            const int Tx = X / 32, Ty = Y / 32;
            if (X % 32 < 2 || Y % 32 < 2) {
                Img.At(X, Y) = Grout;
            } else {
                const Rgb Base = (Tx + Ty) % 2 ? Deep : Pale;
                Img.At(X, Y) = Scale(Base, 0.95 + 0.1 * Noise(X, Y, 4));
            }
        }
    }
}

// Digits on a 5 x 7 grid, top row first.
using Glyph = std::array<const char*, 7>;
const Glyph Digits[3] = {
    Glyph{"..#..", ".##..", "#.#..", "..#..", "..#..", "..#..", "#####"},
    Glyph{".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"},
    Glyph{"####.", "....#", "....#", ".###.", "....#", "....#", "####."},
};

// The digit, cells of Cell pixels, white with a black outline of Outline pixels.
void Digit(Image& Img, const Glyph& G, int X0, int Y0, int Cell, int Outline) {
    auto Set = [&G](int Cx, int Cy) {
        return Cx >= 0 && Cx < 5 && Cy >= 0 && Cy < 7 && G[static_cast<std::size_t>(Cy)][Cx] == '#';
    };
    const Rgb Black{0, 0, 0}, White{255, 255, 255};
    for (int Pass = 0; Pass < 2; ++Pass) {
        const int Grow = Pass == 0 ? Outline : 0;
        for (int Cy = 0; Cy < 7; ++Cy)
            for (int Cx = 0; Cx < 5; ++Cx)
                if (Set(Cx, Cy))
                    Img.Fill(X0 + Cx * Cell - Grow, Y0 + Cy * Cell - Grow, X0 + (Cx + 1) * Cell + Grow,
                             Y0 + (Cy + 1) * Cell + Grow, Pass == 0 ? Black : White);
    }
}

void Marks(Image& Img, int Number) {
    Img.Fill(0, 0, Size, 28, Rgb{0, 200, 0});
    Img.Fill(16, 40, 80, 104, Rgb{224, 0, 224});
    Digit(Img, Digits[Number - 1], 98, 72, 18, 4);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kadrant_texgen <output folder>\n");
        return 2;
    }
    const std::string Folder = argv[1];
    void (*const Patterns[3])(Image&) = {Bricks, Wood, Tiles};
    for (int K = 0; K < 3; ++K) {
        Image Img;
        Patterns[K](Img);
        Marks(Img, K + 1);
        const std::string Path = Folder + "/tekstura" + std::to_string(K + 1) + ".bmp";
        if (!Img.WriteBmp(Path)) {
            std::fprintf(stderr, "kadrant_texgen: cannot write %s\n", Path.c_str());
            return 1;
        }
    }
    return 0;
}
