// Baseline: the demo's frame in a plain Qt OpenGL window (QWindow and QOpenGLContext), with
// the same surface format, the same state set-up and the same OpenGL calls per frame, but no
// form, framework or platform layer. Modes (the harness over the real demo has the same ones):
//   --frames W H N       times N presented frames at a fixed camera; prints frame_ms
//   --memory W H N       presents N frames; prints rss100_kb, rss1000_kb, rss10000_kb, rssN_kb
//   --interactive W H    behaves like the demo: spins on a 10 ms timer, a button press stops
//                        it, a left drag turns the scene, one frame per tick and per move
// Run in the folder that holds the demo's three textures.
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BareFormat.h"
#include "BareScene.h"
#include "BenchCommon.h"
#include "FrameRuns.h"

namespace {

class TBareWindow : public QWindow {
public:
    Bare::TCamera Camera;
    bool Interactive = false;

    TBareWindow() {
        setSurfaceType(QWindow::OpenGLSurface);
        setFormat(Bench::BareFormat());
        setTitle(QStringLiteral("bare baseline"));
        create();
        Context.setFormat(Bench::BareFormat());
        Context.create();
        Context.makeCurrent(this);
        Timer.setTimerType(Qt::PreciseTimer);
        Timer.setInterval(10);
        QObject::connect(&Timer, &QTimer::timeout, [this] { Tick(); });
    }

    // Lighting, projection and textures as the demo sets them up, then spinning if interactive.
    // Called before the window is shown, as the demo's form sets itself up: the frames drawn
    // meanwhile are not presented, and the first one presented is textured.
    void SetUp() {
        Bare::SetProjection(width(), height(), 0.3f);
        Ready = true;
        Render();
        Render();
        Bare::SetLighting(0.5f);
        Render();
        const char* Names[3] = {"tekstura1.bmp", "tekstura2.bmp", "tekstura3.bmp"};
        QImage Images[3];
        const unsigned char* Pixels[3] = {};
        int W[3] = {}, H[3] = {};
        for (int k = 0; k < 3; ++k) {
            Images[k] = QImage(QString::fromLatin1(Names[k])).convertToFormat(QImage::Format_RGBA8888);
            if (Images[k].isNull()) continue;
            Pixels[k] = Images[k].constBits();
            W[k] = Images[k].width();
            H[k] = Images[k].height();
        }
        Bare::UploadTextures(Pixels, W, H);
        if (Interactive) Timer.start();
    }

    void Render() {
        Bare::Frame(Shown());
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
    void mousePressEvent(QMouseEvent* E) override {
        Anchor = Previous = E->position().toPoint();
        SpeedPhi = SpeedTheta = 0;
        Timer.stop();
    }
    void mouseMoveEvent(QMouseEvent* E) override {
        if (E->buttons() != Qt::LeftButton || E->modifiers() != Qt::NoModifier) return;
        const QPoint P = E->position().toPoint();
        DPhi = static_cast<float>(P.x() - Anchor.x()) / 5;
        DTheta = static_cast<float>(P.y() - Anchor.y()) / 5;
        SpeedPhi = static_cast<float>(P.x() - Previous.x());
        SpeedTheta = static_cast<float>(P.y() - Previous.y());
        Previous = P;
        Render();
    }
    void mouseReleaseEvent(QMouseEvent* E) override {
        if (E->button() != Qt::LeftButton) return;
        Camera.Phi += DPhi;
        Camera.Theta += DTheta;
        DPhi = DTheta = 0;
        if (SpeedPhi != 0 || SpeedTheta != 0) Timer.start();
    }

private:
    QOpenGLContext Context;
    QTimer Timer;
    QPoint Anchor, Previous;
    float DPhi = 0, DTheta = 0;
    float SpeedPhi = 10, SpeedTheta = 1;
    bool Ready = false;

    Bare::TCamera Shown() const {
        Bare::TCamera C = Camera;
        C.Phi += DPhi;
        C.Theta += DTheta;
        return C;
    }
    void Tick() {
        Camera.Phi += static_cast<float>(10 * SpeedPhi * 0.01);
        Camera.Theta += static_cast<float>(10 * SpeedTheta * 0.01);
        Render();
    }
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
    Window.Interactive = Mode == "--interactive";
    const Bench::TWindowAt At = Bench::WindowAt();
    Window.setPosition(At.X, At.Y);
    Window.resize(W, H);
    Window.SetUp();
    Window.show();
    while (!Window.isExposed()) QGuiApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QGuiApplication::processEvents();
    if (Window.Interactive) return QGuiApplication::exec();

    Window.Camera.Phi = 30;
    Window.Camera.Theta = 20;
    const auto RunLoop = [] { QGuiApplication::processEvents(); };
    const auto Frame = [&Window] { Window.Render(); };
    if (Mode == "--frames") return Bench::RunFrames(N, W, H, RunLoop, Frame);
    if (Mode == "--memory") return Bench::RunMemory(N, RunLoop, Frame);
    return Usage();
}
