// The tests' own TKadrant descendants, the access to TKadrant's private state that the tests
// need, and helpers that deliver messages and read frames back.
#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <vector>

#include "Kadrant.h"
#include "support/Image.h"

// Reaches TKadrant's private fields and operations; only the tests define it.
struct TKadrantTestAccess {
    static HDC& UchwytDC(TKadrant& K) { return K.FUchwytDC; }
    static HGLRC& UchwytRC(TKadrant& K) { return K.FUchwytRC; }
    static int& MyszX(TKadrant& K) { return K.FMyszX; }
    static int& MyszY(TKadrant& K) { return K.FMyszY; }
    static float& KameraPhi(TKadrant& K) { return K.FKameraPhi; }
    static float& KameraTheta(TKadrant& K) { return K.FKameraTheta; }
    static float& KameraR(TKadrant& K) { return K.FKameraR; }
    static float& KameraDPhi(TKadrant& K) { return K.FKameraDPhi; }
    static float& KameraDTheta(TKadrant& K) { return K.FKameraDTheta; }
    static float& KameraX(TKadrant& K) { return K.FKameraX; }
    static float& KameraY(TKadrant& K) { return K.FKameraY; }
    static float& KameraDX(TKadrant& K) { return K.FKameraDX; }
    static float& KameraDY(TKadrant& K) { return K.FKameraDY; }
    static int& MyszXPoprzednia(TKadrant& K) { return K.FMyszXPoprzednia; }
    static int& MyszYPoprzednia(TKadrant& K) { return K.FMyszYPoprzednia; }
    static float& SzybkoscPhi(TKadrant& K) { return K.FSzybkoscPhi; }
    static float& SzybkoscTheta(TKadrant& K) { return K.FSzybkoscTheta; }
    static TTimer* TimerObrotow(TKadrant& K) { return K.FTimerObrotow; }
    static bool& PelnyEkran(TKadrant& K) { return K.FPelnyEkran; }
    // A tick as the timer delivers it: through the handler the constructor bound.
    static void Tick(TKadrant& K) { K.FTimerObrotow->OnTimer(K.FTimerObrotow); }
};

// Draws an asymmetric scene on request and counts the hooks. Its hooks run on a
// default-initialised object during Inicjuj, so they look only at what is safe then.
class TTestView : public TKadrant {
public:
    explicit TTestView(TComponent* Owner);
    TTestView(TComponent* Owner, int Dummy);
    static const TPublished& Published();

    using TKadrant::PokazInformacje;
    using TKadrant::PokazOsie;
    using TKadrant::UruchomSwobodneObroty;

    // Counts the frame; with NoFrames set it only counts (the long-run test ticks 10^8 times).
    void Rysuj() override;
    void RysujScene() override;
    void PokazPomoc() override;
    // Gives GL_LIGHT0 at (0, 0, 0, 1) without enabling it, so the picture stays ambient-only
    // unless a test enables the light.
    void UstawSwiatla() override;

    struct TLightCall {
        bool AfterConstructor;  // the constructor body had finished
        bool WithContext;       // a context was current
    };

    bool AfterConstructor = false;
    bool DrawQuads = false;
    bool OwnHelp = false;
    bool NoFrames = false;
    int FrameCount = 0;
    int SceneCount = 0;
    int HelpCount = 0;
    bool TexturingInScene = false;
    HGLRC ContextInScene = nullptr;  // the context current when the scene was last drawn
    GLint MatrixModeInScene = 0;
    std::vector<TLightCall> LightCalls;
};

// One level further down: both constructors call Inicjuj, only this one's acts.
class TDerivedView : public TTestView {
public:
    explicit TDerivedView(TComponent* Owner);
    static const TPublished& Published();
    void UstawSwiatla() override;
    int DerivedLightCount = 0;
};

// A descendant whose constructor forgets Inicjuj.
class TForgetfulView : public TKadrant {
public:
    explicit TForgetfulView(TComponent* Owner) : TKadrant(Owner) {}
    static const TPublished& Published();
    void RysujScene() override {}
};

// A descendant whose constructor does its work before Inicjuj: what the test sets in Before
// (a texture uploaded, properties assigned) comes first.
class TEarlyView : public TKadrant {
public:
    explicit TEarlyView(TComponent* Owner);
    static const TPublished& Published();
    void RysujScene() override { ++SceneCount; }

    struct TBefore {
        bool Texture = false;
        bool Background = false;
        bool Fog = false;
        // Assigns a plain property (one without a setter).
        void (*Plain)(TEarlyView&) = nullptr;
    };
    static TBefore Before;
    GLuint Texture = 0;
    int SceneCount = 0;
    int SceneCountBeforeInicjuj = -1;
};

// A descendant whose form file gives KolorTla a string: the fault shows when Inicjuj applies it.
class TBadValueView : public TKadrant {
public:
    explicit TBadValueView(TComponent* Owner) : TKadrant(Owner) { Inicjuj(); }
    static const TPublished& Published();
    void RysujScene() override {}
};

// Delivers a message through the form's window procedure.
void Send(TForm& Form, UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);

// The frame last rendered, read back from the context's back buffer.
using TFrame = KadrantTest::TImage;
using TPixel = KadrantTest::TRgb;
TFrame ReadFrame(TForm& Form);
