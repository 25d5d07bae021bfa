// Preloaded into the demo by the Wayland test (LD_PRELOAD): checks that every frame the program
// presents is the one the window shows. The program ends each frame with glFlush and then
// swaps; where Qt draws the title bar, the frame goes into a buffer of Qt's first, and Qt puts
// it into the window's surface, under the title bar, before eglSwapBuffers. So:
//   - at the program's glFlush the probe keeps a copy of the frame it drew (the viewport, read
//     from the framebuffer it drew into);
//   - at eglSwapBuffers it reads the same rectangle from the window's surface, where the client
//     area lies inside the frame that Qt draws (equal margins left, right and below, the title
//     bar above), and compares the two, pixel for pixel.
// A frame that is presented but not on the surface is lost. The counts go into one line of a
// file that the test reads, named by KADRANT_TEST_FRAMES, rewritten after every swap:
//   "drawn <n> presented <n> lost <n> unpresented <n> last <w>x<h> in <W>x<H>"
// (unpresented: frames drawn with no swap after them, as while the window is not on screen).
// Without the variable the probe only forwards.
#include <GL/gl.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "support/PreloadHook.h"

namespace {

// What eglQuerySurface and the framebuffer calls need; the probe does not include EGL's or
// the newer GL headers, it looks the functions up where the program finds them.
using TEGLQuerySurface = unsigned (*)(void*, void*, int, int*);
constexpr int EGL_HEIGHT_ = 0x3056;
constexpr int EGL_WIDTH_ = 0x3057;
constexpr GLenum READ_FRAMEBUFFER_ = 0x8CA8;
constexpr GLenum READ_FRAMEBUFFER_BINDING_ = 0x8CAA;
constexpr GLenum PIXEL_PACK_BUFFER_ = 0x88EB;
constexpr GLenum PIXEL_PACK_BUFFER_BINDING_ = 0x88ED;
using TBindFramebuffer = void (*)(GLenum, GLuint);
using TBindBuffer = void (*)(GLenum, GLuint);

template <typename T>
T Lookup(const char* Name) {
    return reinterpret_cast<T>(dlsym(RTLD_DEFAULT, Name));
}

struct TProbe {
    Hook::TFrameLine<128> Line;
    bool Active = false;
    bool Checked = false;
    // The frame drawn last and not yet presented.
    bool Pending = false;
    GLint Width = 0, Height = 0;
    std::vector<std::uint8_t> Drawn, Shown;
    unsigned long long DrawnCount = 0, Presented = 0, Lost = 0, Unpresented = 0;
    GLint SurfaceWidth = 0, SurfaceHeight = 0;
};

TProbe Probe;

bool Active() {
    if (!Probe.Checked) {
        Probe.Checked = true;
        Probe.Active = std::getenv("KADRANT_TEST_FRAMES") && *std::getenv("KADRANT_TEST_FRAMES");
    }
    return Probe.Active;
}

// Reads the rectangle as RGB from the framebuffer bound for reading (the buffer the drawing
// went to), leaving the pack state as it was.
void ReadRect(GLint X, GLint Y, GLint W, GLint H, std::vector<std::uint8_t>& Out) {
    static const auto BindBuffer = Lookup<TBindBuffer>("glBindBuffer");
    GLint PackBuffer = 0, Alignment = 4;
    glGetIntegerv(PIXEL_PACK_BUFFER_BINDING_, &PackBuffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &Alignment);
    if (PackBuffer && BindBuffer) BindBuffer(PIXEL_PACK_BUFFER_, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    Out.assign(static_cast<std::size_t>(W) * H * 3, 0);
    glReadPixels(X, Y, W, H, GL_RGB, GL_UNSIGNED_BYTE, Out.data());
    glPixelStorei(GL_PACK_ALIGNMENT, Alignment);
    if (PackBuffer && BindBuffer) BindBuffer(PIXEL_PACK_BUFFER_, static_cast<GLuint>(PackBuffer));
}

void Report() {
    if (!Probe.Line.Count("KADRANT_TEST_FRAMES")) return;
    Probe.Line.Write("drawn %llu presented %llu lost %llu unpresented %llu last %dx%d in %dx%d",
                     Probe.DrawnCount, Probe.Presented, Probe.Lost, Probe.Unpresented, Probe.Width,
                     Probe.Height, Probe.SurfaceWidth, Probe.SurfaceHeight);
}

void FrameDrawn() {
    if (Probe.Pending) ++Probe.Unpresented;
    GLint Viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, Viewport);
    Probe.Width = Viewport[2];
    Probe.Height = Viewport[3];
    ReadRect(Viewport[0], Viewport[1], Viewport[2], Viewport[3], Probe.Drawn);
    ++Probe.DrawnCount;
    Probe.Pending = true;
}

// The window's surface holds the frame drawn last, inside Qt's frame.
void FramePresented(void* Display, void* Surface) {
    if (!Probe.Pending) return;
    Probe.Pending = false;
    ++Probe.Presented;
    static const auto QuerySurface = Lookup<TEGLQuerySurface>("eglQuerySurface");
    static const auto BindFramebuffer = Lookup<TBindFramebuffer>("glBindFramebuffer");
    int W = 0, H = 0;
    if (QuerySurface) {
        QuerySurface(Display, Surface, EGL_WIDTH_, &W);
        QuerySurface(Display, Surface, EGL_HEIGHT_, &H);
    }
    Probe.SurfaceWidth = W;
    Probe.SurfaceHeight = H;
    const GLint Side = (W - Probe.Width) / 2;
    if (!BindFramebuffer || Side < 0 || H - Probe.Height < Side) {
        ++Probe.Lost;
        return;
    }
    GLint ReadFramebuffer = 0, ReadBuffer = GL_BACK;
    glGetIntegerv(READ_FRAMEBUFFER_BINDING_, &ReadFramebuffer);
    BindFramebuffer(READ_FRAMEBUFFER_, 0);
    glGetIntegerv(GL_READ_BUFFER, &ReadBuffer);
    glReadBuffer(GL_BACK);
    // Rows count from the bottom: the margin below the client area is the side margin.
    ReadRect(Side, Side, Probe.Width, Probe.Height, Probe.Shown);
    glReadBuffer(static_cast<GLenum>(ReadBuffer));
    BindFramebuffer(READ_FRAMEBUFFER_, static_cast<GLuint>(ReadFramebuffer));
    if (Probe.Shown != Probe.Drawn) ++Probe.Lost;
}

}  // namespace

KADRANT_HOOK void glFlush() {
    if (Active()) FrameDrawn();
    if (auto Real = Hook::Next<glFlush>("glFlush")) Real();
}

KADRANT_HOOK unsigned eglSwapBuffers(void* Display, void* Surface) {
    if (Active()) {
        FramePresented(Display, Surface);
        Report();
    }
    auto Real = Hook::Next<eglSwapBuffers>("eglSwapBuffers");
    return Real ? Real(Display, Surface) : 0;
}
