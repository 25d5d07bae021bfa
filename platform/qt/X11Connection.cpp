// The backend's own connection to the X server, beside Qt's, for what is time-critical: the
// form windows' rendering contexts (GlxContexts.cpp) and their pointer input (X11Pointer.cpp).
// This file opens the connection, watches the form windows' structure and reads the connection.
//
// Qt reads its X connection on a thread of its own and hands what it read over to the
// program's thread. A frame of a software driver talks to the server twice (it asks for the
// window's size and waits until the picture has been put), and on Qt's connection each answer
// is read by that thread and handed over to the one waiting for it; a pointer event is read
// there too and passed on. Each hand-over wakes a sleeping thread: some 0.1 ms a frame, and as
// much from the pointer's move to the frame it causes. On this connection, which only the
// program's thread reads, neither is handed over.
//
// A form window that another client destroys draws no more (its DestroyNotify comes here).
// Xlib's error handlers are the process's: this connection's errors about a window that has
// just gone are let pass, and a connection that breaks ends the process (X11::ConnectionLost).
//
// X's headers come after Qt's: their macros clash with Qt's names.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSocketNotifier>

#include "qt/X11.h"

#include <X11/Xlib.h>

namespace {

TOwnConnection& Connection() {
    return QtBackend().Connection;
}

// Xlib's error handler is the process's: errors of other connections go on to the one that was
// there before. On this connection a refused selection is noted, and requests about a window
// that has just gone (another client destroyed it; its DestroyNotify is still on the way) fail
// quietly: the frame drawn into it is lost, as it would be on screen.
int OnError(Display* Dpy, XErrorEvent* Error) {
    TOwnConnection& C = Connection();
    if (Dpy != C.Dpy) {
        const auto Previous = reinterpret_cast<XErrorHandler>(C.PreviousErrorHandler);
        return Previous ? Previous(Dpy, Error) : 0;
    }
    if (Error->error_code == BadAccess) C.SelectionRefused = true;
    return 0;
}

int OnConnectionLost(Display*) {
    X11::ConnectionLost();
}

void PostDrain() {
    TOwnConnection& C = Connection();
    if (C.DrainPosted) return;
    C.DrainPosted = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { OwnConnection::Drain(); }, Qt::QueuedConnection);
}

// Delivers one event of the connection; true when it was a move or a wheel step, which draw.
bool Dispatch(const XEvent& E) {
    if (E.type != DestroyNotify) return Pointer::Dispatch(E);
    // A form window that another client destroyed: nothing is drawn into it any more; the
    // program idles. (Closing its form was tried: the software driver's frames drawn into the
    // dead window before its end was read here damage the heap often enough that the close, the
    // first code to use the heap much after it, then aborted in glibc's checks.)
    TOwnConnection& C = Connection();
    const Window W = E.xdestroywindow.window;
    const auto Found = C.Windows.find(W);
    if (Found == C.Windows.end()) return false;
    // A native window that Qt itself replaced is not the form's end.
    TQtFormWindow* Form = Found->second.Form;
    const bool FormsEnd = Form->handle() && Form->winId() == W;
    C.Windows.erase(Found);
    if (!FormsEnd) return false;
    C.Gone.insert(W);
    Glx::DrawNoMoreInto(W);
    return false;
}

}  // namespace

inline namespace KadrantInternal {
namespace OwnConnection {

Display* Open() {
    TOwnConnection& C = Connection();
    if (C.Tried) return C.Dpy;
    C.Tried = true;
    Display* Qt = X11::QtDisplay();
    if (!Qt) return nullptr;
    Display* Dpy = XOpenDisplay(DisplayString(Qt));
    if (!Dpy) return nullptr;
    C.PreviousErrorHandler = reinterpret_cast<void (*)()>(XSetErrorHandler(OnError));
    XSetIOErrorHandler(OnConnectionLost);
    C.Dpy = Dpy;
    return Dpy;
}

bool IsGone(unsigned long WindowId) {
    return Connection().Gone.count(WindowId) != 0;
}

void Watch(TQtFormWindow* FormWindow) {
    Display* Dpy = Open();
    if (!Dpy || !X11::QtDisplay() || !FormWindow->handle()) return;
    TOwnConnection& C = Connection();
    const Window W = FormWindow->winId();
    if (C.Windows.count(W)) return;
    TWatchedWindow& Watched = C.Windows[W];
    Watched.Form = FormWindow;
    if (!C.Notifier) {
        C.Notifier = new QSocketNotifier(ConnectionNumber(Dpy), QSocketNotifier::Read);
        QObject::connect(C.Notifier, &QSocketNotifier::activated, [] { Drain(); });
        // Before the loop sleeps: events that Xlib read ahead leave the socket empty and so
        // would wait for the next one.
        if (auto* Dispatcher = QAbstractEventDispatcher::instance())
            QObject::connect(Dispatcher, &QAbstractEventDispatcher::aboutToBlock, [] { DrainReadAhead(); });
    }
    XSelectInput(Dpy, W, StructureNotifyMask);
    Pointer::Take(Watched, W);
    // Events that came while the selections were being made.
    DrainReadAhead();
}

void Forget(TQtFormWindow* FormWindow) {
    TOwnConnection& C = Connection();
    for (auto I = C.Windows.begin(); I != C.Windows.end();)
        I = I->second.Form == FormWindow ? C.Windows.erase(I) : std::next(I);
}

// What the connection has: what its socket holds and what Xlib read ahead while it waited for
// an answer (a swap's). A move followed by another move of the same window is skipped, as Qt
// skips it: each move draws a frame, and only the last one is still wanted. One pass takes at
// most what was there when it began and ends after the first event that draws; what is left
// gets a pass of its own, after Qt's loop has had its turn (keys, timers, paints), so that a
// frame slower than the pointer holds nothing else back.
void Drain() {
    TOwnConnection& C = Connection();
    C.DrainPosted = false;
    Display* Dpy = C.Dpy;
    if (!Dpy) return;
    for (int Left = XEventsQueued(Dpy, QueuedAfterFlush); Left > 0 && XEventsQueued(Dpy, QueuedAlready) > 0;
         --Left) {
        XEvent E;
        XNextEvent(Dpy, &E);
        if (E.type == MotionNotify && XEventsQueued(Dpy, QueuedAlready) > 0) {
            XEvent Next;
            XPeekEvent(Dpy, &Next);
            if (Next.type == MotionNotify && Next.xmotion.window == E.xmotion.window &&
                Next.xmotion.state == E.xmotion.state)
                continue;
        }
        if (Dispatch(E)) break;
    }
    DrainReadAhead();
}

void DrainReadAhead() {
    TOwnConnection& C = Connection();
    if (C.Dpy && XEventsQueued(C.Dpy, QueuedAlready) > 0) PostDrain();
}

}  // namespace OwnConnection
}  // namespace KadrantInternal
