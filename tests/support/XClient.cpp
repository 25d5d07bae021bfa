/*
 * Drives the X server as an ordinary client: it finds windows, reads their properties, geometry
 * and pixels, and injects pointer, button and key events through XTest. All methods share the
 * display opened by the constructor, which is null when no server answers, so check the connection
 * before using it. Methods that send something end in Sync, so the server has handled the request
 * when they return, but the target program may not have reacted yet. Windows can vanish between
 * two requests; call IgnoreErrors first where that may happen.
 */
#include "support/XClient.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstdint>
#include <cstring>

namespace XClient {

namespace {

// Xlib's default handler ends the process on a protocol error; returning from this one lets the
// failed call report failure to its caller.
int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

// Appends the windows below W, each parent before its own children; W itself is left out. A window
// destroyed during the walk makes XQueryTree fail, and only that branch is skipped.
void Collect(Display* D, Window W, std::vector<TWindow>& Out) {
    Window Root = 0, Parent = 0;
    Window* Children = nullptr;
    unsigned Count = 0;
    if (!XQueryTree(D, W, &Root, &Parent, &Children, &Count)) return;
    for (unsigned I = 0; I < Count; ++I) {
        Out.push_back(Children[I]);
        Collect(D, Children[I], Out);
    }
    if (Children) XFree(Children);
}

}  // namespace

TConnection::TConnection() : FDisplay(XOpenDisplay(nullptr)) {}

TConnection::~TConnection() {
    if (FDisplay) XCloseDisplay(FDisplay);
}

TWindow TConnection::Root() const {
    return DefaultRootWindow(FDisplay);
}

bool TConnection::HasXTest() const {
    int Event = 0, Error = 0, Major = 0, Minor = 0;
    return XTestQueryExtension(FDisplay, &Event, &Error, &Major, &Minor);
}

// Waits for a round trip to the server. False keeps events already queued, so they can still be
// read.
void TConnection::Sync() {
    XSync(FDisplay, False);
}

void TConnection::WatchRoot() {
    XSelectInput(FDisplay, Root(), SubstructureNotifyMask);
    Sync();
}

// The handler belongs to the whole process, so this affects every Xlib connection in it.
void TConnection::IgnoreErrors() {
    XSetErrorHandler(IgnoreError);
}

std::vector<TWindow> TConnection::Windows() {
    std::vector<TWindow> All;
    Collect(FDisplay, Root(), All);
    return All;
}

// A mapped window inside an unmapped parent is not viewable; one merely covered by others is.
bool TConnection::Viewable(TWindow W) {
    XWindowAttributes A;
    return XGetWindowAttributes(FDisplay, W, &A) && A.map_state == IsViewable;
}

// Prefers the UTF-8 title and falls back to WM_NAME when that property is absent. The length 4096
// counts 32-bit units, so at most 16384 bytes are read.
std::string TConnection::Name(TWindow W) {
    Atom Type = 0;
    int Format = 0;
    unsigned long Count = 0, After = 0;
    unsigned char* Data = nullptr;
    std::string Result;
    if (XGetWindowProperty(FDisplay, W, XInternAtom(FDisplay, "_NET_WM_NAME", False), 0, 4096, False,
                           XInternAtom(FDisplay, "UTF8_STRING", False), &Type, &Format, &Count, &After,
                           &Data) == Success &&
        Data) {
        Result.assign(reinterpret_cast<char*>(Data), Count);
        XFree(Data);
        return Result;
    }
    char* Fetched = nullptr;
    if (XFetchName(FDisplay, W, &Fetched) && Fetched) {
        Result = Fetched;
        XFree(Fetched);
    }
    return Result;
}

// Compares WM_NAME only, exactly, and returns the first match in Collect's order, or 0.
TWindow TConnection::FindByCaption(const std::string& Caption) {
    if (!FDisplay) return 0;
    for (TWindow W : Windows()) {
        char* Fetched = nullptr;
        if (XFetchName(FDisplay, W, &Fetched) && Fetched) {
            const bool Match = Caption == Fetched;
            XFree(Fetched);
            if (Match) return W;
        }
    }
    return 0;
}

std::vector<long> TConnection::Cardinals(TWindow W, const char* Property, long MaxCount) {
    Atom Type = 0;
    int Format = 0;
    unsigned long Count = 0, After = 0;
    unsigned char* Data = nullptr;
    std::vector<long> Values;
    if (XGetWindowProperty(FDisplay, W, XInternAtom(FDisplay, Property, False), 0, MaxCount, False,
                           XA_CARDINAL, &Type, &Format, &Count, &After, &Data) != Success)
        return Values;
    // Xlib hands 32-bit items over as longs.
    if (Data && Format == 32)
        Values.assign(reinterpret_cast<long*>(Data), reinterpret_cast<long*>(Data) + Count);
    // Outside the format check, because a property of another format also arrives in an allocated
    // buffer.
    if (Data) XFree(Data);
    return Values;
}

// Requests one item, so a longer property yields its first value.
std::optional<unsigned long> TConnection::Cardinal(TWindow W, const char* Property) {
    const std::vector<long> Values = Cardinals(W, Property, 1);
    if (Values.size() != 1) return std::nullopt;
    return static_cast<unsigned long>(Values[0]);
}

// Translates the client area's own origin, because the attributes' x and y are relative to the
// parent, often a window manager's frame. A client at (5, 24) in a borderless frame at (100, 200)
// gives (105, 224). On failure the outputs stay untouched.
bool TConnection::ClientOnRoot(TWindow W, int& X, int& Y, int& Width, int& Height) {
    XWindowAttributes Attributes{};
    if (!XGetWindowAttributes(FDisplay, W, &Attributes)) return false;
    Window Child = 0;
    XTranslateCoordinates(FDisplay, W, Root(), 0, 0, &X, &Y, &Child);
    Width = Attributes.width;
    Height = Attributes.height;
    return true;
}

bool TConnection::FrameExtents(TWindow W, int& Left, int& Right, int& Top, int& Bottom) {
    const std::vector<long> Values = Cardinals(W, "_NET_FRAME_EXTENTS", 4);
    if (Values.size() != 4) return false;
    Left = static_cast<int>(Values[0]);
    Right = static_cast<int>(Values[1]);
    Top = static_cast<int>(Values[2]);
    Bottom = static_cast<int>(Values[3]);
    return true;
}

void TConnection::DisplaySize(int& Width, int& Height) {
    Width = DisplayWidth(FDisplay, DefaultScreen(FDisplay));
    Height = DisplayHeight(FDisplay, DefaultScreen(FDisplay));
}

unsigned long TConnection::Pixel(TWindow W, int X, int Y) {
    XImage* Image = XGetImage(FDisplay, W, X, Y, 1, 1, AllPlanes, ZPixmap);
    // Cannot be mistaken for a colour, as real results are masked to 24 bits.
    if (!Image) return 0xFFFFFFFFul;
    const unsigned long Value = XGetPixel(Image, 0, 0) & 0xFFFFFFul;
    XDestroyImage(Image);
    return Value;
}

// Reads the root window, so whatever overlaps the rectangle is captured too. An empty or
// unreadable rectangle gives an image of size 0 by 0.
KadrantTest::TImage TConnection::Capture(int RootX, int RootY, int Width, int Height) {
    KadrantTest::TImage Result;
    if (Width <= 0 || Height <= 0) return Result;
    XImage* Image = XGetImage(FDisplay, Root(), RootX, RootY, static_cast<unsigned>(Width),
                              static_cast<unsigned>(Height), AllPlanes, ZPixmap);
    if (!Image) return Result;
    Result.Width = Width;
    Result.Height = Height;
    Result.Data.resize(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height) * 3);
    const bool Fast = Image->bits_per_pixel == 32 && Image->red_mask == 0xFF0000 &&
                      Image->green_mask == 0xFF00 && Image->blue_mask == 0xFF &&
                      Image->byte_order == LSBFirst;
    std::size_t I = 0;
    for (int Row = 0; Row < Height; ++Row) {
        for (int Col = 0; Col < Width; ++Col) {
            unsigned long P = 0;
            if (Fast) {
                std::uint32_t V = 0;
                // Rows may be padded, hence bytes_per_line. On a little-endian host the bytes 33
                // 22 11 00 (hex) load as 0x00112233, giving R 0x11, G 0x22, B 0x33.
                std::memcpy(&V, Image->data + Row * Image->bytes_per_line + Col * 4, 4);
                P = V;
            } else {
                P = XGetPixel(Image, Col, Row);
            }
            Result.Data[I++] = static_cast<std::uint8_t>((P >> 16) & 0xFF);
            Result.Data[I++] = static_cast<std::uint8_t>((P >> 8) & 0xFF);
            Result.Data[I++] = static_cast<std::uint8_t>(P & 0xFF);
        }
    }
    XDestroyImage(Image);
    return Result;
}

