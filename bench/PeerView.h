// What every peer program shares, whatever its toolkit: the command line, the demo's camera
// behaviour (a 10 ms spin that a press stops, a left drag that turns the scene, a release that
// commits the turn) and the frame run. Each peer issues the scene's calls (BareScene.cpp) from
// its toolkit's own callbacks, in a window of the demo's surface format (BareFormat.h).
//   PROGRAM --frames W H N      times N presented frames at a fixed camera; prints frame_ms
//   PROGRAM --interactive W H   behaves like the demo: spins, turns on a drag, one frame per
//                               tick and per move; runs until it is ended
// Run in the folder that holds the demo's three textures.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "BareScene.h"

namespace Peer {

struct TArgs {
    bool Frames = false;
    int Width = 0, Height = 0;
    long N = 0;
};

inline bool Parse(int argc, char** argv, TArgs& A) {
    if (argc < 4) return false;
    const std::string Mode = argv[1];
    A.Frames = Mode == "--frames";
    if (!A.Frames && Mode != "--interactive") return false;
    A.Width = std::atoi(argv[2]);
    A.Height = std::atoi(argv[3]);
    if (A.Frames) {
        if (argc < 5) return false;
        A.N = std::atol(argv[4]);
    }
    return A.Width > 0 && A.Height > 0;
}

inline int Usage(const char* Program) {
    std::fprintf(stderr, "usage: %s --frames W H N | --interactive W H\n", Program);
    return 2;
}

// The textures' names, in the order the scene binds them.
inline const char* const TextureNames[3] = {"tekstura1.bmp", "tekstura2.bmp", "tekstura3.bmp"};

// The demo's camera and mouse behaviour, as the bare loop (base_frame.cpp) has it.
struct TView {
    Bare::TCamera Camera;
    bool Spinning = false;

    Bare::TCamera Shown() const {
        Bare::TCamera C = Camera;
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
    Bare::SetProjection(Width, Height, 0.3f);
    Bare::Frame(View.Shown());
    Bare::SetLighting(0.5f);
}

}  // namespace Peer
