// The mean of the red, green and blue bytes of the back buffer just presented: the driver compares
// it between our frame and the baseline's, so that the two are known to draw the same picture.
// (Mesa keeps the back buffer's content across the swap of a window on X.)
#pragma once

#include <GL/gl.h>

#include <vector>

namespace Bench {

inline double ImageMean(int Width, int Height) {
    std::vector<unsigned char> Pixels(static_cast<size_t>(Width) * static_cast<size_t>(Height) * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, Pixels.data());
    double Sum = 0;
    for (size_t i = 0; i < Pixels.size(); i += 4) Sum += Pixels[i] + Pixels[i + 1] + Pixels[i + 2];
    return Sum / (static_cast<double>(Width) * Height * 3);
}

}  // namespace Bench
