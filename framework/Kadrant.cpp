// The view form TKadrant: rendering context and window messages, the frame with its lighting
// and fog, and the mouse camera with free rotation.
#include "Kadrant.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#endif

#include "platform/Dialogs.h"
#include "platform/SysUtils.h"

namespace {

constexpr float PolowaBokuPokoju = 3.0f;
constexpr float GlebokoscPokoju = 24.9f;
constexpr float DlugoscOsi = 1.0f;

// One byte of a TColor (0x00BBGGRR) as an OpenGL colour component; the top byte never counts,
// so system-colour values are taken literally.
GLfloat Skladowa(TColor Kolor, unsigned Przesuniecie) {
    const unsigned Bajt = (static_cast<std::uint32_t>(Kolor) >> Przesuniecie) & 0xFFu;
    return static_cast<GLfloat>(Bajt / 255.0);
}

int Abs(int Wartosc) {
    return Wartosc < 0 ? -Wartosc : Wartosc;
}

int Znak(double Wartosc) {
    return Wartosc == 0 ? 0 : static_cast<int>(Wartosc / std::fabs(Wartosc));
}

// One wrap step: at most one turn off, then at most one turn on.
float Zawin(float Kat) {
    if (Kat >= 360) Kat = static_cast<float>(double(Kat) - 360);
    if (!(Kat >= 0)) Kat = static_cast<float>(double(Kat) + 360);
    return Kat;
}

// Free rotation never wraps on its own, and in single precision an angle of some 2^21 degrees
// can no longer take a step of 0.1. Folding whole turns out of large angles, while the new
// angle is still in double precision, keeps the step exact and the view the same.
double ZlozPelneObroty(double Kat) {
    if (std::fabs(Kat) >= TKadrant::KatZawijania) Kat = std::fmod(Kat, 360.0);
    return Kat;
}

// The form whose constructor has made its window and context and has not called Inicjuj yet.
thread_local TKadrant* Oczekujacy = nullptr;

// Whether the current context's state differs from a new context's in what a constructor's
// OpenGL typically leaves: a bound texture, a switched capability, another matrix mode or clear
// colour.
bool StanZmieniony() {
    GLint Tekstura = 0, Macierz = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &Tekstura);
    glGetIntegerv(GL_MATRIX_MODE, &Macierz);
    if (Tekstura != 0 || Macierz != GL_MODELVIEW) return true;
    GLfloat Tlo[4] = {0, 0, 0, 0};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, Tlo);
    if (Tlo[0] != 0 || Tlo[1] != 0 || Tlo[2] != 0 || Tlo[3] != 0) return true;
    for (const GLenum Przelacznik :
         {GLenum(GL_TEXTURE_2D), GLenum(GL_LIGHTING), GLenum(GL_FOG), GLenum(GL_BLEND), GLenum(GL_DEPTH_TEST),
          GLenum(GL_CULL_FACE), GLenum(GL_COLOR_MATERIAL), GLenum(GL_NORMALIZE), GLenum(GL_STENCIL_TEST),
          GLenum(GL_ALPHA_TEST), GLenum(GL_LIGHT0), GLenum(GL_LIGHT1)})
        if (glIsEnabled(Przelacznik) != GL_FALSE) return true;
    return false;
}

