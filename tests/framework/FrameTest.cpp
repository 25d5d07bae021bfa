// The frames TKadrant draws, read back: the background, the scene's matrix and texturing, the
// ambient light and the lights, the lighting and fog state after construction, resizing, the
// two sets of axes and the fixed room.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "KadrantFixture.h"

namespace {

using A = TKadrantTestAccess;

bool Grey(TPixel P) {
    return P.R == P.G && P.G == P.B && P.R > 40;
}
bool Bluish(TPixel P) {
    return P.R == P.G && P.B > P.R + 20;
}

// Whether a pixel in the rectangle around (X, Y) passes the test: lines may land on either
// side of a pixel boundary.
bool SomewhereAround(const TFrame& K, int X, int Y, int Radius, const std::function<bool(TPixel)>& Test) {
    for (int y = Y - Radius; y <= Y + Radius; ++y)
        for (int x = X - Radius; x <= X + Radius; ++x)
            if (x >= 0 && y >= 0 && x < K.Width && y < K.Height && Test(K.At(x, y))) return true;
    return false;
}

TEST_F(KadrantForm, BackgroundColourIsTakenByteForByte) {
    struct {
        TColor Colour;
        int R, G, B;
    } const Cases[] = {{0x0000FF, 255, 0, 0}, {0xFF0000, 0, 0, 255},   {153, 153, 0, 0},
                       {0, 0, 0, 0},          {0x7F00FF00, 0, 255, 0}, {clBtnFace, 15, 0, 0}};
    for (const auto& P : Cases) {
        Form->KolorTla = P.Colour;
        const TFrame K = ReadFrame(*Form);
        for (auto [X, Y] : {std::pair{0, 0}, std::pair{W / 2, H / 2}, std::pair{W - 1, H - 1}}) {
            const auto Pixel = K.At(X, Y);
            EXPECT_EQ(Pixel.R, P.R) << std::hex << P.Colour;
            EXPECT_EQ(Pixel.G, P.G) << std::hex << P.Colour;
            EXPECT_EQ(Pixel.B, P.B) << std::hex << P.Colour;
        }
        // The pixel format has no alpha bits to read back; the clear value shows the alpha.
        GLfloat Clear[4] = {-1, -1, -1, -1};
        glGetFloatv(GL_COLOR_CLEAR_VALUE, Clear);
        EXPECT_EQ(Clear[0], static_cast<float>(P.R / 255.0));
        EXPECT_EQ(Clear[1], static_cast<float>(P.G / 255.0));
        EXPECT_EQ(Clear[2], static_cast<float>(P.B / 255.0));
        EXPECT_EQ(Clear[3], 0.0f);
    }
    EXPECT_EQ(static_cast<float>(153 / 255.0), 0.6f);
}

TEST_F(KadrantForm, SceneGetsTheModelViewMatrixAndTexturingOnlyWhenAsked) {
    for (bool Teksturowanie : {true, false}) {
        Form->Teksturowanie = Teksturowanie;
        Form->SceneCount = 0;
        Form->Rysuj();
        EXPECT_EQ(Form->SceneCount, 1);
        EXPECT_EQ(Form->TexturingInScene, Teksturowanie);
        EXPECT_EQ(Form->MatrixModeInScene, GL_MODELVIEW);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    }
}

TEST_F(KadrantForm, WithoutLightsASurfaceIsItsColourTimesTheAmbientIntensity) {
    Form->DrawQuads = true;
    struct {
        float Intensity;
        int Expected;
    } const Cases[] = {{0.3f, 77}, {0.5f, 128}, {1.0f, 255}, {0.0f, 0}};
    for (const auto& P : Cases) {
        Form->NatezenieSwiatlaOtoczenia = P.Intensity;
        const TFrame K = ReadFrame(*Form);
        // The middle of the white quad, and of the red one.
        const auto White = K.At(W / 2 + 41, H / 2 - 29);
        const auto Red = K.At(W / 2 - 43, H / 2 + 35);
        EXPECT_NEAR(White.R, P.Expected, 1) << P.Intensity;
        EXPECT_EQ(White.R, White.G);
        EXPECT_EQ(White.G, White.B);
        EXPECT_NEAR(Red.R, P.Expected, 1) << P.Intensity;
        EXPECT_EQ(Red.G, 0);
        EXPECT_EQ(Red.B, 0);
    }
}

TEST_F(KadrantForm, LightingAndFogStateAfterConstruction) {
    const struct {
        GLenum Capability;
        bool Enabled;
    } Capabilities[] = {{GL_LIGHTING, true},   {GL_COLOR_MATERIAL, true}, {GL_BLEND, true},
                        {GL_DEPTH_TEST, true}, {GL_FOG, false},           {GL_LIGHT0, false}};
    for (const auto& C : Capabilities)
        EXPECT_EQ(glIsEnabled(C.Capability) == GL_TRUE, C.Enabled) << C.Capability;
    const struct {
        GLenum Name;
        GLint Value;
    } Integers[] = {{GL_COLOR_MATERIAL_FACE, GL_FRONT_AND_BACK},
                    {GL_COLOR_MATERIAL_PARAMETER, GL_AMBIENT_AND_DIFFUSE},
                    {GL_BLEND_SRC, GL_SRC_ALPHA},
                    {GL_BLEND_DST, GL_ONE_MINUS_SRC_ALPHA},
                    {GL_FOG_MODE, GL_LINEAR},
                    {GL_MATRIX_MODE, GL_MODELVIEW}};
    for (const auto& Integer : Integers) {
        GLint I = 0;
        glGetIntegerv(Integer.Name, &I);
        EXPECT_EQ(I, Integer.Value) << Integer.Name;
    }
    GLfloat F[4] = {};
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, F);
    EXPECT_EQ(F[0], 0.3f);
    EXPECT_EQ(F[1], 0.3f);
    EXPECT_EQ(F[2], 0.3f);
    EXPECT_EQ(F[3], 1.0f);
    glGetFloatv(GL_FOG_COLOR, F);
    for (float C : F) EXPECT_EQ(C, 1.0f);
    glGetFloatv(GL_FOG_START, F);
    EXPECT_EQ(F[0], 0.0f);
    glGetFloatv(GL_FOG_END, F);
    EXPECT_EQ(F[0], 100.0f);
    GLint Viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, Viewport);
    EXPECT_EQ(Viewport[0], 0);
    EXPECT_EQ(Viewport[1], 0);
    EXPECT_EQ(Viewport[2], W);
    EXPECT_EQ(Viewport[3], H);
    // glFrustum(-0.1, 0.1, -0.1 a, 0.1 a, 0.3, 100) with a = height / width.
    const double a = static_cast<float>(double(H) / double(W));
    GLfloat P[16] = {};
    glGetFloatv(GL_PROJECTION_MATRIX, P);
    EXPECT_NEAR(P[0], 3.0, 1e-5);
    EXPECT_NEAR(P[5], 3.0 / a, 1e-5);
    EXPECT_NEAR(P[10], -100.3 / 99.7, 1e-5);
    EXPECT_NEAR(P[11], -1.0, 1e-6);
    EXPECT_NEAR(P[14], -60.0 / 99.7, 1e-5);
    EXPECT_NEAR(P[8], 0.0, 1e-6);
    EXPECT_NEAR(P[9], 0.0, 1e-6);
}

