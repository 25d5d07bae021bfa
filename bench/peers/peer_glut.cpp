// Peer: the demo's frame in a freeglut window, as a GLUT program would draw it: stb_image reads
// the textures, the display callback draws, input and a 10 ms timer post a redisplay, and
// glutMainLoop runs it all. Modes and output as in PeerView.h.
#include <GL/freeglut.h>

#include "FrameRuns.h"
#include "PeerView.h"
#include "StbTextures.h"

namespace {

Bare::TView View;

void Display() {
    Bare::Frame(View.Shown());
    glutSwapBuffers();
}

void Reshape(int Width, int Height) {
    Bare::SetProjection(Width, Height, 0.5f);
}

void Mouse(int Button, int State, int X, int Y) {
    if (Button != GLUT_LEFT_BUTTON) return;
    if (State == GLUT_DOWN)
        View.Press(X, Y);
    else
        View.Release();
}

void Motion(int X, int Y) {
    // glutMotionFunc runs while any button is held; the modifiers are not known here.
    if (View.Move(X, Y, true)) glutPostRedisplay();
}

void Timer(int) {
    glutTimerFunc(10, Timer, 0);
    if (!View.Spinning) return;
    View.Tick();
    glutPostRedisplay();
}

}  // namespace

int main(int argc, char** argv) {
    Peer::TArgs A;
    if (!Peer::Parse(argc, argv, A)) return Peer::Usage("kadrant_peer_glut");
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH | GLUT_STENCIL);
    glutInitWindowSize(A.Width, A.Height);
    const Bench::TWindowAt At = Bench::WindowAt();
    glutInitWindowPosition(At.X, At.Y);
    glutCreateWindow("freeglut peer");
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    Bare::SetUpScene(A.Width, A.Height, View);
    Peer::LoadTexturesStb();
    glutDisplayFunc(Display);
    glutReshapeFunc(Reshape);
    glutMouseFunc(Mouse);
    glutMotionFunc(Motion);

    if (A.Frames) {
        glutMainLoopEvent();
        View.Fix();
        return Bench::RunFrames(
            A.N, A.Width, A.Height, [] { glutMainLoopEvent(); }, Display);
    }
    View.Spinning = true;
    glutTimerFunc(10, Timer, 0);
    glutMainLoop();
    return 0;
}