AnsiString NazwaKlasy(const std::type_info& Klasa) {
#if __has_include(<cxxabi.h>)
    int Stan = 0;
    std::unique_ptr<char, void (*)(void*)> Nazwa(abi::__cxa_demangle(Klasa.name(), nullptr, nullptr, &Stan),
                                                 std::free);
    if (Stan == 0 && Nazwa) return AnsiString(Nazwa.get());
#endif
    return AnsiString(Klasa.name());
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction and destruction

TKadrant::TKadrant(TComponent* Owner) : TForm(Owner) {
    FObslugaMyszy = true;
    FMyszX = 0;
    FMyszY = 0;
    FKameraPhi = 0;
    FKameraTheta = 0;
    FKameraR = 10.0f;
    FKameraX = 0;
    FKameraY = 0;
    FMyszXPoprzednia = 0;
    FMyszYPoprzednia = 0;
    FSzybkoscPhi = 0;
    FSzybkoscTheta = 0;
    FSwobodneObroty = true;
    FSwobodneObrotyWygaszanie = 0.3f;
    FNatezenieSwiatlaOtoczenia = 0.3f;
    FPelnyEkran = false;
    FNieruchomyPokoj = false;
    FNieruchomyPokoj_Kolor = 0xFF0000;
    FTeksturowanie = true;
    PokazInformacje = false;
    PokazOsie = false;

    FTimerObrotow = new TTimer(this);
    FTimerObrotow->Enabled = false;
    FTimerObrotow->Interval = 10;
    FTimerObrotow->OnTimer = MethodOf(this, &TKadrant::ObrotyTimer);

    // The window and the rendering context, current from here on: OpenGL that a descendant's
    // constructor calls before Inicjuj (a mistake, reported there) then reaches this form's
    // context instead of none, where GLU's mipmap builder crashes. The window's messages wait
    // for Inicjuj: the descendant does not exist yet, and C++ would reach only this class's
    // virtual functions, RysujScene none.
    FCzekaNaUstawienie = true;
    // Taken after the handle, which throws before Application->Initialize: a form that is
    // not made must not stay the one awaiting Inicjuj.
    FUchwytDC = GetDC(Handle);
    Oczekujacy = this;
    if (!UstawFormatPikseli(FUchwytDC)) ShowMessage("Nie udało się ustalić formatu pikseli");
    FUchwytRC = wglCreateContext(FUchwytDC);
    if (!FUchwytRC) ShowMessage("Nie udało się pobrać uchwytu kontekstu grafiki");
    // With no context to make current, the call releases the current one and succeeds.
    const bool Biezacy = wglMakeCurrent(FUchwytDC, FUchwytRC) == TRUE;
    if (!Biezacy) ShowMessage("Inicjacja grafiki OpenGL nie powiodła się");
    FKontekstGotowy = Biezacy && FUchwytRC;
}

TKadrant::TKadrant(TComponent* Owner, int Dummy) : TForm(Owner, Dummy) {}

void TKadrant::Inicjuj() {
    // The first call, whoever makes it, ends the time in which framework calls are reported.
    if (Oczekujacy == this) {
        // OpenGL state that the constructor set before this call (a texture bound, a switch
        // turned on) says the constructor called OpenGL first. Only what the set-up below
        // replaces, or what a texture upload leaves, is looked at: reading state changes none.
        // The plain properties have no setter to notice an assignment; one that no longer holds
        // the constructor's default was assigned in between.
        const char* Zmieniona = !FObslugaMyszy                       ? "ObslugaMyszy"
                                : FNieruchomyPokoj                   ? "NieruchomyPokoj"
                                : FNieruchomyPokoj_Kolor != 0xFF0000 ? "NieruchomyPokoj_Kolor"
                                : !FTeksturowanie                    ? "Teksturowanie"
                                : !FSwobodneObroty                   ? "SwobodneObroty"
                                : FSwobodneObrotyWygaszanie != 0.3f  ? "SwobodneObrotyWygaszanie"
                                                                     : nullptr;
        if (Zmieniona) ZglosPrzedInicjuj(AnsiString(Zmieniona) + " assigned");
        if (FKontekstGotowy && !FZgloszono && StanZmieniony())
            ZglosPrzedInicjuj("OpenGL called (its state is no longer that of a new context)");
        Oczekujacy = nullptr;
    }
    // Only the constructor of the class being created acts: inside a constructor body typeid
    // names the class whose constructor runs, so the calls of intermediate classes find a
    // different class and leave the set-up to the finished one.
    if (FZainicjowany || !CreatedClass() || typeid(*this) != *CreatedClass()) return;
    FZainicjowany = true;

    // The form file's values through their setters, and the size message of the window's
    // creation, which came before the descendant existed, take effect as they would with the
    // window not yet made: with no context current, their frames and a Mgla have no effect.
    // The context and what the constructor put in it stay.
    // Meanwhile the view counts as one without a context, so that its frames keep none current.
    const bool KontekstGotowy = FKontekstGotowy;
    if (KontekstGotowy) wglMakeCurrent(nullptr, nullptr);
    FKontekstGotowy = false;
    FCzekaNaUstawienie = false;
    ApplyStoredProperties();
    UstawRzutowanie();
    Rysuj();
    FKontekstGotowy = KontekstGotowy;
    if (FKontekstGotowy) wglMakeCurrent(FUchwytDC, FUchwytRC);

    UstawRzutowanie();
    Caption = "Kadrant, OpenGL " + AnsiString(glGetString(GL_VERSION));
}

void TKadrant::AfterConstruction() {
    if (Oczekujacy == this) Oczekujacy = nullptr;
    TForm::AfterConstruction();
    // The timer exists exactly when the form was built from its form resource, the only way
    // that needs the set-up.
    if (FTimerObrotow && !FZainicjowany)
        throw Exception(NazwaKlasy(typeid(*this)) + ": its constructor must call Inicjuj() first");
}

void TKadrant::ZglosPrzedInicjuj(const AnsiString& Co) {
    if (Oczekujacy != this || FZgloszono) return;
    FZgloszono = true;
    const AnsiString Klasa = NazwaKlasy(typeid(*this));
    Application->WriteDiagnostic(
        Klasa + ": " + Co +
        " before the constructor called Inicjuj(). Make Inicjuj() the first "
        "statement of the constructor: it gives the form file's values, the projection "
        "and the lights, which replace what was set before it.");
}

void ZglosWywolaniePrzedInicjuj(const char* Co) {
    if (Oczekujacy) Oczekujacy->ZglosPrzedInicjuj(Co);
}

TKadrant::~TKadrant() {
    if (Oczekujacy == this) Oczekujacy = nullptr;
    // Another view's context, current while this one goes (closed from that view's code), stays.
    const HGLRC Biezacy = wglGetCurrentContext();
    if (!Biezacy || Biezacy == FUchwytRC) wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(FUchwytRC);
    // A form built without the set-up has no window; making one only to release nothing would
    // be wasted.
    if (HandleAllocated()) ReleaseDC(Handle, FUchwytDC);
    PostQuitMessage(0);
}

const TPublished& TKadrant::Published() {
    static const TPublished Table(
        "TKadrant", &TForm::Published(),
        {
            PublishedProperty<&TKadrant::FObslugaMyszy>("ObslugaMyszy"),
            PublishedProperty<&TKadrant::SetKolorTla>("KolorTla"),
            PublishedProperty<&TKadrant::SetNatezenieSwiatlaOtoczenia>("NatezenieSwiatlaOtoczenia"),
            PublishedProperty<&TKadrant::FNieruchomyPokoj>("NieruchomyPokoj"),
            PublishedProperty<&TKadrant::FNieruchomyPokoj_Kolor>("NieruchomyPokoj_Kolor"),
            PublishedProperty<&TKadrant::SetMgla>("Mgla"),
            PublishedProperty<&TKadrant::FTeksturowanie>("Teksturowanie"),
            PublishedProperty<&TKadrant::FSwobodneObroty>("SwobodneObroty"),
            PublishedProperty<&TKadrant::FSwobodneObrotyWygaszanie>("SwobodneObrotyWygaszanie"),
        });
    return Table;
}

// ---------------------------------------------------------------------------------------------
// The view's own context

TKadrant::TKontekst TKadrant::UzyjKontekstu() const {
    const HGLRC Biezacy = wglGetCurrentContext();
    // Until Inicjuj the constructor's context stays as it is; a form built without the set-up
    // has no window to draw in.
    if (FCzekaNaUstawienie || !FUchwytDC) return {nullptr, Biezacy};
    const HGLRC Wlasny = FKontekstGotowy ? FUchwytRC : nullptr;
    if (Biezacy == Wlasny) return {FUchwytDC, Biezacy};
    const TKontekst Poprzedni{Biezacy ? wglGetCurrentDC() : nullptr, Biezacy};
    if (Wlasny)
        wglMakeCurrent(FUchwytDC, Wlasny);
    else
        wglMakeCurrent(nullptr, nullptr);
    return Poprzedni;
}

void TKadrant::PrzywrocKontekst(const TKontekst& Kontekst) {
    if (wglGetCurrentContext() != Kontekst.UchwytRC) wglMakeCurrent(Kontekst.UchwytDC, Kontekst.UchwytRC);
}

void TKadrant::PrepareEvent() {
    UzyjKontekstu();
}

// ---------------------------------------------------------------------------------------------
// Pixel format, projection, window state

bool TKadrant::UstawFormatPikseli(HDC UchwytDC) {
    PIXELFORMATDESCRIPTOR Format{};
    Format.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    Format.nVersion = 1;
    Format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    Format.iPixelType = PFD_TYPE_RGBA;
    Format.cColorBits = 32;
    Format.cDepthBits = 16;
    Format.cStencilBits = 1;
    Format.iLayerType = PFD_MAIN_PLANE;
    const int Numer = ChoosePixelFormat(UchwytDC, &Format);
    if (Numer == 0) return false;
    return SetPixelFormat(UchwytDC, Numer, &Format) == TRUE;
}

void TKadrant::UstawRzutowanie() {
    const int Szerokosc = ClientWidth, Wysokosc = ClientHeight;
    // An empty client area (a minimised window) has no aspect: the previous projection stays
    // until the window has a size again.
    if (Szerokosc > 0 && Wysokosc > 0) {
        glViewport(0, 0, Szerokosc, Wysokosc);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        const float a = static_cast<float>(double(Wysokosc) / double(Szerokosc));
        glFrustum(-0.1, 0.1, -0.1 * a, 0.1 * a, 0.3, 100.0);
    }
    // The model-view matrix keeps what the last frame left: the lights below are given under it.
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
    InicjujOswietlenie();
}

void TKadrant::PrzelaczPelnyEkran() {
    FPelnyEkran = !FPelnyEkran;
    if (FPelnyEkran)
        ShowWindow(Handle, SW_SHOWMAXIMIZED);
    else
        ShowWindow(Handle, SW_RESTORE);
    UstawRzutowanie();
}

// ---------------------------------------------------------------------------------------------
// Property accessors

void TKadrant::SetKolorTla(TColor Value) {
    ZglosPrzedInicjuj("KolorTla assigned");
    const TKontekst Poprzedni = UzyjKontekstu();
    FKolorTla = Value;
    Rysuj();
    PrzywrocKontekst(Poprzedni);
}

void TKadrant::SetNatezenieSwiatlaOtoczenia(float Value) {
    ZglosPrzedInicjuj("NatezenieSwiatlaOtoczenia assigned");
    const TKontekst Poprzedni = UzyjKontekstu();
    if (!(Value >= 0)) Value = 0;
    if (Value > 1) Value = 1;
    FNatezenieSwiatlaOtoczenia = Value;
    if (PokazInformacje)
        Caption = "Natezenie oswietlenia otoczenia: " +
                  IntToStr(static_cast<int>(100.0 * double(FNatezenieSwiatlaOtoczenia))) + "%";
    InicjujOswietlenie();
    Rysuj();
    PrzywrocKontekst(Poprzedni);
}

bool TKadrant::GetMgla() const {
    const TKontekst Poprzedni = UzyjKontekstu();
    const bool Wlaczona = glIsEnabled(GL_FOG) != GL_FALSE;
    PrzywrocKontekst(Poprzedni);
    return Wlaczona;
}

void TKadrant::SetMgla(bool Value) {
    ZglosPrzedInicjuj("Mgla assigned");
    const TKontekst Poprzedni = UzyjKontekstu();
    if (Value)
        glEnable(GL_FOG);
    else
        glDisable(GL_FOG);
    Rysuj();
    PrzywrocKontekst(Poprzedni);
}

// ---------------------------------------------------------------------------------------------
// Window procedure

void TKadrant::WndProc(TMessage& Message) {
    // The form's own handling runs the user's handlers, which call OpenGL.
    UzyjKontekstu();
    TForm::WndProc(Message);
    // Between the window's creation in the constructor and Inicjuj no frame is drawn: the
    // descendant's hooks are not there yet.
    if (FCzekaNaUstawienie) return;

    switch (Message.Msg) {
        case WM_SIZE:
        case WM_SIZING:
            UstawRzutowanie();
            Rysuj();
            break;
        case WM_PAINT:
            Rysuj();
            break;
        case WM_KEYDOWN:
            // The key as the form's own key handler left it.
            switch (Message.WParam) {
                case VK_RETURN:
                    PrzelaczPelnyEkran();
                    break;
                case VK_ESCAPE:
                    Close();
                    break;
                case VK_F1:
                    PokazPomoc();
                    break;
                default:
                    break;
            }
            break;
        case WM_SYSCOMMAND:
            // The four low bits are the system's own.
            switch (Message.WParam & ~WPARAM(0xF)) {
                case SC_MAXIMIZE:
                    FPelnyEkran = true;
                    break;
                case SC_RESTORE:
                    FPelnyEkran = false;
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }

    if (!FObslugaMyszy) return;
    ObsluzMysz(Message);
}

void TKadrant::ObsluzMysz(const TMessage& Message) {
    // Client coordinates arrive as two unsigned 16-bit words.
    int x = LOWORD(static_cast<std::uintptr_t>(Message.LParam));
    int y = HIWORD(static_cast<std::uintptr_t>(Message.LParam));
    // The rates below are per 96-DPI pixel: on a monitor of more dots per inch a drag across the
    // same part of the window turns and pans the scene as far. (At 96 DPI the distances are the
    // pixels themselves, exactly.)
    const int Dpi = static_cast<int>(GetDpiForWindow(Handle));
    const auto Piksele96 = [Dpi](int Piksele) { return Dpi > 0 ? Piksele * 96.0 / Dpi : double(Piksele); };

    switch (Message.Msg) {
        case WM_MOUSEMOVE: {
            // A word beyond the screen with its sign bit set is a negative coordinate (the pointer
            // left the client area to the left or the top while the button was held); one below
            // 32768 is a real one, of a window that reaches past the screen's edge.
            if (x > Screen->Width() && x > 0x7FFF) x -= 65536;
            if (y > Screen->Height() && y > 0x7FFF) y -= 65536;
            const double dx = Piksele96(x - FMyszX), dy = Piksele96(y - FMyszY);
            if (Message.WParam == MK_LBUTTON) {
                FKameraDPhi = static_cast<float>(dx / 5.0);
                FKameraDTheta = static_cast<float>(dy / 5.0);
                FSzybkoscPhi = static_cast<float>(Piksele96(x - FMyszXPoprzednia));
                FSzybkoscTheta = static_cast<float>(Piksele96(y - FMyszYPoprzednia));
                FMyszXPoprzednia = x;
                FMyszYPoprzednia = y;
                if (PokazInformacje) PokazPolozenieKamery();
                Rysuj();
            }
            if (Message.WParam == MK_RBUTTON) {
                // Screen y grows downwards, scene y upwards.
                FKameraDX = static_cast<float>(dx / 75.0);
                FKameraDY = static_cast<float>(-dy / 75.0);
                if (PokazInformacje) PokazPolozenieKamery();
                Rysuj();
            }
            break;
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            FMyszX = x;
            FMyszY = y;
            FMyszXPoprzednia = x;
            FMyszYPoprzednia = y;
            FSzybkoscPhi = 0;
            FSzybkoscTheta = 0;
            FTimerObrotow->Enabled = false;
            break;
        case WM_LBUTTONUP:
            FKameraPhi = static_cast<float>(double(FKameraPhi) + FKameraDPhi);
            FKameraTheta = static_cast<float>(double(FKameraTheta) + FKameraDTheta);
            FKameraDPhi = 0;
            FKameraDTheta = 0;
            FKameraPhi = Zawin(FKameraPhi);
            FKameraTheta = Zawin(FKameraTheta);
            if (FSwobodneObroty && (FSzybkoscPhi != 0 || FSzybkoscTheta != 0)) FTimerObrotow->Enabled = true;
            break;
        case WM_RBUTTONUP:
            FKameraX = static_cast<float>(double(FKameraX) + FKameraDX);
            FKameraY = static_cast<float>(double(FKameraY) + FKameraDY);
            FKameraDX = 0;
            FKameraDY = 0;
            break;
        case WM_MOUSEWHEEL: {
            const int Delta = GET_WHEEL_DELTA_WPARAM(Message.WParam);
            // A delta of 0 has no direction.
            if (Delta == 0) break;
            const int s = Delta / Abs(Delta);
            FKameraR = static_cast<float>(double(FKameraR) * (s / 10.0 + 1));
            // However many steps are taken, the scene stays a bounded number of steps away.
            if (FKameraR < KameraRMin) FKameraR = KameraRMin;
            if (FKameraR > KameraRMax) FKameraR = KameraRMax;
            if (PokazInformacje) PokazPolozenieKamery();
            Rysuj();
            break;
        }
        default:
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// Free rotation and the camera read-out

void TKadrant::ObrotyTimer(TObject* /*Sender*/) {
    FKameraPhi = static_cast<float>(
        ZlozPelneObroty(double(FKameraPhi) + double(FTimerObrotow->Interval()) * FSzybkoscPhi * 0.01));
    FKameraTheta = static_cast<float>(
        ZlozPelneObroty(double(FKameraTheta) + double(FTimerObrotow->Interval()) * FSzybkoscTheta * 0.01));
    Rysuj();
    if (!(FSwobodneObrotyWygaszanie > 0)) return;

    float cPhi = static_cast<float>(Znak(FSzybkoscPhi) * double(FSwobodneObrotyWygaszanie) *
                                    double(FTimerObrotow->Interval()) * 0.01);
    float cTheta = static_cast<float>(Znak(FSzybkoscTheta) * double(FSwobodneObrotyWygaszanie) *
                                      double(FTimerObrotow->Interval()) * 0.01);
    // The last decrement lands the speed on 0 rather than carrying it past.
    if (std::fabs(FSzybkoscPhi) < std::fabs(cPhi)) cPhi = FSzybkoscPhi;
    if (std::fabs(FSzybkoscTheta) < std::fabs(cTheta)) cTheta = FSzybkoscTheta;
    FSzybkoscPhi = static_cast<float>(double(FSzybkoscPhi) - cPhi);
    FSzybkoscTheta = static_cast<float>(double(FSzybkoscTheta) - cTheta);
    if (std::fabs(FSzybkoscPhi) < 0.01 && std::fabs(FSzybkoscTheta) < 0.01) {
        FSzybkoscPhi = 0;
        FSzybkoscTheta = 0;
        FTimerObrotow->Enabled = false;
    }
    if (PokazInformacje)
        Caption =
            "Szybkosc obrotow: Phi=" + FloatToStr(FSzybkoscPhi) + ", Theta=" + FloatToStr(FSzybkoscTheta);
}

void TKadrant::UruchomSwobodneObroty(float SzybkoscPhi, float SzybkoscTheta, float Wygaszanie) {
    ZglosPrzedInicjuj("UruchomSwobodneObroty called");
    FSzybkoscPhi = SzybkoscPhi;
    FSzybkoscTheta = SzybkoscTheta;
    if (Wygaszanie >= 0) FSwobodneObrotyWygaszanie = Wygaszanie;
    FTimerObrotow->Enabled = true;
}

// The pan sums are shown as formed, in double precision: they are never stored, so they are
// never rounded to single precision (0.1 and 0.2 read 0.300000004470348).
void TKadrant::PokazPolozenieKamery() {
    float p = static_cast<float>(double(FKameraPhi) + FKameraDPhi);
    float t = static_cast<float>(double(FKameraTheta) + FKameraDTheta);
    p = Zawin(Zawin(p));
    p = static_cast<float>(std::floor(double(p) + 0.5));
    t = static_cast<float>(std::floor(double(t) + 0.5));
    Caption = "Kamera: R=" + FloatToStr(FKameraR) + ", Phi=" + FloatToStr(p) + ", Theta=" + FloatToStr(t) +
              ", X=" + FloatToStr(double(FKameraX) + FKameraDX) +
              ", Y=" + FloatToStr(double(FKameraY) + FKameraDY);
}

// ---------------------------------------------------------------------------------------------
// The frame, lighting and fog

void TKadrant::Rysuj() {
    ZglosPrzedInicjuj("Rysuj called");
    UzyjKontekstu();
    glClearColor(Skladowa(FKolorTla, 0), Skladowa(FKolorTla, 8), Skladowa(FKolorTla, 16), 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    // Under the identity the room is fixed to the eye: no camera motion moves it.
    if (FNieruchomyPokoj) {
        glColor3f(Skladowa(FNieruchomyPokoj_Kolor, 0), Skladowa(FNieruchomyPokoj_Kolor, 8),
                  Skladowa(FNieruchomyPokoj_Kolor, 16));
        RysujPokoj(PolowaBokuPokoju, GlebokoscPokoju);
    }
    gluLookAt(0, 0, FKameraR, 0, 0, 0, 0, 1, 0);
    if (PokazOsie) {
        glColor3ub(255, 255, 255);
        RysujOsie(DlugoscOsi);
    }
    glTranslatef(static_cast<GLfloat>(double(FKameraX) + FKameraDX),
                 static_cast<GLfloat>(double(FKameraY) + FKameraDY), 0);
    glRotatef(static_cast<GLfloat>(double(FKameraPhi) + FKameraDPhi), 0, 1, 0);
    glRotatef(static_cast<GLfloat>(double(FKameraTheta) + FKameraDTheta), 1, 0, 0);
    if (FTeksturowanie) glEnable(GL_TEXTURE_2D);
    RysujScene();
    glDisable(GL_TEXTURE_2D);
    if (PokazOsie) {
        glColor3ub(100, 100, 255);
        RysujOsie(DlugoscOsi);
    }
    glFlush();
    SwapBuffers(FUchwytDC);
}

void TKadrant::InicjujOswietlenie() {
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    const GLfloat Otoczenie[4] = {FNatezenieSwiatlaOtoczenia, FNatezenieSwiatlaOtoczenia,
                                  FNatezenieSwiatlaOtoczenia, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, Otoczenie);
    // The descendant's lights are given under the current model-view matrix, so they stay
    // where the last frame's camera put them until this runs again.
    UstawSwiatla();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const GLfloat KolorMgly[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glFogfv(GL_FOG_COLOR, KolorMgly);
    glFogf(GL_FOG_START, 0.0f);
    glFogf(GL_FOG_END, 100.0f);
    glFogf(GL_FOG_MODE, static_cast<GLfloat>(GL_LINEAR));
}

void TKadrant::RysujOsie(float Dlugosc) {
    glBegin(GL_LINES);
    glVertex3f(0, 0, 0);
    glVertex3f(Dlugosc, 0, 0);
    glVertex3f(0, 0, 0);
    glVertex3f(0, Dlugosc, 0);
    glVertex3f(0, 0, 0);
    glVertex3f(0, 0, Dlugosc);
    glEnd();
}

void TKadrant::RysujPokoj(float PolowaBoku, float Glebokosc) {
    const float S = PolowaBoku, D = Glebokosc;
    // The side at z = 0, the plane of the eye, stays open; every normal points into the room.
    glBegin(GL_QUADS);
    glNormal3f(0, 0, 1);
    glVertex3f(-S, -S, -D);
    glVertex3f(-S, S, -D);
    glVertex3f(S, S, -D);
    glVertex3f(S, -S, -D);

    glNormal3f(1, 0, 0);
    glVertex3f(-S, -S, -D);
    glVertex3f(-S, S, -D);
    glVertex3f(-S, S, 0);
    glVertex3f(-S, -S, 0);

    glNormal3f(-1, 0, 0);
    glVertex3f(S, -S, -D);
    glVertex3f(S, S, -D);
    glVertex3f(S, S, 0);
    glVertex3f(S, -S, 0);

    glNormal3f(0, -1, 0);
    glVertex3f(-S, S, -D);
    glVertex3f(S, S, -D);
    glVertex3f(S, S, 0);
    glVertex3f(-S, S, 0);

    glNormal3f(0, 1, 0);
    glVertex3f(-S, -S, -D);
    glVertex3f(S, -S, -D);
    glVertex3f(S, -S, 0);
    glVertex3f(-S, -S, 0);
    glEnd();
}

void TKadrant::PokazPomoc() {
    const AnsiString Tekst = AnsiString("Kadrant " KADRANT_VERSION_SHORT) + "\n" + "\n" + "OpenGL, wersja " +
                             AnsiString(glGetString(GL_VERSION)) + "\n" + "GLU, wersja " +
                             AnsiString(gluGetString(GLU_VERSION));
    MessageBoxA(Handle, Tekst.c_str(), "TKadrant", MB_ICONINFORMATION);
}
