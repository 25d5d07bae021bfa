// Saves what the X server shows of a window as a PNG file, for the run and screenshot scripts on
// machines without an image toolkit:
//   kadrant_xshot <window id> <file.png> [--frame]
// The window's client area as it is on the screen (read from the root window, so whatever
// covers it is in the picture too); with --frame, the window manager's frame around it as well
// (_NET_FRAME_EXTENTS). The PNG is 8-bit RGB, its image data in stored (uncompressed) deflate
// blocks: no compression library is needed, and the files stay exact.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using TBytes = std::vector<std::uint8_t>;

std::uint32_t Crc32(const std::uint8_t* Data, std::size_t Size, std::uint32_t Crc = 0) {
    static std::uint32_t Table[256];
    static bool Made = false;
    if (!Made) {
        for (std::uint32_t N = 0; N < 256; ++N) {
            std::uint32_t C = N;
            for (int K = 0; K < 8; ++K) C = (C & 1) ? 0xEDB88320u ^ (C >> 1) : C >> 1;
            Table[N] = C;
        }
        Made = true;
    }
    Crc = ~Crc;
    for (std::size_t I = 0; I < Size; ++I) Crc = Table[(Crc ^ Data[I]) & 0xFF] ^ (Crc >> 8);
    return ~Crc;
}

void Put32(TBytes& Out, std::uint32_t V) {
    for (int Shift = 24; Shift >= 0; Shift -= 8) Out.push_back(static_cast<std::uint8_t>(V >> Shift));
}

void Chunk(TBytes& Out, const char* Type, const TBytes& Data) {
    Put32(Out, static_cast<std::uint32_t>(Data.size()));
    TBytes Body(Type, Type + 4);
    Body.insert(Body.end(), Data.begin(), Data.end());
    Out.insert(Out.end(), Body.begin(), Body.end());
    Put32(Out, Crc32(Body.data(), Body.size()));
}

// Rows of R, G, B bytes, top first.
TBytes Png(int Width, int Height, const TBytes& Rgb) {
    TBytes Raw;  // each row behind its filter byte 0 (none)
    Raw.reserve(static_cast<std::size_t>(Height) * (Width * 3 + 1));
    for (int Y = 0; Y < Height; ++Y) {
        Raw.push_back(0);
        const auto* Row = Rgb.data() + static_cast<std::size_t>(Y) * Width * 3;
        Raw.insert(Raw.end(), Row, Row + static_cast<std::size_t>(Width) * 3);
    }
    TBytes Z = {0x78, 0x01};  // zlib header: deflate, 32 kB window, no dictionary
    std::uint32_t A = 1, B = 0;
    for (std::uint8_t V : Raw) {
        A = (A + V) % 65521;
        B = (B + A) % 65521;
    }
    for (std::size_t At = 0; At < Raw.size() || Raw.empty(); At += 65535) {
        const std::size_t Length = std::min<std::size_t>(65535, Raw.size() - At);
        const bool Last = At + Length >= Raw.size();
        Z.push_back(Last ? 1 : 0);
        Z.push_back(static_cast<std::uint8_t>(Length));
        Z.push_back(static_cast<std::uint8_t>(Length >> 8));
        Z.push_back(static_cast<std::uint8_t>(~Length));
        Z.push_back(static_cast<std::uint8_t>(~Length >> 8));
        Z.insert(Z.end(), Raw.begin() + static_cast<std::ptrdiff_t>(At),
                 Raw.begin() + static_cast<std::ptrdiff_t>(At + Length));
        if (Last) break;
    }
    Put32(Z, B << 16 | A);

    TBytes Out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    TBytes Header;
    Put32(Header, static_cast<std::uint32_t>(Width));
    Put32(Header, static_cast<std::uint32_t>(Height));
    Header.insert(Header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter choice, no interlace
    Chunk(Out, "IHDR", Header);
    Chunk(Out, "IDAT", Z);
    Chunk(Out, "IEND", {});
    return Out;
}

// _NET_FRAME_EXTENTS: left, right, top, bottom; all 0 without a window manager.
void FrameExtents(Display* X, Window W, long Extents[4]) {
    Extents[0] = Extents[1] = Extents[2] = Extents[3] = 0;
    Atom Type = None;
    int Format = 0;
    unsigned long Count = 0, After = 0;
    unsigned char* Data = nullptr;
    if (XGetWindowProperty(X, W, XInternAtom(X, "_NET_FRAME_EXTENTS", False), 0, 4, False, XA_CARDINAL, &Type,
                           &Format, &Count, &After, &Data) == Success &&
        Data && Format == 32 && Count == 4)
        for (int I = 0; I < 4; ++I) Extents[I] = reinterpret_cast<long*>(Data)[I];
    if (Data) XFree(Data);
}

int Fail(const std::string& Why) {
    std::fprintf(stderr, "kadrant_xshot: %s\n", Why.c_str());
    return 1;
}

}  // namespace

