// What the Qt programs that draw the bare scene share (the bare loop, the QOpenGLWidget and
// QOpenGLWindow peers): the textures read by QImage, the demo's view on Qt's timer and mouse
// events, and the mean of a grabbed picture.
#pragma once

#include <QImage>
#include <QMouseEvent>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <utility>

#include "BareView.h"

namespace Bare {

inline void LoadTexturesQt() {
    QImage Images[3];
    const unsigned char* Pixels[3] = {};
    int W[3] = {}, H[3] = {};
    for (int k = 0; k < 3; ++k) {
        Images[k] = QImage(QString::fromLatin1(TextureNames[k])).convertToFormat(QImage::Format_RGBA8888);
        if (Images[k].isNull()) continue;
        Pixels[k] = Images[k].constBits();
        W[k] = Images[k].width();
        H[k] = Images[k].height();
    }
    UploadTextures(Pixels, W, H);
}

// The demo's view (TView) driven by Qt: its 10 ms spin on a precise QTimer, and the mouse as the
// window's event handlers hand it over. Draw asks the program for a frame (a repaint, an update).
class TQtView {
public:
    TView View;

    explicit TQtView(std::function<void()> Draw) : Draw(std::move(Draw)) {
        Timer.setTimerType(Qt::PreciseTimer);
        Timer.setInterval(10);
        QObject::connect(&Timer, &QTimer::timeout, [this] {
            View.Tick();
            this->Draw();
        });
    }
    void Spin() {
        View.Spinning = true;
        Timer.start();
    }
    void Press(QMouseEvent* E) {
        const QPoint P = E->position().toPoint();
        if (E->button() == Qt::LeftButton) View.Press(P.x(), P.y());
        Timer.stop();
    }
    void Move(QMouseEvent* E) {
        const QPoint P = E->position().toPoint();
        if (View.Move(P.x(), P.y(), E->buttons() == Qt::LeftButton && E->modifiers() == Qt::NoModifier))
            Draw();
    }
    void Release(QMouseEvent* E) {
        if (E->button() == Qt::LeftButton) View.Release();
        if (View.Spinning) Timer.start();
    }

private:
    std::function<void()> Draw;
    QTimer Timer;
};

// The mean of the red, green and blue bytes of a 32-bit picture (either byte order: the sum is
// the same), as ImageMean gives it for a back buffer.
inline double ImageMeanQt(const QImage& Image) {
    if (Image.depth() != 32) return -1;
    double Sum = 0;
    for (int y = 0; y < Image.height(); ++y) {
        const uchar* Row = Image.constScanLine(y);
        for (int x = 0; x < Image.width(); ++x) Sum += Row[4 * x] + Row[4 * x + 1] + Row[4 * x + 2];
    }
    return Sum / (static_cast<double>(Image.width()) * Image.height() * 3);
}

}  // namespace Bare
