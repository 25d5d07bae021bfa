// Unit Kadrant: TKadrant, a form that is an OpenGL view. It holds the window's device context
// and one rendering context for its whole life, renders a complete frame whenever something
// visible changes, turns, pans and zooms the camera with the mouse, keeps the scene turning
// after a flick (free rotation, slowed by a damping), and publishes the background colour, the
// ambient light, fog, texturing and a stationary room box as properties.
//
// A program derives its form from TKadrant, calls Inicjuj() as the first statement of its
// constructor, and supplies the scene (RysujScene) and its lights (UstawSwiatla): docs/guide.md
// tells how. docs/internals.md gives the choices made where the behaviour is left open and how
// the unit sits on the platform. An install has both in share/doc/kadrant, with the guide's
// example. Include this header as "Kadrant.h" or as <kadrant/Kadrant.h>.
#pragma once

#include "KadrantVersion.h"
#include "platform/Classes.h"
#include "platform/ExtCtrls.h"
#include "platform/Forms.h"
#include "platform/Graphics.h"
#include "platform/Messages.h"
#include "platform/SysUtils.h"
#include "platform/Win32.h"

// Every view draws with OpenGL and GLU in its hooks, so this header brings them in. The
// platform's Win32.h comes first: on Windows the GL headers need its declarations.
#include <GL/gl.h>
#include <GL/glu.h>

// What a view's code calls beside the form: ShowMessage and the texture loader.
#include "Teksturowanie.h"
#include "platform/Dialogs.h"

// Tests reach the private state through this, defined by the tests alone.
struct TKadrantTestAccess;

class TKadrant : public TForm {
    // Fields, in declaration order. Each has a zero default: the constructor's own defaults are
    // plain stores in its body, and a form built with the dummy constructor keeps these zeros.
    HDC FUchwytDC = nullptr;
    HGLRC FUchwytRC = nullptr;
    TColor FKolorTla = 0;
    bool FObslugaMyszy = false;
    int FMyszX = 0, FMyszY = 0;
    float FKameraPhi = 0, FKameraTheta = 0;
    float FKameraR = 0;
    float FKameraDPhi = 0, FKameraDTheta = 0;
    float FKameraX = 0, FKameraY = 0;
    float FKameraDX = 0, FKameraDY = 0;
    int FMyszXPoprzednia = 0, FMyszYPoprzednia = 0;
    float FSzybkoscPhi = 0, FSzybkoscTheta = 0;
    bool FSwobodneObroty = false;
    TTimer* FTimerObrotow = nullptr;
    float FSwobodneObrotyWygaszanie = 0;
    float FNatezenieSwiatlaOtoczenia = 0;
    bool FPelnyEkran = false;
    bool FNieruchomyPokoj = false;
    TColor FNieruchomyPokoj_Kolor = 0;
    bool FTeksturowanie = false;

protected:
    bool PokazInformacje = false;
    bool PokazOsie = false;

private:
    // Whether Inicjuj has done the set-up.
    bool FZainicjowany = false;
    // The constructor has made the window and its context, and the frames wait for Inicjuj:
    // until then the window's messages get only the form's own processing.
    bool FCzekaNaUstawienie = false;
    // Whether the constructor's wglMakeCurrent succeeded.
    bool FKontekstGotowy = false;
    // Whether a call before Inicjuj has been reported.
    bool FZgloszono = false;

    // Accessors of the three properties with code of their own.
    TColor GetKolorTla() const { return FKolorTla; }
    void SetKolorTla(TColor Value);
    float GetNatezenieSwiatlaOtoczenia() const { return FNatezenieSwiatlaOtoczenia; }
    void SetNatezenieSwiatlaOtoczenia(float Value);
    bool GetMgla() const;
    void SetMgla(bool Value);

public:
    // Camera distance bounds of the wheel.
    static constexpr float KameraRMin = 0.01f;
    static constexpr float KameraRMax = 1000.0f;
    // Magnitude from which a free-rotation tick folds whole turns out of an angle.
    static constexpr double KatZawijania = 8 * 360.0;