void TConnection::MovePointer(int RootX, int RootY) {
    XTestFakeMotionEvent(FDisplay, DefaultScreen(FDisplay), RootX, RootY, CurrentTime);
    Sync();
}

// The button stays down until a second call releases it, which lets a caller move the pointer in
// between to drag.
void TConnection::Button(unsigned Number, bool Down) {
    XTestFakeButtonEvent(FDisplay, Number, Down ? True : False, CurrentTime);
    Sync();
}

void TConnection::Key(TKeySym KeySym, bool Down) {
    XTestFakeKeyEvent(FDisplay, XKeysymToKeycode(FDisplay, KeySym), Down ? True : False, CurrentTime);
    Sync();
}

// Modifiers go down in the given order and come up in reverse: Control, Shift and T give Control
// down, Shift down, T down, T up, Shift up, Control up. Only key codes are sent, so a symbol on a
// shifted level needs Shift among the modifiers.
void TConnection::Tap(TKeySym KeySym, const std::vector<TKeySym>& Modifiers) {
    for (TKeySym M : Modifiers) XTestFakeKeyEvent(FDisplay, XKeysymToKeycode(FDisplay, M), True, CurrentTime);
    const KeyCode Code = XKeysymToKeycode(FDisplay, KeySym);
    XTestFakeKeyEvent(FDisplay, Code, True, CurrentTime);
    XTestFakeKeyEvent(FDisplay, Code, False, CurrentTime);
    for (auto M = Modifiers.rbegin(); M != Modifiers.rend(); ++M)
        XTestFakeKeyEvent(FDisplay, XKeysymToKeycode(FDisplay, *M), False, CurrentTime);
    Sync();
}

