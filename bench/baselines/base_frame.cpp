// Baseline: the demo's frame in a plain Qt OpenGL window (QWindow and QOpenGLContext), with
// the same surface format, the same state set-up and the same OpenGL calls per frame, but no
// form, framework or platform layer. Modes (the harness over the real demo has the same ones):
//   --frames W H N       times N presented frames at a fixed camera; prints frame_ms
//   --memory W H N       presents N frames; prints rss100_kb, rss1000_kb, rss10000_kb, rssN_kb
//   --interactive W H    behaves like the demo: spins on a 10 ms timer, a button press stops
//                        it, a left drag turns the scene, one frame per tick and per move
// The camera and the mouse are the demo's as every bare program has them (BareView.h).
// Run in the folder that holds the demo's three textures.
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QWindow>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BareFormat.h"
#include "BareQt.h"
#include "BenchCommon.h"
#include "FrameRuns.h"

namespace {

class TBareWindow : public QWindow {
public:
    Bare::TQtView Demo{[this] { Render(); }};

    TBareWindow() {
        setSurfaceType(QWindow::OpenGLSurface);
        setFormat(Bench::BareFormat());
        setTitle(QStringLiteral("bare baseline"));
        create();
        Context.setFormat(Bench::BareFormat());
        Context.create();
        Context.makeCurrent(this);
    }

    // Lighting, projection and textures as the demo sets them up, then spinning if interactive.
    // Called before the window is shown, as the demo's form sets itself up: the frames drawn
    // meanwhile are not presented, and the first one presented is textured.
    void SetUp(bool Interactive) {
        Bare::SetProjection(width(), height(), 0.3f);
        Ready = true;
        Render();
        Render();
        Bare::SetLighting(0.5f);
        Render();
        Bare::LoadTexturesQt();
        if (Interactive) Demo.Spin();
    }

    void Render() {
        Bare::Frame(Demo.View.Shown());
        if (isExposed()) Context.swapBuffers(this);
    }

protected:
    void exposeEvent(QExposeEvent*) override {
        if (Ready && isExposed()) Render();
    }
    void resizeEvent(QResizeEvent*) override {
        if (!Ready) return;
        const qreal Ratio = devicePixelRatio();
        Bare::SetProjection(static_cast<int>(width() * Ratio), static_cast<int>(height() * Ratio), 0.5f);
        Render();
    }
    void mousePressEvent(QMouseEvent* E) override { Demo.Press(E); }
    void mouseMoveEvent(QMouseEvent* E) override { Demo.Move(E); }
    void mouseReleaseEvent(QMouseEvent* E) override { Demo.Release(E); }

private:
    QOpenGLContext Context;
    bool Ready = false;
};

int Usage() {
    std::fprintf(stderr, "usage: kadrant_base_frame --frames|--memory W H N | --interactive W H\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return Usage();
    const std::string Mode = argv[1];
    const int W = std::atoi(argv[2]), H = std::atoi(argv[3]);
    const long N = argc > 4 ? std::atol(argv[4]) : 0;
    QGuiApplication App(argc, argv);
    TBareWindow Window;
    const bool Interactive = Mode == "--interactive";
    const Bench::TWindowAt At = Bench::WindowAt();
    Window.setPosition(At.X, At.Y);
    Window.resize(W, H);
    Window.SetUp(Interactive);
    Window.show();
    while (!Window.isExposed()) QGuiApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QGuiApplication::processEvents();
    if (Interactive) return QGuiApplication::exec();

    Window.Demo.View.Fix();
    const auto RunLoop = [] { QGuiApplication::processEvents(); };
    const auto Frame = [&Window] { Window.Render(); };
    if (Mode == "--frames") return Bench::RunFrames(N, W, H, RunLoop, Frame);
    if (Mode == "--memory") return Bench::RunMemory(N, RunLoop, Frame);
    return Usage();
}
