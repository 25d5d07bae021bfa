// The demo's frame written out as plain OpenGL calls, for the bare baselines: the same calls in
// the same order as one frame of the demo form (clear, camera, the mirrored cube over the
// translucent floor), and the same state set-up (projection, lighting, fog parameters,
// textures), with no form, no framework and no platform layer around them.
#pragma once

namespace Bare {

struct TCamera {
    float R = 10, Phi = 0, Theta = 0;
};

// Viewport, projection and depth test for a client area, then the lighting state with the given
// ambient intensity, under whatever model-view matrix is current (as the demo gives it).
void SetProjection(int Width, int Height, float Ambient);
void SetLighting(float Ambient);
// Uploads three RGBA images as mipmapped textures (the demo's upload); null images are skipped.
void UploadTextures(const unsigned char* const Pixels[3], const int Widths[3], const int Heights[3]);
void DeleteTextures();
// One frame up to and including glFlush; the caller presents it.
void Frame(const TCamera& Camera);

}  // namespace Bare
