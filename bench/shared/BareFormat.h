// The surface format of the baselines' windows: the one the platform gives every form window
// (RGB 8/8/8, no alpha, depth 24, stencil 8, double-buffered, no vsync), so that ours and the
// baselines render into the same kind of buffers.
#pragma once

#include <QSurfaceFormat>

namespace Bench {

inline QSurfaceFormat BareFormat() {
    QSurfaceFormat F;
    F.setRenderableType(QSurfaceFormat::OpenGL);
    F.setProfile(QSurfaceFormat::CompatibilityProfile);
    F.setRedBufferSize(8);
    F.setGreenBufferSize(8);
    F.setBlueBufferSize(8);
    F.setAlphaBufferSize(0);
    F.setDepthBufferSize(24);
    F.setStencilBufferSize(8);
    F.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    F.setSwapInterval(0);
    return F;
}

}  // namespace Bench
