// Baseline for start-up time and peak memory: the smallest Qt OpenGL window program, a window
// with the demo's surface format and size that clears and presents a frame when it is exposed.
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QWindow>

#include "BareFormat.h"

#include <GL/gl.h>

#include <cstdlib>

namespace {

class TWindow : public QWindow {
public:
    TWindow() {
        const QSurfaceFormat F = Bench::BareFormat();
        setSurfaceType(QWindow::OpenGLSurface);
        setFormat(F);
        Context.setFormat(F);
        Context.create();
    }

protected:
    void exposeEvent(QExposeEvent*) override {
        if (!isExposed()) return;
        Context.makeCurrent(this);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFlush();
        Context.swapBuffers(this);
    }

private:
    QOpenGLContext Context;
};

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication App(argc, argv);
    TWindow Window;
    Window.resize(argc > 2 ? std::atoi(argv[1]) : 870, argc > 2 ? std::atoi(argv[2]) : 500);
    Window.show();
    return QGuiApplication::exec();
}