    // Builds the form from its form resource, the field defaults and the rotation timer, and
    // makes the window with its rendering context, current from here on; the descendant's
    // constructor then calls Inicjuj.
    explicit TKadrant(TComponent* Owner);
    // Builds the form without a form resource, a timer or any OpenGL set-up; all fields zero.
    TKadrant(TComponent* Owner, int Dummy);
    ~TKadrant() override;

    static const TPublished& Published();

    void WndProc(TMessage& Message) override;
    void AfterConstruction() override;
    // Before a tick of a timer the form owns and before OnClose: the view's context is made
    // current (see UzyjKontekstu).
    void PrepareEvent() override;

    // Published properties.
    Property<&TKadrant::FObslugaMyszy, &TKadrant::FObslugaMyszy> ObslugaMyszy{this};
    Property<&TKadrant::GetKolorTla, &TKadrant::SetKolorTla> KolorTla{this};
    Property<&TKadrant::GetNatezenieSwiatlaOtoczenia, &TKadrant::SetNatezenieSwiatlaOtoczenia>
        NatezenieSwiatlaOtoczenia{this};
    Property<&TKadrant::FNieruchomyPokoj, &TKadrant::FNieruchomyPokoj> NieruchomyPokoj{this};
    Property<&TKadrant::FNieruchomyPokoj_Kolor, &TKadrant::FNieruchomyPokoj_Kolor> NieruchomyPokoj_Kolor{
        this};
    Property<&TKadrant::GetMgla, &TKadrant::SetMgla> Mgla{this};
    Property<&TKadrant::FTeksturowanie, &TKadrant::FTeksturowanie> Teksturowanie{this};
    Property<&TKadrant::FSwobodneObroty, &TKadrant::FSwobodneObroty> SwobodneObroty{this};
    Property<&TKadrant::FSwobodneObrotyWygaszanie, &TKadrant::FSwobodneObrotyWygaszanie>
        SwobodneObrotyWygaszanie{this};

protected:
    // Virtual operations, in slot order.
    virtual void Rysuj();
    virtual void RysujScene() = 0;
    virtual void PokazPomoc();
    virtual void InicjujOswietlenie();
    virtual void UstawSwiatla() {}

    // The rest of the set-up: the form file's values for the properties, the projection (which
    // gives the lights) and the caption. The first statement of every descendant's constructor:
    // a framework call made before it (a property with a setter, Rysuj, UruchomSwobodneObroty,
    // WczytajTeksture), a plain property no longer at its default or OpenGL state left by the
    // constructor is reported on stderr, once.
    void Inicjuj();

    void UruchomSwobodneObroty(float SzybkoscPhi, float SzybkoscTheta, float Wygaszanie);

private:
    friend struct TKadrantTestAccess;

    bool UstawFormatPikseli(HDC UchwytDC);
    void UstawRzutowanie();
    void PrzelaczPelnyEkran();
    void RysujOsie(float Dlugosc);
    void RysujPokoj(float PolowaBoku, float Glebokosc);
    void ObrotyTimer(TObject* Sender);
    // Reports, once per form, a framework call that comes while the constructor has not yet
    // called Inicjuj; Co says what ("KolorTla assigned").
    void ZglosPrzedInicjuj(const AnsiString& Co);
    friend void ZglosWywolaniePrzedInicjuj(const char* Co);
    void PokazPolozenieKamery();
    // Several views on one thread each draw in their own context: makes this view's context
    // current when another one is current, or, for a view without a usable context, releases
    // the other's. A view whose context is already current (a program of one view) makes no
    // call. Returns the context that was current, for PrzywrocKontekst.
    struct TKontekst {
        HDC UchwytDC;
        HGLRC UchwytRC;
    };
    TKontekst UzyjKontekstu() const;
    // The accessors, which other code (another view's handler) may call, leave that code's
    // context current again.
    static void PrzywrocKontekst(const TKontekst& Kontekst);
    // The mouse half of the window procedure.
    void ObsluzMysz(const TMessage& Message);
};
