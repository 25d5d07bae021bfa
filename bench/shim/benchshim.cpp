// Preloaded (LD_PRELOAD) into the demo and into the baselines alike. It timestamps the start of
// every frame (the first glClearColor after a swap) and the return of every glXSwapBuffers into
// the shared record named by KADRANT_BENCH_SHARED (see BenchShared.h), notes the first frame of
// a viewable window with the peak memory at that point, and samples the resident memory.
// KADRANT_BENCH_EXIT=first ends the process right after that first visible frame (start-up
// runs); KADRANT_BENCH_RSS_EVERY=n samples VmRSS after every n-th frame.
// Libraries that load libGL themselves (GLFW, SDL2) take glXSwapBuffers with dlsym on their own
// handle, or through glXGetProcAddressARB taken that way, which a preloaded definition does not
// reach; the shim's dlsym and glXGetProcAddress(ARB) hand them its own glXSwapBuffers instead.
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "BenchCommon.h"
#include "BenchShared.h"
#include "support/PreloadHook.h"

namespace {

// The real functions as found by a redirected dlsym or glXGetProcAddress (see below): a
// library's own handle reaches them where the shim's search (after itself) may not.
void* RealSwap = nullptr;
void* RealGetProcAddress = nullptr;
void* RealCreateWindow = nullptr;
void* RealClearColor = nullptr;
void* RealFlush = nullptr;
void* RealMakeCurrent = nullptr;
void* RealMakeContextCurrent = nullptr;

// KADRANT_BENCH_GL_NAMES=1: the frame's first and last OpenGL calls are also redirected when
// looked up by name; a Windows program under Wine reaches OpenGL only that way (Wine's X11
// driver takes every function from libGL by name).
bool GlNames() {
    static const bool Yes = [] {
        const char* V = std::getenv("KADRANT_BENCH_GL_NAMES");
        return V && std::strcmp(V, "1") == 0;
    }();
    return Yes;
}

template <class T>
T RealOr(T Next, void*& Remembered) {
    return Next ? Next : reinterpret_cast<T>(__atomic_load_n(&Remembered, __ATOMIC_ACQUIRE));
}

// GLX windows (glXCreateWindow) and the X windows they draw to: the swap names the former, the
// window's state and the driver's resizes need the latter.
struct TGlxWindow {
    GLXWindow Glx;
    Window X;
};
TGlxWindow GlxWindows[16];
int GlxWindowCount = 0;

Window XWindowOf(GLXDrawable Drawable) {
    for (int i = 0; i < GlxWindowCount; ++i)
        if (GlxWindows[i].Glx == Drawable) return GlxWindows[i].X;
    return Drawable;
}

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

void NoteContext() {
    if (!Tried) Open();
    if (Shared && Shared->ContextNs == 0) Shared->ContextNs = Bench::NowNs();
}

// KADRANT_BENCH_SMAPS=FILE: the process's memory map with each mapping's resident size
// (/proc/self/smaps) is copied to FILE at the first visible frame.
void CopySmaps() {
    const char* To = std::getenv("KADRANT_BENCH_SMAPS");
    if (!To || !*To) return;
    FILE* In = std::fopen("/proc/self/smaps", "r");
    FILE* Out = std::fopen(To, "w");
    char Buffer[65536];
    size_t N;
    while (In && Out && (N = std::fread(Buffer, 1, sizeof Buffer, In)) > 0) std::fwrite(Buffer, 1, N, Out);
    if (In) std::fclose(In);
    if (Out) std::fclose(Out);
}

}  // namespace

// The moment the program's libraries are loaded: the first process to note it (under Wine the
// program is not the only process that has the shim preloaded; the driver reads these stages
// for the Linux programs only).
__attribute__((constructor)) void NoteLoaded() {
    const std::int64_t Now = Bench::NowNs();
    if (!Tried) Open();
    if (Shared && Shared->LoadedNs == 0) Shared->LoadedNs = Now;
}