TEST_F(KadrantForm, LightsAreGivenUnderTheMatrixTheLastFrameLeft) {
    GLfloat Position[4] = {};
    struct {
        float X, Y, R;
    } const Cases[] = {{0, 0, 10}, {2, 1, 10}, {0, 0, 20}};
    for (const auto& P : Cases) {
        A::KameraX(*Form) = P.X;
        A::KameraY(*Form) = P.Y;
        A::KameraR(*Form) = P.R;
        Form->Rysuj();
        Send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(W, H));
        glGetLightfv(GL_LIGHT0, GL_POSITION, Position);
        EXPECT_NEAR(Position[0], P.X, 1e-5);
        EXPECT_NEAR(Position[1], P.Y, 1e-5);
        EXPECT_NEAR(Position[2], -P.R, 1e-5);
        EXPECT_EQ(Position[3], 1.0f);
        // Later frames turn the scene but leave the light where it was given.
        Press(true, 100, 100);
        Move(MK_LBUTTON, 180, 140);
        Release(true, 180, 140);
        Form->Rysuj();
        GLfloat After[4] = {};
        glGetLightfv(GL_LIGHT0, GL_POSITION, After);
        for (int I = 0; I < 4; ++I) EXPECT_EQ(After[I], Position[I]);
        A::KameraPhi(*Form) = 0;
        A::KameraTheta(*Form) = 0;
        Timer().Enabled = false;
    }
}

