// Preloaded into the demo by the end-to-end tests (LD_PRELOAD): it watches the calls with which
// each frame places the camera and, after every presented frame, publishes that frame's camera
// in a small file that the test reads while the program runs:
//   "<n> frames <n> r <R> x <X> y <Y> phi <Phi> theta <Theta> <n>\n"
// r is the eye's distance given to gluLookAt, x and y the first translation after it (the pan),
// phi and theta the rotations about y and about x that follow. The frame count stands at both
// ends so that a reader can tell a torn read. The file is named by KADRANT_TEST_CAMERA;
// without it the probe only forwards the calls.
#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t kSize = 256;

struct TProbe {
    bool Tried = false;
    char* Map = nullptr;
    unsigned long long Frames = 0;
    // 0: before gluLookAt; 1: the pan comes next; 2: phi next; 3: theta next; 4: done.
    int Stage = 0;
    double R = 0;
    float X = 0, Y = 0, Phi = 0, Theta = 0;
};

TProbe Probe;

void Open() {
    Probe.Tried = true;
    const char* Name = std::getenv("KADRANT_TEST_CAMERA");
    if (!Name || !*Name) return;
    const int Fd = open(Name, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (Fd < 0) return;
    if (ftruncate(Fd, kSize) == 0) {
        void* P = mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_SHARED, Fd, 0);
        if (P != MAP_FAILED) Probe.Map = static_cast<char*>(P);
    }
    close(Fd);
}

template <typename F>
F Next(const char* Name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, Name));
}

}  // namespace

extern "C" {

void gluLookAt(GLdouble EyeX, GLdouble EyeY, GLdouble EyeZ, GLdouble CenterX, GLdouble CenterY, GLdouble CenterZ,
               GLdouble UpX, GLdouble UpY, GLdouble UpZ) {
    static auto Real = Next<void (*)(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble,
                                     GLdouble, GLdouble)>("gluLookAt");
    Probe.Stage = 1;
    Probe.R = EyeZ;
    Real(EyeX, EyeY, EyeZ, CenterX, CenterY, CenterZ, UpX, UpY, UpZ);
}

void glTranslatef(GLfloat X, GLfloat Y, GLfloat Z) {
    static auto Real = Next<void (*)(GLfloat, GLfloat, GLfloat)>("glTranslatef");
    if (Probe.Stage == 1) {
        Probe.X = X;
        Probe.Y = Y;
        Probe.Stage = 2;
    }
    Real(X, Y, Z);
}

void glRotatef(GLfloat Angle, GLfloat X, GLfloat Y, GLfloat Z) {
    static auto Real = Next<void (*)(GLfloat, GLfloat, GLfloat, GLfloat)>("glRotatef");
    if (Probe.Stage == 2 && Y == 1.0f) {
        Probe.Phi = Angle;
        Probe.Stage = 3;
    } else if (Probe.Stage == 3 && X == 1.0f) {
        Probe.Theta = Angle;
        Probe.Stage = 4;
    }
    Real(Angle, X, Y, Z);
}

void glXSwapBuffers(Display* Dpy, GLXDrawable Drawable) {
    static auto Real = Next<void (*)(Display*, GLXDrawable)>("glXSwapBuffers");
    Real(Dpy, Drawable);
    if (!Probe.Tried) Open();
    if (!Probe.Map) return;
    ++Probe.Frames;
    char Line[kSize];
    std::memset(Line, ' ', sizeof Line);
    const int N = std::snprintf(Line, sizeof Line, "%llu frames %llu r %.17g x %.9g y %.9g phi %.9g theta %.9g %llu",
                                Probe.Frames, Probe.Frames, Probe.R, static_cast<double>(Probe.X),
                                static_cast<double>(Probe.Y), static_cast<double>(Probe.Phi),
                                static_cast<double>(Probe.Theta), Probe.Frames);
    if (N > 0 && static_cast<std::size_t>(N) < sizeof Line) Line[N] = ' ';
    Line[kSize - 1] = '\n';
    std::memcpy(Probe.Map, Line, kSize);
    Probe.Stage = 0;
}

}  // extern "C"