KADRANT_HOOK void glClearColor(GLclampf R, GLclampf G, GLclampf B, GLclampf A) {
    if (!InFrame) {
        InFrame = true;
        FrameStart = Bench::NowNs();
    }
    using TClear = void (*)(GLclampf, GLclampf, GLclampf, GLclampf);
    static const TClear Next = Hook::Next<glClearColor>("glClearColor");
    if (const TClear Real = RealOr(Next, RealClearColor)) Real(R, G, B, A);
}

// A frame ends with glFlush before its swap; a frame whose window is not exposed ends with the
// flush alone, and the next glClearColor starts a new one.
KADRANT_HOOK void glFlush() {
    InFrame = false;
    using TFlush = void (*)();
    static const TFlush Next = Hook::Next<glFlush>("glFlush");
    if (const TFlush Real = RealOr(Next, RealFlush)) Real();
}

KADRANT_HOOK void glXSwapBuffers(Display* Dpy, GLXDrawable Drawable) {
    if (!Tried) Open();
    using TSwap = void (*)(Display*, GLXDrawable);
    static const TSwap Next = Hook::Next<glXSwapBuffers>("glXSwapBuffers");
    const TSwap Real = Next ? Next : reinterpret_cast<TSwap>(__atomic_load_n(&RealSwap, __ATOMIC_ACQUIRE));
    if (Real) Real(Dpy, Drawable);
    std::int64_t Now = Bench::NowNs();
    std::int64_t Start = FrameStart ? FrameStart : Now;
    InFrame = false;
    FrameStart = 0;
    if (!Shared) return;
    std::uint64_t Frame = __atomic_load_n(&Shared->Frames, __ATOMIC_RELAXED);
    Shared->StartNs[Frame % Bench::RingSize] = Start;
    Shared->SwapNs[Frame % Bench::RingSize] = Now;
    const Window Target = XWindowOf(Drawable);
    Shared->Window = Target;
    ++Frame;
    if (Shared->FirstVisibleNs == 0) {
        XWindowAttributes Attributes{};
        if (XGetWindowAttributes(Dpy, Target, &Attributes) && Attributes.map_state == IsViewable) {
            Shared->FirstVisibleHwmKb = Bench::StatusKb("VmHWM:");
            CopySmaps();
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

namespace {

void* Redirected(const char* Name, void* Found) {
    if (std::strcmp(Name, "glXSwapBuffers") == 0) {
        __atomic_store_n(&RealSwap, Found, __ATOMIC_RELEASE);
        return reinterpret_cast<void*>(&glXSwapBuffers);
    }
    if (std::strcmp(Name, "glXCreateWindow") == 0) {
        __atomic_store_n(&RealCreateWindow, Found, __ATOMIC_RELEASE);
        return reinterpret_cast<void*>(&glXCreateWindow);
    }
    if (std::strcmp(Name, "glXMakeCurrent") == 0) {
        __atomic_store_n(&RealMakeCurrent, Found, __ATOMIC_RELEASE);
        return reinterpret_cast<void*>(&glXMakeCurrent);
    }
    if (std::strcmp(Name, "glXMakeContextCurrent") == 0) {
        __atomic_store_n(&RealMakeContextCurrent, Found, __ATOMIC_RELEASE);
        return reinterpret_cast<void*>(&glXMakeContextCurrent);
    }
    if (GlNames() && std::strcmp(Name, "glClearColor") == 0) {
        __atomic_store_n(&RealClearColor, Found, __ATOMIC_RELEASE);
        return reinterpret_cast<void*>(&glClearColor);
    }
    if (GlNames() && std::strcmp(Name, "glFlush") == 0) {
        __atomic_store_n(&RealFlush, Found, __ATOMIC_RELEASE);
        return reinterpret_cast<void*>(&glFlush);
    }
    if (std::strcmp(Name, "glXGetProcAddressARB") == 0 || std::strcmp(Name, "glXGetProcAddress") == 0) {
        __atomic_store_n(&RealGetProcAddress, Found, __ATOMIC_RELEASE);
        return reinterpret_cast<void*>(&glXGetProcAddressARB);
    }
    return nullptr;
}

}  // namespace

KADRANT_HOOK __GLXextFuncPtr glXGetProcAddressARB(const GLubyte* Name) {
    const char* Text = reinterpret_cast<const char*>(Name);
    using TGet = __GLXextFuncPtr (*)(const GLubyte*);
    static const TGet Next = Hook::Next<glXGetProcAddressARB>("glXGetProcAddressARB");
    const TGet Real =
        Next ? Next : reinterpret_cast<TGet>(__atomic_load_n(&RealGetProcAddress, __ATOMIC_ACQUIRE));
    __GLXextFuncPtr Found = Real ? Real(Name) : nullptr;
    if (!Found || std::strncmp(Text, "glXGetProcAddress", 17) == 0) return Found;
    if (void* Ours = Redirected(Text, reinterpret_cast<void*>(Found)))
        return reinterpret_cast<__GLXextFuncPtr>(Ours);
    return Found;
}

KADRANT_HOOK GLXWindow glXCreateWindow(Display* Dpy, GLXFBConfig Config, Window Win, const int* Attributes) {
    using TCreate = GLXWindow (*)(Display*, GLXFBConfig, Window, const int*);
    static const TCreate Next = Hook::Next<glXCreateWindow>("glXCreateWindow");
    const TCreate Real =
        Next ? Next : reinterpret_cast<TCreate>(__atomic_load_n(&RealCreateWindow, __ATOMIC_ACQUIRE));
    const GLXWindow Made = Real ? Real(Dpy, Config, Win, Attributes) : 0;
    if (Made && GlxWindowCount < 16) GlxWindows[GlxWindowCount++] = {Made, Win};
    return Made;
}

KADRANT_HOOK Bool glXMakeCurrent(Display* Dpy, GLXDrawable Drawable, GLXContext Context) {
    using TMake = Bool (*)(Display*, GLXDrawable, GLXContext);
    static const TMake Next = Hook::Next<glXMakeCurrent>("glXMakeCurrent");
    const TMake Real = RealOr(Next, RealMakeCurrent);
    const Bool Made = Real ? Real(Dpy, Drawable, Context) : False;
    if (Made && Context) NoteContext();
    return Made;
}

KADRANT_HOOK Bool glXMakeContextCurrent(Display* Dpy, GLXDrawable Draw, GLXDrawable Read,
                                        GLXContext Context) {
    using TMake = Bool (*)(Display*, GLXDrawable, GLXDrawable, GLXContext);
    static const TMake Next = Hook::Next<glXMakeContextCurrent>("glXMakeContextCurrent");
    const TMake Real = RealOr(Next, RealMakeContextCurrent);
    const Bool Made = Real ? Real(Dpy, Draw, Read, Context) : False;
    if (Made && Context) NoteContext();
    return Made;
}

KADRANT_HOOK __GLXextFuncPtr glXGetProcAddress(const GLubyte* Name) {
    return glXGetProcAddressARB(Name);
}

// The real dlsym is taken by its version, as dlsym(RTLD_NEXT, "dlsym") would come back here.
// A lookup relative to the caller (RTLD_NEXT) is passed on unchanged.
KADRANT_HOOK void* dlsym(void* Handle, const char* Name) noexcept {
    using TDlsym = void* (*)(void*, const char*);
    static const TDlsym Real = [] {
        void* F = dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.34");
        if (!F) F = dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.2.5");
        return reinterpret_cast<TDlsym>(F);
    }();
    void* Found = Real(Handle, Name);
    if (Found && Handle != RTLD_NEXT)
        if (void* Ours = Redirected(Name, Found)) return Ours;
    return Found;
}
