// Peer: the demo's frame in Qt Widgets, as a Qt developer would write this view: a QApplication
// with a QOpenGLWidget as the window, drawing in paintGL; input and a 10 ms QTimer call update().
// Modes and output as in PeerView.h (the frame runs repaint the widget, which paints and
// presents at once).
#include <QApplication>
#include <QOpenGLWidget>
#include <QSurfaceFormat>
#include <QWindow>

#include "BareFormat.h"
#include "BareQt.h"
#include "FrameRuns.h"
#include "PeerView.h"

namespace {

class TView : public QOpenGLWidget {
public:
    Bare::TQtView Demo{[this] { update(); }};

    TView() {
        setWindowTitle(QStringLiteral("QOpenGLWidget peer"));
        QObject::connect(this, &QOpenGLWidget::frameSwapped, [this] { Swapped = true; });
    }
    // A frame now: repaint, then the loop run until the window's composition has been presented
    // (Qt defers it to the window's next update request).
    void PaintNow() {
        Swapped = false;
        repaint();
        while (!Swapped) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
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
    bool Swapped = false;
};

}  // namespace

int main(int argc, char** argv) {
    Peer::TArgs A;
    if (!Peer::Parse(argc, argv, A)) return Peer::Usage("kadrant_peer_qwidget");
    QSurfaceFormat::setDefaultFormat(Bench::BareFormat());
    QApplication App(argc, argv);
    TView View;
    const Bench::TWindowAt At = Bench::WindowAt();
    View.move(At.X, At.Y);
    View.resize(A.Width, A.Height);
    View.show();
    if (!A.Frames) {
        View.Demo.Spin();
        return QApplication::exec();
    }
    while (!View.isValid() || !View.windowHandle() || !View.windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
    View.Demo.View.Fix();
    return Bench::RunFrames(
        A.N, [] { QApplication::processEvents(); }, [&View] { View.PaintNow(); },
        [&View] { return Bare::ImageMeanQt(View.grabFramebuffer()); });
}
