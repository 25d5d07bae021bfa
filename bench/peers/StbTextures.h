// The demo's three textures read by stb_image and uploaded, for the peers whose programs would
// read their pictures with it (GLFW, freeglut).
#pragma once

#include <stb_image.h>

#include "BareView.h"

namespace Peer {

inline void LoadTexturesStb() {
    unsigned char* Pixels[3] = {};
    int W[3] = {}, H[3] = {};
    for (int k = 0; k < 3; ++k) {
        int Channels = 0;
        Pixels[k] = stbi_load(Bare::TextureNames[k], &W[k], &H[k], &Channels, 4);
    }
    const unsigned char* Const[3] = {Pixels[0], Pixels[1], Pixels[2]};
    Bare::UploadTextures(Const, W, H);
    for (unsigned char* P : Pixels) stbi_image_free(P);
}

}  // namespace Peer
