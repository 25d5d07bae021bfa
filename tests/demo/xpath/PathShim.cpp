// Preloaded into a program by the X path's tests (LD_PRELOAD), each part switched on by a
// variable of the environment:
// - KADRANT_TEST_QT_POINTER=1: the program's own X connection is refused a form window's
//   pointer, for real: when it selects the window's presses, another connection (this
//   library's) holds them for the moment, so that the X server refuses the selection with
//   BadAccess and the pointer stays with Qt; the presses are let go again at once. Each refusal
//   is written to stderr ("path shim: pointer of 0x... left to Qt").
// - KADRANT_TEST_SWAP_DELAY_MS=N: every presented frame takes N ms more (a slow frame).
// - KADRANT_TEST_CHECK_DRAWABLE=1: each frame (its glClear) asks the X server whether the window
//   that the frame draws into (the current drawable) still exists, and counts the frames drawn
//   into one that has gone; the 1st, 10th and 100th of them are written to stderr ("path shim:
//   frame 10 drawn into a window that has gone").
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "support/PreloadHook.h"

namespace {

bool Enabled(const char* Name) {
    const char* Value = std::getenv(Name);
    return Value && *Value && std::strcmp(Value, "0") != 0;
}

// The selection the backend's own connection makes on a form window: its structure and its
// pointer.
constexpr long OwnSelection = StructureNotifyMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

}  // namespace

KADRANT_HOOK int XSelectInput(Display* Dpy, Window W, long Mask) {
    const auto Real = Hook::Next<XSelectInput>("XSelectInput");
    if (Mask != OwnSelection || !Enabled("KADRANT_TEST_QT_POINTER")) return Real(Dpy, W, Mask);
    static Display* Holder = XOpenDisplay(DisplayString(Dpy));
    if (!Holder) return Real(Dpy, W, Mask);
    Real(Holder, W, ButtonPressMask);
    XSync(Holder, False);
    const int Result = Real(Dpy, W, Mask);
    // The refusal reaches the program's connection before the presses are let go.
    XSync(Dpy, False);
    Real(Holder, W, NoEventMask);
    XSync(Holder, False);
    std::fprintf(stderr, "path shim: pointer of 0x%lx left to Qt\n", W);
    return Result;
}

KADRANT_HOOK void glXSwapBuffers(Display* Dpy, GLXDrawable Drawable) {
    static const int Delay = [] {
        const char* Value = std::getenv("KADRANT_TEST_SWAP_DELAY_MS");
        return Value ? std::atoi(Value) : 0;
    }();
    if (Delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(Delay));
    Hook::Next<glXSwapBuffers>("glXSwapBuffers")(Dpy, Drawable);
}

namespace {
bool WindowMissing = false;
int NoteMissing(Display*, XErrorEvent*) {
    WindowMissing = true;
    return 0;
}
}  // namespace

KADRANT_HOOK void glClear(GLbitfield Mask) {
    static const bool Check = Enabled("KADRANT_TEST_CHECK_DRAWABLE");
    if (Check) {
        const GLXDrawable Drawable = glXGetCurrentDrawable();
        Display* Dpy = glXGetCurrentDisplay();
        static Display* Own = nullptr;
        if (!Own && Dpy) Own = XOpenDisplay(DisplayString(Dpy));
        if (Drawable && Own) {
            static int Frames = 0;
            WindowMissing = false;
            auto* Previous = XSetErrorHandler(NoteMissing);
            XWindowAttributes Attributes;
            XGetWindowAttributes(Own, Drawable, &Attributes);
            XSync(Own, False);
            XSetErrorHandler(Previous);
            if (WindowMissing && (++Frames == 1 || Frames == 10 || Frames == 100))
                std::fprintf(stderr, "path shim: frame %d drawn into a window that has gone\n", Frames);
        }
    }
    Hook::Next<glClear>("glClear")(Mask);
}