int main(int Argc, char** Argv) {
    if (Argc < 3 || (Argc == 4 && std::strcmp(Argv[3], "--frame") != 0) || Argc > 4)
        return Fail("usage: kadrant_xshot <window id> <file.png> [--frame]");
    const bool WithFrame = Argc == 4;
    char* End = nullptr;
    const Window W = std::strtoul(Argv[1], &End, 0);
    if (!End || *End || W == 0) return Fail(std::string("not a window id: ") + Argv[1]);

    Display* X = XOpenDisplay(nullptr);
    if (!X) return Fail("cannot open the display");
    XWindowAttributes Attributes{};
    if (!XGetWindowAttributes(X, W, &Attributes)) return Fail(std::string("no window ") + Argv[1]);
    const Window Root = Attributes.root;
    int Left = 0, Top = 0;
    Window Child = None;
    XTranslateCoordinates(X, W, Root, 0, 0, &Left, &Top, &Child);
    int Width = Attributes.width, Height = Attributes.height;
    if (WithFrame) {
        long E[4];
        FrameExtents(X, W, E);
        Left -= static_cast<int>(E[0]);
        Top -= static_cast<int>(E[2]);
        Width += static_cast<int>(E[0] + E[1]);
        Height += static_cast<int>(E[2] + E[3]);
    }
    // What lies off the screen cannot be read.
    XWindowAttributes Screen{};
    XGetWindowAttributes(X, Root, &Screen);
    if (Left < 0) Width += Left, Left = 0;
    if (Top < 0) Height += Top, Top = 0;
    if (Left + Width > Screen.width) Width = Screen.width - Left;
    if (Top + Height > Screen.height) Height = Screen.height - Top;
    if (Width <= 0 || Height <= 0) return Fail("the window is not on the screen");

    XImage* Image = XGetImage(X, Root, Left, Top, static_cast<unsigned>(Width), static_cast<unsigned>(Height),
                              AllPlanes, ZPixmap);
    if (!Image) return Fail("the X server gave no image");
    TBytes Rgb(static_cast<std::size_t>(Width) * Height * 3);
    auto Shift = [](unsigned long Mask) {
        int S = 0;
        while (Mask && !(Mask & 1)) Mask >>= 1, ++S;
        return S;
    };
    const int R = Shift(Image->red_mask), G = Shift(Image->green_mask), B = Shift(Image->blue_mask);
    for (int Y = 0; Y < Height; ++Y)
        for (int Xp = 0; Xp < Width; ++Xp) {
            const unsigned long P = XGetPixel(Image, Xp, Y);
            std::uint8_t* Out = &Rgb[(static_cast<std::size_t>(Y) * Width + Xp) * 3];
            Out[0] = static_cast<std::uint8_t>((P & Image->red_mask) >> R);
            Out[1] = static_cast<std::uint8_t>((P & Image->green_mask) >> G);
            Out[2] = static_cast<std::uint8_t>((P & Image->blue_mask) >> B);
        }
    XDestroyImage(Image);
    XCloseDisplay(X);

    const TBytes File = Png(Width, Height, Rgb);
    std::ofstream Out(Argv[2], std::ios::binary | std::ios::trunc);
    Out.write(reinterpret_cast<const char*>(File.data()), static_cast<std::streamsize>(File.size()));
    if (!Out) return Fail(std::string("cannot write ") + Argv[2]);
    std::printf("%s: %d x %d at %d,%d\n", Argv[2], Width, Height, Left, Top);
    return 0;
}
