// What another X client (a user, a window manager, a pager) does to a program's windows, from a
// connection of the test's own: finding windows, reading their properties, geometry and pixels,
// sending real input through XTest and the requests a window manager or a pager sends.
//
// X's headers stay in XClient.cpp: their names clash with the platform's (Screen, True, ...).
// Window ids and key symbols are X's own values under names of their own here.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "support/Image.h"

struct _XDisplay;  // Xlib's Display

namespace XClient {

using TWindow = unsigned long;
using TKeySym = unsigned long;

class TConnection {
public:
    // Opens the display that DISPLAY names; Valid() tells whether there was one.
    TConnection();
    ~TConnection();
    TConnection(const TConnection&) = delete;
    TConnection& operator=(const TConnection&) = delete;

    bool Valid() const { return FDisplay != nullptr; }
    // For reading events off this connection.
    _XDisplay* Display() const { return FDisplay; }
    TWindow Root() const;
    bool HasXTest() const;
    // Waits until the server has carried out every request sent so far.
    void Sync();
    // From here on this connection hears of windows created, mapped and reparented on the root.
    void WatchRoot();

    // Every window below the root, parents before their children.
    std::vector<TWindow> Windows();
    bool Viewable(TWindow W);
    // _NET_WM_NAME (UTF-8), or WM_NAME when there is none.
    std::string Name(TWindow W);
    // The first window, parents before children, whose WM_NAME is Caption; 0 when none is.
    TWindow FindByCaption(const std::string& Caption);
    // A CARDINAL property's values; empty when the window has none.
    std::vector<long> Cardinals(TWindow W, const char* Property, long MaxCount = 1);
    std::optional<unsigned long> Cardinal(TWindow W, const char* Property);

    // The window's client area on the root window; false when the window has gone.
    bool ClientOnRoot(TWindow W, int& X, int& Y, int& Width, int& Height);
    // _NET_FRAME_EXTENTS; false while the window manager has not set it.
    bool FrameExtents(TWindow W, int& Left, int& Right, int& Top, int& Bottom);
    void DisplaySize(int& Width, int& Height);

    // The pixel at (X, Y) of the window, as 0xRRGGBB; 0xFFFFFFFF when it cannot be read.
    unsigned long Pixel(TWindow W, int X, int Y);
    // What the screen shows in that rectangle of the root window; empty when it cannot be read.
    KadrantTest::TImage Capture(int RootX, int RootY, int Width, int Height);

    // Real input through XTest; each call waits until the server has it.
    void MovePointer(int RootX, int RootY);
    void Button(unsigned Number, bool Down);
    void Key(TKeySym KeySym, bool Down);
    // A press and release of the key with the modifiers held around it.
    void Tap(TKeySym KeySym, const std::vector<TKeySym>& Modifiers = {});
    // The key symbol of a name ("a", "plus", "KP_Add"); 0 when the name is unknown.
    static TKeySym KeySymOf(const char* Name);
    // Whether the keyboard has a key for the symbol.
    bool HasKey(TKeySym KeySym);

    void Resize(TWindow W, int Width, int Height);
    void MoveResize(TWindow W, int X, int Y, int Width, int Height);
    // Makes the X server send the window an expose event.
    void Uncover(TWindow W);
    // What a window manager sends for a click on the close box.
    void SendDeleteWindow(TWindow W);
    void Focus(TWindow W);
    // As a pager asks the window manager: maximise (both directions) or restore.
    void RequestMaximized(TWindow W, bool On);

    // Requests about windows that have gone (boxes, a toolkit's helper windows, a program that
    // ended) are no failure: from here on X errors are ignored in the whole process.
    static void IgnoreErrors();

private:
    _XDisplay* FDisplay = nullptr;
};

// One connection for the whole test process, opened on first use.
TConnection& Shared();

// The shared connection's operations, as the tests of the platform use them.
inline TWindow FindByCaption(const std::string& Caption) {
    return Shared().FindByCaption(Caption);
}
inline void ClientOnRoot(TWindow W, int& X, int& Y, int& Width, int& Height) {
    Shared().ClientOnRoot(W, X, Y, Width, Height);
}
inline unsigned long Pixel(TWindow W, int X, int Y) {
    return Shared().Pixel(W, X, Y);
}
inline void DisplaySize(int& Width, int& Height) {
    Shared().DisplaySize(Width, Height);
}
inline void Resize(TWindow W, int Width, int Height) {
    Shared().Resize(W, Width, Height);
}
inline void Uncover(TWindow W) {
    Shared().Uncover(W);
}
inline void SendDeleteWindow(TWindow W) {
    Shared().SendDeleteWindow(W);
}
inline void Focus(TWindow W) {
    Shared().Focus(W);
}
inline void MovePointer(int RootX, int RootY) {
    Shared().MovePointer(RootX, RootY);
}
inline void Button(unsigned Number, bool Down) {
    Shared().Button(Number, Down);
}
inline void Key(TKeySym KeySym, bool Down) {
    Shared().Key(KeySym, Down);
}
inline void RequestMaximized(TWindow W, bool On) {
    Shared().RequestMaximized(W, On);
}
inline bool FrameExtents(TWindow W, int& Left, int& Right, int& Top, int& Bottom) {
    return Shared().FrameExtents(W, Left, Right, Top, Bottom);
}

}  // namespace XClient
