// Internal to the Qt backend: what it does on X. Qt's own connection is asked what Qt does not
// tell (X11Support.cpp); a connection of the backend's own (X11Connection.cpp) carries the GLX
// contexts (GlxContexts.cpp) and the form windows' pointer input (X11Pointer.cpp). Everything
// here is false, 0 or nothing when the program is not on X. X's headers are not included: their
// macros clash with Qt's names, and the files that need them include them after Qt's.
#pragma once

#include <optional>

#include "qt/QtBackend.h"

union _XEvent;
inline namespace KadrantInternal {

// Qt's connection (X11Support.cpp).
namespace X11 {
// Qt's own X connection (Xlib's Display); null when not on xcb.
_XDisplay* QtDisplay();
// Notes Qt's connection, once Qt is up, for ConnectionBroken.
void NoteConnection();
// Whether Qt's connection to the X server has broken (the server went away).
bool ConnectionBroken();
// The X server went away: says so on stderr and ends the process with status 1, at once (the
// windows, contexts and Qt's own objects are past saving, and nothing is destroyed).
[[noreturn]] void ConnectionLost();
bool Available();
// Whether an X server can be reached at that display name (before Qt is up).
bool CanOpenDisplay(const char* Name);
// The keysym at level 0 of group 0 of the keycode: the unshifted meaning of the physical key.
unsigned long LevelZeroKeySym(unsigned Keycode);
// Whether a window manager runs (one that says so, _NET_SUPPORTING_WM_CHECK).
bool HasWindowManager();
// The state that _NET_WM_STATE gives the window; nullopt when it cannot be told.
std::optional<TWindowState> WindowManagerState(unsigned long Window);
// Whether the window manager keeps the window iconic and it is off the screen; such a window is
// mapped again, which asks the window manager to restore it (ICCCM).
bool MapIfIconic(unsigned long Window);
// The window's size as the X server has it, device pixels; false when it cannot be told.
bool WindowSize(unsigned long Window, int& Width, int& Height);
// Gives the window that size (through Qt's connection, after Qt's own requests).
void ResizeWindow(unsigned long Window, int Width, int Height);
// The frame the window manager put around the window (_NET_FRAME_EXTENTS: left, right, top,
// bottom, in device pixels); false when it has told none.
bool FrameExtents(unsigned long Window, int& Left, int& Right, int& Top, int& Bottom);
}  // namespace X11

// The backend's own connection (X11Connection.cpp).
namespace OwnConnection {
// The connection, opened on first use to the display Qt uses; null when not on X.
_XDisplay* Open();
// Whether another client destroyed the window: nothing is drawn into it any more.
bool IsGone(unsigned long Window);
// Watches the form window's structure and takes its pointer from Qt, once its native window
// exists; Forget ends both.
void Watch(TQtFormWindow* Window);
void Forget(TQtFormWindow* Window);
// Delivers what the connection has now (ProcessMessages, which does not wait for the socket).
void Drain();
// What Xlib has read ahead (while it waited for an answer) gets a drain of its own, after Qt's
// loop has had its turn.
void DrainReadAhead();
}  // namespace OwnConnection

// GLX contexts on the own connection (GlxContexts.cpp); Available is false when not on X or
// without GLX 1.3.
namespace Glx {
bool Available();
// Whether the screen's default visual can be drawn into as the form windows' format asks (its
// windows then need nothing of Qt's OpenGL support).
bool DefaultVisualDraws();
const TContextKind& Kind();
// The window has gone: a context current on it is made current on nothing.
void DrawNoMoreInto(unsigned long Window);
}  // namespace Glx

// The form windows' pointer input on the own connection (X11Pointer.cpp); where another client
// has the window's presses it stays with Qt.
namespace Pointer {
// Takes the watched window's buttons, moves and wheel from Qt, unless another client has them.
void Take(TWatchedWindow& Watched, unsigned long Window);
// Delivers an event of the pointer, or the unmapping of a window that loses its drag; true when
// it was a move or a wheel step, which draw.
bool Dispatch(const _XEvent& Event);
}  // namespace Pointer
}  // namespace KadrantInternal