TKeySym TConnection::KeySymOf(const char* Name) {
    return XStringToKeysym(Name);
}

// An unknown name gives NoSymbol, and a symbol missing from the keyboard map gives key code 0;
// neither can be typed.
bool TConnection::HasKey(TKeySym KeySym) {
    return KeySym != NoSymbol && XKeysymToKeycode(FDisplay, KeySym) != 0;
}

// A window manager may intercept the request and choose another size, so read the geometry back if
// it matters.
void TConnection::Resize(TWindow W, int Width, int Height) {
    XResizeWindow(FDisplay, W, static_cast<unsigned>(Width), static_cast<unsigned>(Height));
    Sync();
}

void TConnection::MoveResize(TWindow W, int X, int Y, int Width, int Height) {
    XMoveResizeWindow(FDisplay, W, X, Y, static_cast<unsigned>(Width), static_cast<unsigned>(Height));
    Sync();
}

// Zero width and height extend the area to the window's far edges; True makes the server send
// Expose, so the program repaints.
void TConnection::Uncover(TWindow W) {
    XClearArea(FDisplay, W, 0, 0, 0, 0, True);
    Sync();
}

void TConnection::SendDeleteWindow(TWindow W) {
    XEvent E{};
    E.xclient.type = ClientMessage;
    E.xclient.window = W;
    E.xclient.message_type = XInternAtom(FDisplay, "WM_PROTOCOLS", False);
    E.xclient.format = 32;
    E.xclient.data.l[0] = static_cast<long>(XInternAtom(FDisplay, "WM_DELETE_WINDOW", False));
    E.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the message goes to the client that created the window, so no
    // window manager is needed.
    XSendEvent(FDisplay, W, False, NoEventMask, &E);
    Sync();
}

void TConnection::Focus(TWindow W) {
    // The window must be viewable, otherwise the server answers with an error.
    XSetInputFocus(FDisplay, W, RevertToParent, CurrentTime);
    Sync();
}

void TConnection::RequestMaximized(TWindow W, bool On) {
    XEvent E{};
    E.xclient.type = ClientMessage;
    E.xclient.window = W;
    E.xclient.message_type = XInternAtom(FDisplay, "_NET_WM_STATE", False);
    E.xclient.format = 32;
    E.xclient.data.l[0] = On ? 1 : 0;  // _NET_WM_STATE_ADD or _REMOVE
    E.xclient.data.l[1] = static_cast<long>(XInternAtom(FDisplay, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    E.xclient.data.l[2] = static_cast<long>(XInternAtom(FDisplay, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    E.xclient.data.l[3] = 2;  // from a pager
    // Sent to the root, where the window manager listens; without one, nothing changes. Both
    // directions travel in one message, so they are requested together.
    XSendEvent(FDisplay, Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &E);
    Sync();
}

// Opened at the first call and kept until the process exits; a failed opening is not retried.
TConnection& Shared() {
    static TConnection Connection;
    return Connection;
}

}  // namespace XClient
