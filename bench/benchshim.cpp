// Preloaded (LD_PRELOAD) into the demo and into the baselines alike. It timestamps the start of
// every frame (the first glClearColor after a swap) and the return of every glXSwapBuffers into
// the shared record named by KADRANT_BENCH_SHARED (see BenchShared.h), notes the first frame of
// a viewable window with the peak memory at that point, and samples the resident memory.
// KADRANT_BENCH_EXIT=first ends the process right after that first visible frame (start-up
// runs); KADRANT_BENCH_RSS_EVERY=n samples VmRSS after every n-th frame.
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "BenchShared.h"

namespace {

Bench::TShared* Shared = nullptr;
bool Tried = false;
bool ExitAtFirst = false;
std::uint64_t RssEvery = 0;
bool InFrame = false;
std::int64_t FrameStart = 0;

void Open() {
    Tried = true;
    const char* Name = std::getenv("KADRANT_BENCH_SHARED");
    if (!Name || !*Name) return;
    int Fd = open(Name, O_RDWR | O_CLOEXEC);
    if (Fd < 0) return;
    void* P = mmap(nullptr, sizeof(Bench::TShared), PROT_READ | PROT_WRITE, MAP_SHARED, Fd, 0);
    close(Fd);
    if (P == MAP_FAILED) return;
    Shared = static_cast<Bench::TShared*>(P);
    const char* Exit = std::getenv("KADRANT_BENCH_EXIT");
    ExitAtFirst = Exit && std::strcmp(Exit, "first") == 0;
    if (const char* Every = std::getenv("KADRANT_BENCH_RSS_EVERY")) RssEvery = std::strtoull(Every, nullptr, 10);
}

// A field of /proc/self/status in kB ("VmHWM:", "VmRSS:").
long StatusKb(const char* Key) {
    FILE* F = std::fopen("/proc/self/status", "r");
    if (!F) return -1;
    char Line[256];
    long Value = -1;
    size_t N = std::strlen(Key);
    while (std::fgets(Line, sizeof Line, F))
        if (std::strncmp(Line, Key, N) == 0) {
            Value = std::strtol(Line + N, nullptr, 10);
            break;
        }
    std::fclose(F);
    return Value;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void glClearColor(GLclampf R, GLclampf G, GLclampf B, GLclampf A) {
    using TFn = void (*)(GLclampf, GLclampf, GLclampf, GLclampf);
    static TFn Real = reinterpret_cast<TFn>(dlsym(RTLD_NEXT, "glClearColor"));
    if (!InFrame) {
        InFrame = true;
        FrameStart = Bench::NowNs();
    }
    Real(R, G, B, A);
}

// A frame ends with glFlush before its swap; a frame whose window is not exposed ends with the
// flush alone, and the next glClearColor starts a new one.
__attribute__((visibility("default"))) void glFlush() {
    using TFn = void (*)();
    static TFn Real = reinterpret_cast<TFn>(dlsym(RTLD_NEXT, "glFlush"));
    InFrame = false;
    Real();
}

__attribute__((visibility("default"))) void glXSwapBuffers(Display* Dpy, GLXDrawable Drawable) {
    using TFn = void (*)(Display*, GLXDrawable);
    static TFn Real = reinterpret_cast<TFn>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    if (!Tried) Open();
    Real(Dpy, Drawable);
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
            Shared->FirstVisibleHwmKb = StatusKb("VmHWM:");
            Shared->FirstVisibleNs = Now;
            __atomic_store_n(&Shared->Frames, Frame, __ATOMIC_RELEASE);
            if (ExitAtFirst) _exit(0);
        }
    }
    if (Frame == 100) Shared->Rss100Kb = StatusKb("VmRSS:");
    if (RssEvery && Frame % RssEvery == 0) {
        Shared->RssLastKb = StatusKb("VmRSS:");
        Shared->RssLastFrame = Frame;
    }
    __atomic_store_n(&Shared->Frames, Frame, __ATOMIC_RELEASE);
}

}  // extern "C"
