// Preloaded (LD_PRELOAD) into the demo and into the baselines alike. It timestamps the start of
// every frame (the first glClearColor after a swap) and the return of every glXSwapBuffers into
// the shared record named by KADRANT_BENCH_SHARED (see BenchShared.h), notes the first frame of
// a viewable window with the peak memory at that point, and samples the resident memory.
// KADRANT_BENCH_EXIT=first ends the process right after that first visible frame (start-up
// runs); KADRANT_BENCH_RSS_EVERY=n samples VmRSS after every n-th frame.
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "BenchCommon.h"
#include "BenchShared.h"
#include "support/PreloadHook.h"

namespace {

Bench::TShared* Shared = nullptr;
bool Tried = false;
bool ExitAtFirst = false;
std::uint64_t RssEvery = 0;
bool InFrame = false;
std::int64_t FrameStart = 0;

void Open() {
    Tried = true;
    Shared = static_cast<Bench::TShared*>(
        Hook::MapNamedFile("KADRANT_BENCH_SHARED", sizeof(Bench::TShared), false));
    if (!Shared) return;
    const char* Exit = std::getenv("KADRANT_BENCH_EXIT");
    ExitAtFirst = Exit && std::strcmp(Exit, "first") == 0;
    if (const char* Every = std::getenv("KADRANT_BENCH_RSS_EVERY"))
        RssEvery = std::strtoull(Every, nullptr, 10);
}

}  // namespace

KADRANT_HOOK void glClearColor(GLclampf R, GLclampf G, GLclampf B, GLclampf A) {
    if (!InFrame) {
        InFrame = true;
        FrameStart = Bench::NowNs();
    }
    Hook::Next<glClearColor>("glClearColor")(R, G, B, A);
}

// A frame ends with glFlush before its swap; a frame whose window is not exposed ends with the
// flush alone, and the next glClearColor starts a new one.
KADRANT_HOOK void glFlush() {
    InFrame = false;
    Hook::Next<glFlush>("glFlush")();
}

KADRANT_HOOK void glXSwapBuffers(Display* Dpy, GLXDrawable Drawable) {
    if (!Tried) Open();
    Hook::Next<glXSwapBuffers>("glXSwapBuffers")(Dpy, Drawable);
    std::int64_t Now = Bench::NowNs();
    std::int64_t Start = FrameStart ? FrameStart : Now;
    InFrame = false;
    FrameStart = 0;
    if (!Shared) return;
    std::uint64_t Frame = __atomic_load_n(&Shared->Frames, __ATOMIC_RELAXED);
    Shared->StartNs[Frame % Bench::RingSize] = Start;
    Shared->SwapNs[Frame % Bench::RingSize] = Now;
    Shared->Window = Drawable;
    ++Frame;
    if (Shared->FirstVisibleNs == 0) {
        XWindowAttributes Attributes{};
        if (XGetWindowAttributes(Dpy, Drawable, &Attributes) && Attributes.map_state == IsViewable) {
            Shared->FirstVisibleHwmKb = Bench::StatusKb("VmHWM:");
            Shared->FirstVisibleNs = Now;
            __atomic_store_n(&Shared->Frames, Frame, __ATOMIC_RELEASE);
            if (ExitAtFirst) _exit(0);
        }
    }
    if (Frame == 100) Shared->Rss100Kb = Bench::StatusKb("VmRSS:");
    if (RssEvery && Frame % RssEvery == 0) {
        Shared->RssLastKb = Bench::StatusKb("VmRSS:");
        Shared->RssLastFrame = Frame;
    }
    __atomic_store_n(&Shared->Frames, Frame, __ATOMIC_RELEASE);
}
