// Peer: the demo's frame in a QOpenGLWindow (no partial updates: it draws straight into the
// window), as a Qt developer would write a window of one view: paintGL draws, input and a 10 ms
// QTimer call update(). Modes and output as in PeerView.h (the frame runs deliver the update
// request at once, so that a frame is painted and presented in the call).
#include <QCoreApplication>
#include <QGuiApplication>
#include <QOpenGLWindow>
#include <QSurfaceFormat>
#include <QTimer>

#include "BareFormat.h"
#include "FrameRuns.h"
#include "BareQt.h"
#include "PeerView.h"

namespace {

class TView : public QOpenGLWindow {
public:
    Bare::TView View;

    TView() : QOpenGLWindow(QOpenGLWindow::NoPartialUpdate) {
        setFormat(Bench::BareFormat());
        setTitle(QStringLiteral("QOpenGLWindow peer"));
        Timer.setTimerType(Qt::PreciseTimer);
        Timer.setInterval(10);
        QObject::connect(&Timer, &QTimer::timeout, [this] {
            View.Tick();
            update();
        });
    }
    void Spin() {
        View.Spinning = true;
        Timer.start();
    }
    // A frame now: the update that update() asks for, delivered at once.
    void PaintNow() {
        update();
        QEvent Request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(this, &Request);
    }

protected:
    void initializeGL() override {
        Bare::SetUpScene(width(), height(), View);
        Bare::LoadTexturesQt();
    }
    void resizeGL(int W, int H) override {
        const qreal Ratio = devicePixelRatio();
        Bare::SetProjection(static_cast<int>(W * Ratio), static_cast<int>(H * Ratio), 0.5f);
    }
    void paintGL() override { Bare::Frame(View.Shown()); }
    void mousePressEvent(QMouseEvent* E) override {
        Bare::PressQt(View, E);
        Timer.stop();
    }
    void mouseMoveEvent(QMouseEvent* E) override {
        if (Bare::MoveQt(View, E)) update();
    }
    void mouseReleaseEvent(QMouseEvent* E) override {
        Bare::ReleaseQt(View, E);
        if (View.Spinning) Timer.start();
    }

private:
    QTimer Timer;
};

}  // namespace

int main(int argc, char** argv) {
    Peer::TArgs A;
    if (!Peer::Parse(argc, argv, A)) return Peer::Usage("kadrant_peer_qwindow");
    QGuiApplication App(argc, argv);
    TView View;
    const Bench::TWindowAt At = Bench::WindowAt();
    View.setPosition(At.X, At.Y);
    View.resize(A.Width, A.Height);
    View.show();
    if (!A.Frames) {
        View.Spin();
        return QGuiApplication::exec();
    }
    while (!View.isValid() || !View.isExposed())
        QGuiApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QGuiApplication::processEvents();
    View.View.Fix();
    return Bench::RunFrames(
        A.N, [] { QGuiApplication::processEvents(); }, [&View] { View.PaintNow(); },
        [&View, &A] {
            View.makeCurrent();
            return Bench::ImageMean(A.Width, A.Height);
        });
}
