// Preloaded into the demo by the reliability tests (LD_PRELOAD). It wraps the buffer swap:
// after every presented frame it drains glGetError and counts the frame and any errors into
// a small text file that the harness maps or reads while the program runs:
//   "frames <n> errors <n> first 0x<code>\n", padded to a fixed size.
// The program itself never queries the error state, so draining it here changes nothing it
// sees. The file is named by KADRANT_TEST_GLCHECK; without it the shim only forwards.
#include <GL/gl.h>
#include <GL/glx.h>

#include "support/PreloadHook.h"

namespace {

struct TCounters {
    Hook::TFrameLine<96> Line;
    unsigned long long Errors = 0;
    unsigned First = 0;
};

TCounters Counters;

void AfterFrame() {
    if (!Counters.Line.Count("KADRANT_TEST_GLCHECK")) return;
    // A context keeps at most one flag per error kind; a handful of calls drains it.
    for (int I = 0; I < 16; ++I) {
        GLenum E = glGetError();
        if (E == GL_NO_ERROR) break;
        if (Counters.Errors == 0) Counters.First = E;
        ++Counters.Errors;
    }
    Counters.Line.Write("frames %llu errors %llu first 0x%04x", Counters.Line.Frames(), Counters.Errors,
                        Counters.First);
}

}  // namespace

KADRANT_HOOK void glXSwapBuffers(Display* Dpy, GLXDrawable Drawable) {
    // Errors raised by the frame are read before the swap, which raises none of its own.
    AfterFrame();
    if (auto Real = Hook::Next<glXSwapBuffers>("glXSwapBuffers")) Real(Dpy, Drawable);
}

// Qt may present through EGL on X as well; the same count applies.
KADRANT_HOOK unsigned eglSwapBuffers(void* Dpy, void* Surface) {
    AfterFrame();
    auto Real = Hook::Next<eglSwapBuffers>("eglSwapBuffers");
    return Real ? Real(Dpy, Surface) : 0;
}
