// The demo's camera and mouse behaviour for every program that draws the bare scene (the bare
// loop, the peers, the bare Win32/WGL program): a 10 ms spin that a press stops, a left drag that
// turns the scene, a release that commits the turn and spins on at the drag's last speed. Each
// program feeds it its toolkit's events and draws Shown() with Bare::Frame (BareScene.h).
#pragma once

#include "BareScene.h"

namespace Bare {

// The textures' names, in the order the scene binds them; the programs run in the folder that
// holds them.
inline const char* const TextureNames[3] = {"tekstura1.bmp", "tekstura2.bmp", "tekstura3.bmp"};

struct TView {
    TCamera Camera;
    bool Spinning = false;

    // The camera of the frame drawn now: the committed angles and the drag under way.
    TCamera Shown() const {
        TCamera C = Camera;
        C.Phi += DPhi;
        C.Theta += DTheta;
        return C;
    }
    // The camera of the frame runs.
    void Fix() {
        Camera.Phi = 30;
        Camera.Theta = 20;
        Spinning = false;
    }
    void Press(int X, int Y) {
        AnchorX = PreviousX = X;
        AnchorY = PreviousY = Y;
        SpeedPhi = SpeedTheta = 0;
        Spinning = false;
        Dragging = true;
    }
    // True when the move turns the scene (and so wants a frame).
    bool Move(int X, int Y, bool LeftOnly) {
        if (!Dragging || !LeftOnly) return false;
        DPhi = static_cast<float>(X - AnchorX) / 5;
        DTheta = static_cast<float>(Y - AnchorY) / 5;
        SpeedPhi = static_cast<float>(X - PreviousX);
        SpeedTheta = static_cast<float>(Y - PreviousY);
        PreviousX = X;
        PreviousY = Y;
        return true;
    }
    void Release() {
        if (!Dragging) return;
        Dragging = false;
        Camera.Phi += DPhi;
        Camera.Theta += DTheta;
        DPhi = DTheta = 0;
        Spinning = SpeedPhi != 0 || SpeedTheta != 0;
    }
    // One tick of the 10 ms spin.
    void Tick() {
        Camera.Phi += static_cast<float>(10 * SpeedPhi * 0.01);
        Camera.Theta += static_cast<float>(10 * SpeedTheta * 0.01);
    }

private:
    int AnchorX = 0, AnchorY = 0, PreviousX = 0, PreviousY = 0;
    float DPhi = 0, DTheta = 0;
    float SpeedPhi = 10, SpeedTheta = 1;
    bool Dragging = false;
};

// The demo's state set-up: projection and lighting, one frame at the starting camera, then the
// lighting again, whose light position is taken under that frame's model-view matrix, as the
// demo's is. The frame is drawn, not presented.
inline void SetUpScene(int Width, int Height, const TView& View) {
    SetProjection(Width, Height, 0.3f);
    Frame(View.Shown());
    SetLighting(0.5f);
}

}  // namespace Bare
