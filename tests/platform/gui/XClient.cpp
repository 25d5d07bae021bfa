/*
 * Acts as a second X client beside the program under test: it finds windows, reads their geometry
 * and pixels, and injects input or window manager requests. All calls share one lazily opened
 * connection, and a window id from the caption search is what most of the others take. Functions
 * that change something end in XSync, which waits until the server has processed the request, not
 * until the receiving program has reacted, so callers still have to poll for the effect.
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <string>

namespace XClient {
using TWindow = unsigned long;

namespace {
// Opened on the first call and kept for the life of the process; a failed open is remembered as
// null and not retried.
Display* D() {
    static Display* Connection = XOpenDisplay(nullptr);
    return Connection;
}

// Depth first, parent before children; the caption must match exactly, and 0 means no match in
// this subtree.
Window Search(Window W, const std::string& Caption) {
    char* Name = nullptr;
    if (XFetchName(D(), W, &Name) && Name) {
        const bool Match = Caption == Name;
        XFree(Name);
        if (Match) return W;
    }
    Window Root = 0, Parent = 0, *Children = nullptr;
    unsigned Count = 0;
    Window Found = 0;
    if (XQueryTree(D(), W, &Root, &Parent, &Children, &Count)) {
        for (unsigned I = 0; I < Count && !Found; ++I) Found = Search(Children[I], Caption);
        if (Children) XFree(Children);
    }
    return Found;
}
}  // namespace

TWindow FindByCaption(const std::string& Caption) { return D() ? Search(DefaultRootWindow(D()), Caption) : 0; }

// Translating the window's own origin gives root coordinates even when a window manager has put it
// inside a frame, where the attributes' x and y would be relative to that frame.
void ClientOnRoot(TWindow W, int& X, int& Y, int& Width, int& Height) {
    XWindowAttributes Attributes{};
    XGetWindowAttributes(D(), W, &Attributes);
    Window Child = 0;
    XTranslateCoordinates(D(), W, DefaultRootWindow(D()), 0, 0, &X, &Y, &Child);
    Width = Attributes.width;
    Height = Attributes.height;
}

unsigned long Pixel(TWindow W, int X, int Y) {
    XImage* Image = XGetImage(D(), W, X, Y, 1, 1, AllPlanes, ZPixmap);
    // Lies outside the 24-bit range of real results, so failure cannot be mistaken for white.
    if (!Image) return 0xFFFFFFFFul;
    const unsigned long Value = XGetPixel(Image, 0, 0) & 0xFFFFFFul;
    XDestroyImage(Image);
    return Value;
}

void DisplaySize(int& Width, int& Height) {
    Width = DisplayWidth(D(), DefaultScreen(D()));
    Height = DisplayHeight(D(), DefaultScreen(D()));
}

void Resize(TWindow W, int Width, int Height) {
    XResizeWindow(D(), W, static_cast<unsigned>(Width), static_cast<unsigned>(Height));
    XSync(D(), False);
}

void Uncover(TWindow W) {
    // Zero width and height extend to the window's edges; True makes the server send Expose
    // events.
    XClearArea(D(), W, 0, 0, 0, 0, True);
    XSync(D(), False);
}

void SendDeleteWindow(TWindow W) {
    XEvent E{};
    E.xclient.type = ClientMessage;
    E.xclient.window = W;
    E.xclient.message_type = XInternAtom(D(), "WM_PROTOCOLS", False);
    E.xclient.format = 32;
    E.xclient.data.l[0] = static_cast<long>(XInternAtom(D(), "WM_DELETE_WINDOW", False));
    E.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window.
    XSendEvent(D(), W, False, NoEventMask, &E);
    XSync(D(), False);
}

void Focus(TWindow W) {
    XSetInputFocus(D(), W, RevertToParent, CurrentTime);
    XSync(D(), False);
}

void MovePointer(int RootX, int RootY) {
    XTestFakeMotionEvent(D(), DefaultScreen(D()), RootX, RootY, CurrentTime);
    XSync(D(), False);
}

void Button(unsigned Number, bool Down) {
    XTestFakeButtonEvent(D(), Number, Down ? True : False, CurrentTime);
    XSync(D(), False);
}

void Key(unsigned long KeySym, bool Down) {
    const KeyCode Code = XKeysymToKeycode(D(), KeySym);
    XTestFakeKeyEvent(D(), Code, Down ? True : False, CurrentTime);
    XSync(D(), False);
}

void RequestMaximized(TWindow W, bool On) {
    XEvent E{};
    E.xclient.type = ClientMessage;
    E.xclient.window = W;
    E.xclient.message_type = XInternAtom(D(), "_NET_WM_STATE", False);
    E.xclient.format = 32;
    E.xclient.data.l[0] = On ? 1 : 0;  // _NET_WM_STATE_ADD or _REMOVE
    E.xclient.data.l[1] = static_cast<long>(XInternAtom(D(), "_NET_WM_STATE_MAXIMIZED_VERT", False));
    E.xclient.data.l[2] = static_cast<long>(XInternAtom(D(), "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    E.xclient.data.l[3] = 2;  // from a pager
    // Sent to the root with these masks because that is where the window manager listens.
    XSendEvent(D(), DefaultRootWindow(D()), False, SubstructureRedirectMask | SubstructureNotifyMask, &E);
    XSync(D(), False);
}

// On false the four outputs are left untouched.
bool FrameExtents(TWindow W, int& Left, int& Right, int& Top, int& Bottom) {
    Atom Type = 0;
    int Format = 0;
    unsigned long Count = 0, After = 0;
    unsigned char* Data = nullptr;
    const Atom Extents = XInternAtom(D(), "_NET_FRAME_EXTENTS", False);
    if (XGetWindowProperty(D(), W, Extents, 0, 4, False, XA_CARDINAL, &Type, &Format, &Count, &After, &Data) !=
            Success ||
        !Data || Count != 4) {
        if (Data) XFree(Data);
        return false;
    }
    // Xlib returns format 32 data as an array of long, even where long has 64 bits.
    const auto* Values = reinterpret_cast<const long*>(Data);
    Left = static_cast<int>(Values[0]);
    Right = static_cast<int>(Values[1]);
    Top = static_cast<int>(Values[2]);
    Bottom = static_cast<int>(Values[3]);
    XFree(Data);
    return true;
}

}  // namespace XClient
