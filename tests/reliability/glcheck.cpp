// Preloaded into the demo by the reliability tests (LD_PRELOAD). It wraps the buffer swap:
// after every presented frame it drains glGetError and counts the frame and any errors into
// a small text file that the harness maps or reads while the program runs:
//   "frames <n> errors <n> first 0x<code>\n", padded to a fixed size.
// The program itself never queries the error state, so draining it here changes nothing it
// sees. The file is named by KADRANT_TEST_GLCHECK; without it the shim only forwards.
#include <GL/gl.h>
#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kSize = 96;

struct TCounters {
    unsigned long long Frames = 0;
    unsigned long long Errors = 0;
    unsigned First = 0;
    char* Map = nullptr;
    bool Tried = false;
};

TCounters Counters;

void Open()
{
    Counters.Tried = true;
    const char* Name = std::getenv("KADRANT_TEST_GLCHECK");
    if (!Name || !*Name)
        return;
    int Fd = open(Name, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (Fd < 0)
        return;
    if (ftruncate(Fd, kSize) == 0) {
        void* P = mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_SHARED, Fd, 0);
        if (P != MAP_FAILED)
            Counters.Map = static_cast<char*>(P);
    }
    close(Fd);
}

void Write()
{
    char Line[kSize];
    std::memset(Line, ' ', sizeof Line);
    int N = std::snprintf(Line, sizeof Line, "frames %llu errors %llu first 0x%04x", Counters.Frames,
                          Counters.Errors, Counters.First);
    if (N > 0 && static_cast<size_t>(N) < sizeof Line)
        Line[N] = ' ';
    Line[kSize - 1] = '\n';
    std::memcpy(Counters.Map, Line, kSize);
}

void AfterFrame()
{
    if (!Counters.Tried)
        Open();
    if (!Counters.Map)
        return;
    ++Counters.Frames;
    // A context keeps at most one flag per error kind; a handful of calls drains it.
    for (int I = 0; I < 16; ++I) {
        GLenum E = glGetError();
        if (E == GL_NO_ERROR)
            break;
        if (Counters.Errors == 0)
            Counters.First = E;
        ++Counters.Errors;
    }
    Write();
}

template <typename F>
F Next(const char* Name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, Name));
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void glXSwapBuffers(Display* Dpy, GLXDrawable Drawable)
{
    using Fn = void (*)(Display*, GLXDrawable);
    static Fn Real = Next<Fn>("glXSwapBuffers");
    // Errors raised by the frame are read before the swap, which raises none of its own.
    AfterFrame();
    if (Real)
        Real(Dpy, Drawable);
}

// Qt may present through EGL on X as well; the same count applies.
__attribute__((visibility("default"))) unsigned eglSwapBuffers(void* Dpy, void* Surface)
{
    using Fn = unsigned (*)(void*, void*);
    static Fn Real = Next<Fn>("eglSwapBuffers");
    AfterFrame();
    return Real ? Real(Dpy, Surface) : 0;
}

}