TEST_F(KadrantForm, ResizeAndAmbientAssignmentEnableBlendingAgain) {
    glDisable(GL_BLEND);
    Send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(W, H));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    glDisable(GL_BLEND);
    Send(WM_SIZING, WMSZ_RIGHT, 0);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    glDisable(GL_BLEND);
    Form->NatezenieSwiatlaOtoczenia = 0.3f;
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
}

TEST_F(KadrantForm, SizeSizingAndPaintEachRenderOneFrame) {
    for (UINT Msg : {WM_SIZE, WM_SIZING, WM_PAINT}) {
        Form->FrameCount = 0;
        Send(Msg, 0, MAKELPARAM(W, H));
        EXPECT_EQ(Form->FrameCount, 1) << Msg;
    }
}

TEST_F(KadrantForm, TwoSetsOfAxesTheFirstFollowingOnlyTheDistance) {
    Form->PokazOsie = true;
    A::KameraPhi(*Form) = 90;
    A::KameraX(*Form) = -2;
    TFrame K = Frame();
    // Scale at the origin, 10 units away: 160 / (0.1 * 10 / 0.3) pixels per unit on a
    // 320-pixel width; the axis is a third of the half-width long.
    const int Unit = static_cast<int>(std::lround(W / 2 * 0.3));
    // The first set: x axis to the right and y axis upwards from the centre, grey under the
    // ambient light.
    EXPECT_TRUE(SomewhereAround(K, W / 2 + Unit / 2, H / 2, 2, Grey));
    EXPECT_TRUE(SomewhereAround(K, W / 2, H / 2 - Unit / 2, 2, Grey));
    // The second set moved two units to the left with the scene; its y axis is there.
    EXPECT_TRUE(SomewhereAround(K, W / 2 - 2 * Unit, H / 2 - Unit / 2, 2, Bluish));
    EXPECT_FALSE(SomewhereAround(K, W / 2 - 2 * Unit, H / 2 - Unit / 2, 2, Grey));
    // Twice as far, the first x axis is half as long.
    A::KameraR(*Form) = 20;
    K = Frame();
    EXPECT_TRUE(SomewhereAround(K, W / 2 + Unit / 4, H / 2, 2, Grey));
    EXPECT_FALSE(SomewhereAround(K, W / 2 + Unit * 3 / 4, H / 2, 2, Grey));
    // No axes when they are off.
    Form->PokazOsie = false;
    K = Frame();
    EXPECT_FALSE(SomewhereAround(K, W / 2, H / 2 - Unit / 2, 2, Grey));
}

TEST_F(KadrantForm, RoomBoxStaysFixedOnScreenWhileTheCameraMoves) {
    Form->NieruchomyPokoj = true;
    glEnable(GL_LIGHT0);  // at the eye since construction
    const TFrame Room = Frame();
    // The back wall faces the light at the eye; the side walls take it at a slant.
    const auto Centre = Room.At(W / 2, H / 2);
    const auto LeftWall = Room.At(5, H / 2);
    const auto RightWall = Room.At(W - 6, H / 2);
    const auto Ceiling = Room.At(W / 2, 5);
    const auto Floor = Room.At(W / 2, H - 6);
    for (auto P : {Centre, LeftWall, RightWall, Ceiling, Floor}) {
        EXPECT_EQ(P.R, 0);
        EXPECT_EQ(P.G, 0);
        EXPECT_GT(P.B, 0);
    }
    EXPECT_GT(Centre.B, LeftWall.B);
    EXPECT_NEAR(LeftWall.B, RightWall.B, 2);
    EXPECT_NEAR(Ceiling.B, Floor.B, 2);
    Form->DrawQuads = true;
    const TFrame WithScene = Frame();

    const std::vector<std::pair<const char*, std::function<void()>>> Motions = {
        {"turn",
         [&] {
             Press(true, 100, 100);
             Move(MK_LBUTTON, 160, 130);
         }},
        {"pan",
         [&] {
             Press(false, 100, 100);
             Move(MK_RBUTTON, 175, 40);
         }},
        {"zoom",
         [&] {
             for (int I = 0; I < 3; ++I) Wheel(120);
         }},
        {"turn released",
         [&] {
             Press(true, 100, 100);
             Move(MK_LBUTTON, 40, 60);
             Release(true, 40, 60);
         }},
    };
    for (const auto& [Name, Motion] : Motions) {
        Motion();
        Timer().Enabled = false;
        Form->DrawQuads = false;
        EXPECT_TRUE(Frame() == Room) << Name;
        Form->DrawQuads = true;
        EXPECT_FALSE(Frame() == WithScene) << Name;
    }
}

}  // namespace
