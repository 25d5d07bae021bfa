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

#include "support/PreloadHook.h"

namespace {

struct TProbe {
    Hook::TFrameLine<256> Line;
    // 0: before gluLookAt; 1: the pan comes next; 2: phi next; 3: theta next; 4: done.
    int Stage = 0;
    double R = 0;
    float X = 0, Y = 0, Phi = 0, Theta = 0;
};

TProbe Probe;

}  // namespace

KADRANT_HOOK void gluLookAt(GLdouble EyeX, GLdouble EyeY, GLdouble EyeZ, GLdouble CenterX, GLdouble CenterY,
                            GLdouble CenterZ, GLdouble UpX, GLdouble UpY, GLdouble UpZ) {
    Probe.Stage = 1;
    Probe.R = EyeZ;
    Hook::Next<gluLookAt>("gluLookAt")(EyeX, EyeY, EyeZ, CenterX, CenterY, CenterZ, UpX, UpY, UpZ);
}

KADRANT_HOOK void glTranslatef(GLfloat X, GLfloat Y, GLfloat Z) {
    if (Probe.Stage == 1) {
        Probe.X = X;
        Probe.Y = Y;
        Probe.Stage = 2;
    }
    Hook::Next<glTranslatef>("glTranslatef")(X, Y, Z);
}

KADRANT_HOOK void glRotatef(GLfloat Angle, GLfloat X, GLfloat Y, GLfloat Z) {
    if (Probe.Stage == 2 && Y == 1.0f) {
        Probe.Phi = Angle;
        Probe.Stage = 3;
    } else if (Probe.Stage == 3 && X == 1.0f) {
        Probe.Theta = Angle;
        Probe.Stage = 4;
    }
    Hook::Next<glRotatef>("glRotatef")(Angle, X, Y, Z);
}

KADRANT_HOOK void glXSwapBuffers(Display* Dpy, GLXDrawable Drawable) {
    Hook::Next<glXSwapBuffers>("glXSwapBuffers")(Dpy, Drawable);
    if (!Probe.Line.Count("KADRANT_TEST_CAMERA")) return;
    const unsigned long long Frames = Probe.Line.Frames();
    Probe.Line.Write("%llu frames %llu r %.17g x %.9g y %.9g phi %.9g theta %.9g %llu", Frames, Frames,
                     Probe.R, static_cast<double>(Probe.X), static_cast<double>(Probe.Y),
                     static_cast<double>(Probe.Phi), static_cast<double>(Probe.Theta), Frames);
    Probe.Stage = 0;
}
