// A deliberate leak for the test of the soak's memory verdict: a fixed number of bytes per
// presented frame (KADRANT_TEST_LEAK_BYTES, 8192 unless given), allocated, written and never
// freed. Built twice:
//   kadrant_leakinject.so  preloaded into the demo (LD_PRELOAD); it wraps glXSwapBuffers, which
//                          the toolkit's GLX integration calls once per frame, so the heapcount
//                          shim puts the leak under "other" (a library that is neither the
//                          program nor the OpenGL driver)
//   kadrant_leakydemo      the demo linked with this file (KADRANT_LEAK_IN_PROGRAM): glFlush,
//                          which the frame calls right before the swap, is defined in the
//                          executable itself, so the leak is the program's own
// Each block is chained to the one before, from a global: an allocation whose result is only
// written and then dropped may be removed by the compiler altogether, and then nothing leaks.
#include <GL/gl.h>

#include <cstdlib>
#include <cstring>

#ifndef KADRANT_LEAK_IN_PROGRAM
#include <GL/glx.h>
#endif

#include "support/PreloadHook.h"

namespace {

struct TLeaked {
    TLeaked* Next;
};

TLeaked* Leaked = nullptr;

size_t LeakBytes() {
    static size_t Bytes = [] {
        const char* Text = std::getenv("KADRANT_TEST_LEAK_BYTES");
        unsigned long long N = Text && *Text ? std::strtoull(Text, nullptr, 10) : 8192;
        return static_cast<size_t>(N < sizeof(TLeaked) ? sizeof(TLeaked) : N);
    }();
    return Bytes;
}

void Leak() {
    const size_t Bytes = LeakBytes();
    void* P = std::malloc(Bytes);
    if (!P) return;
    std::memset(P, 0x5a, Bytes);  // resident, not only reserved
    TLeaked* Block = static_cast<TLeaked*>(P);
    Block->Next = __atomic_load_n(&Leaked, __ATOMIC_RELAXED);
    __atomic_store_n(&Leaked, Block, __ATOMIC_RELEASE);
}

}  // namespace

#ifdef KADRANT_LEAK_IN_PROGRAM

extern "C" void glFlush() {
    Leak();
    if (auto Real = Hook::Next<glFlush>("glFlush")) Real();
}

#else

KADRANT_HOOK void glXSwapBuffers(Display* Dpy, GLXDrawable Drawable) {
    Leak();
    if (auto Real = Hook::Next<glXSwapBuffers>("glXSwapBuffers")) Real(Dpy, Drawable);
}

#endif
