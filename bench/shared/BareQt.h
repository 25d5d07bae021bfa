// What the Qt programs that draw the bare scene share (the bare loop, the QOpenGLWidget and
// QOpenGLWindow peers): the textures read by QImage, the mouse on Qt's events, and the mean of
// a grabbed picture.
#pragma once

#include <QImage>
#include <QMouseEvent>
#include <QString>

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

inline void PressQt(TView& View, QMouseEvent* E) {
    if (E->button() == Qt::LeftButton) View.Press(E->position().toPoint().x(), E->position().toPoint().y());
}

inline bool MoveQt(TView& View, QMouseEvent* E) {
    const QPoint P = E->position().toPoint();
    return View.Move(P.x(), P.y(), E->buttons() == Qt::LeftButton && E->modifiers() == Qt::NoModifier);
}

inline void ReleaseQt(TView& View, QMouseEvent* E) {
    if (E->button() == Qt::LeftButton) View.Release();
}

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
