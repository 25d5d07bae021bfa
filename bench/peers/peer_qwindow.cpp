// Peer: the demo's frame in a QOpenGLWindow (no partial updates: it draws straight into the
// window), as a Qt developer would write a window of one view: paintGL draws, input and a 10 ms
// QTimer call update(). Modes and output as in PeerView.h (the frame runs deliver the update
// request at once, so that a frame is painted and presented in the call).
#include <QCoreApplication>
#include <QGuiApplication>
#include <QOpenGLWindow>
#include <QSurfaceFormat>

#include "BareFormat.h"
#include "BareQt.h"
#include "FrameRuns.h"
#include "PeerView.h"

namespace {

class TView : public QOpenGLWindow {
public:
    Bare::TQtView Demo{[this] { update(); }};

    TView() : QOpenGLWindow(QOpenGLWindow::NoPartialUpdate) {
        setFormat(Bench::BareFormat());
        setTitle(QStringLiteral("QOpenGLWindow peer"));
    }
    // A frame now: the update that update() asks for, delivered at once.
    void PaintNow() {
        update();
        QEvent Request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(this, &Request);
    }

protected:
    void initializeGL() override {
        Bare::SetUpScene(width(), height(), Demo.View);
        Bare::LoadTexturesQt();
    }
    void resizeGL(int W, int H) override {
        const qreal Ratio = devicePixelRatio();
        Bare::SetProjection(static_cast<int>(W * Ratio), static_cast<int>(H * Ratio), 0.5f);
    }
    void paintGL() override { Bare::Frame(Demo.View.Shown()); }
    void mousePressEvent(QMouseEvent* E) override { Demo.Press(E); }
    void mouseMoveEvent(QMouseEvent* E) override { Demo.Move(E); }
    void mouseReleaseEvent(QMouseEvent* E) override { Demo.Release(E); }

private:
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
        View.Demo.Spin();
        return QGuiApplication::exec();
    }
    while (!View.isValid() || !View.isExposed())
        QGuiApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QGuiApplication::processEvents();
    View.Demo.View.Fix();
    return Bench::RunFrames(
        A.N, [] { QGuiApplication::processEvents(); }, [&View] { View.PaintNow(); },
        [&View, &A] {
            View.makeCurrent();
            return Bench::ImageMean(A.Width, A.Height);
        });
}
