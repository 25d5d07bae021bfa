// What the backend asks of X directly: the display check before Qt starts, the unshifted
// keysym of a keycode, and the window manager's idea of a window's state. Qt's own X
// connection is used once Qt is up. X's headers come last: their macros clash with Qt's names.
#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>
#include <cstdlib>
#include <string>

#include <dlfcn.h>
#include <unistd.h>

#include "qt/X11.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

// Answers questions about the X server and its windows, nearly all of them over the connection
// that Qt already holds. QtDisplay gives that connection, and the functions here that use it test
// it for null first, so before Qt is up they report failure or do nothing. NoteConnection has to
// run while the application object exists, because ConnectionBroken works from the pointers it
// stores. The window queries read properties that a window manager keeps, so their answers depend
// on one running.
inline namespace KadrantInternal {
namespace X11 {

// Null without an application object, and also when Qt runs on a platform other than X11, where
// the native interface is missing.
Display* QtDisplay() {
    auto* App = qGuiApp;
    if (!App) return nullptr;
    auto* X = App->nativeInterface<QNativeInterface::QX11Application>();
    return X ? X->display() : nullptr;
}

bool Available() {
    return QtDisplay() != nullptr;
}

void NoteConnection() {
    auto* App = qGuiApp;
    auto* X = App ? App->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!X) return;
    TQtBackendState& State = QtBackend();
    State.QtXcbConnection = X->connection();
    // Looked up at run time, so this code needs no link to xcb. If the symbol is not found the
    // pointer stays null and ConnectionBroken answers false.
    State.XcbHasError = reinterpret_cast<int (*)(void*)>(dlsym(RTLD_DEFAULT, "xcb_connection_has_error"));
}

bool ConnectionBroken() {
    // Once the toolkit is shut down its connection is closed (and freed).
    const TQtBackendState& State = QtBackend();
    return State.Application && State.QtXcbConnection && State.XcbHasError &&
           State.XcbHasError(State.QtXcbConnection) != 0;
}

void ConnectionLost() {
    // Written at once, with nothing that could wait for a lock another thread holds.
    std::string Name = QtBackend().ProgramName;
    const auto Slash = Name.find_last_of('/');
    // "/usr/bin/viewer" has its last slash at 8, so nine characters go and "viewer" is left.
    if (Slash != std::string::npos) Name.erase(0, Slash + 1);
    const char* Display = std::getenv("DISPLAY");
    const std::string Line = (Name.empty() ? std::string("kadrant") : Name) +
                             ": the connection to the X server" +
                             (Display ? std::string(" ") + Display : "") + " was lost\n";
    ssize_t Written = ::write(2, Line.data(), Line.size());
    (void)Written;
    ::_exit(1);
}

// Opens a connection of its own and closes it again, so it works before Qt has one. A null Name
// makes Xlib use DISPLAY.
bool CanOpenDisplay(const char* Name) {
    Display* D = XOpenDisplay(Name);
    if (!D) return false;
    XCloseDisplay(D);
    return true;
}

unsigned long LevelZeroKeySym(unsigned Keycode) {
    Display* D = QtDisplay();
    // A KeyCode has 8 bits: without the check, 256 would wrap to 0 in the cast below.
    if (!D || Keycode > 255) return 0;
    return XkbKeycodeToKeysym(D, static_cast<KeyCode>(Keycode), 0, 0);
}

bool HasWindowManager() {
    Display* D = QtDisplay();
    if (!D) return false;
    // Interned after the null check, so a call made too early caches nothing. Only the atom is
    // kept; the property is read anew on each call.
    static const Atom Check = XInternAtom(D, "_NET_SUPPORTING_WM_CHECK", False);
    Atom Type = 0;
    int Format = 0;
    unsigned long Count = 0, After = 0;
    unsigned char* Data = nullptr;
    const int Result = XGetWindowProperty(D, DefaultRootWindow(D), Check, 0, 1, False, XA_WINDOW, &Type,
                                          &Format, &Count, &After, &Data);
    const bool Managed = Result == Success && Data && Count == 1;
    if (Data) XFree(Data);
    return Managed;
}

std::optional<TWindowState> WindowManagerState(unsigned long Window) {
    Display* D = QtDisplay();
    if (!D || !Window) return std::nullopt;
    static const Atom State = XInternAtom(D, "_NET_WM_STATE", False);
    static const Atom Hidden = XInternAtom(D, "_NET_WM_STATE_HIDDEN", False);
    static const Atom Vertical = XInternAtom(D, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    static const Atom Horizontal = XInternAtom(D, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    // Without a window manager the property is only what Qt itself wrote into it.
    if (!HasWindowManager()) return std::nullopt;
    Atom Type = 0;
    int Format = 0;
    unsigned long Count = 0, After = 0;
    unsigned char* Data = nullptr;
    if (XGetWindowProperty(D, Window, State, 0, 64, False, XA_ATOM, &Type, &Format, &Count, &After, &Data) !=
        Success)
        return std::nullopt;
    bool IsHidden = false, IsVertical = false, IsHorizontal = false;
    // Xlib hands over 32-bit items as an array of C longs, the size of Atom, even where a long has
    // 64 bits. A window without the property gives format 0, and so ends as Normal.
    if (Data && Format == 32) {
        const auto* Atoms = reinterpret_cast<const Atom*>(Data);
        for (unsigned long I = 0; I < Count; ++I) {
            IsHidden |= Atoms[I] == Hidden;
            IsVertical |= Atoms[I] == Vertical;
            IsHorizontal |= Atoms[I] == Horizontal;
        }
    }
    if (Data) XFree(Data);
    // Tested first, since a maximized window that is then minimized can carry all three atoms.
    if (IsHidden) return TWindowState::Minimized;
    if (IsVertical && IsHorizontal) return TWindowState::Maximized;
    return TWindowState::Normal;
}

bool MapIfIconic(unsigned long Window) {
    Display* D = QtDisplay();
    // An empty state also differs from Minimized, so without a window manager this returns false.
    if (!D || !Window || WindowManagerState(Window) != TWindowState::Minimized) return false;
    XWindowAttributes Attributes{};
    if (!XGetWindowAttributes(D, Window, &Attributes)) return false;
    if (Attributes.map_state == IsUnmapped) {
        XMapWindow(D, Window);
        XFlush(D);
    }
    return true;
}

bool WindowSize(unsigned long Window, int& Width, int& Height) {
    Display* D = QtDisplay();
    XWindowAttributes Attributes{};
    if (!D || !Window || !XGetWindowAttributes(D, Window, &Attributes)) return false;
    Width = Attributes.width;
    Height = Attributes.height;
    return true;
}

void ResizeWindow(unsigned long Window, int Width, int Height) {
    Display* D = QtDisplay();
    if (!D || !Window) return;
    XResizeWindow(D, Window, static_cast<unsigned>(Width), static_cast<unsigned>(Height));
    // Xlib buffers requests; the flush sends this one now instead of with some later call.
    XFlush(D);
}

bool FrameExtents(unsigned long Window, int& Left, int& Right, int& Top, int& Bottom) {
    Display* D = QtDisplay();
    if (!D || !Window) return false;
    static const Atom Extents = XInternAtom(D, "_NET_FRAME_EXTENTS", False);
    Atom Type = 0;
    int Format = 0;
    unsigned long Count = 0, After = 0;
    unsigned char* Data = nullptr;
    if (XGetWindowProperty(D, Window, Extents, 0, 4, False, XA_CARDINAL, &Type, &Format, &Count, &After,
                           &Data) != Success ||
        !Data)
        return false;
    // The four values come as left, right, top, bottom: 1, 1, 30, 1 means a 30-pixel title bar.
    // Otherwise the caller's variables stay untouched.
    const bool Known = Format == 32 && Count == 4;
    if (Known) {
        const auto* Values = reinterpret_cast<const long*>(Data);
        Left = static_cast<int>(Values[0]);
        Right = static_cast<int>(Values[1]);
        Top = static_cast<int>(Values[2]);
        Bottom = static_cast<int>(Values[3]);
    }
    XFree(Data);
    return Known;
}

}  // namespace X11
}  // namespace KadrantInternal
