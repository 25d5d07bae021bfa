#include "TestView.h"

TTestView::TTestView(TComponent* Owner) : TKadrant(Owner) {
    Inicjuj();
    PoKonstruktorze = true;
}

TTestView::TTestView(TComponent* Owner, int Dummy) : TKadrant(Owner, Dummy) {}

const TPublished& TTestView::Published() {
    static const TPublished Table("TTestView", &TKadrant::Published(), {});
    return Table;
}

void TTestView::Rysuj() {
    ++LiczbaKlatek;
    if (!BezKlatek) TKadrant::Rysuj();
}

void TTestView::RysujScene() {
    ++LiczbaScen;
    TeksturaWScenie = glIsEnabled(GL_TEXTURE_2D) != GL_FALSE;
    glGetIntegerv(GL_MATRIX_MODE, &TrybMacierzyWScenie);
    if (!RysujKwadraty) return;
    // A white quad up and to the right of the origin and a red one down and to the left, a
    // little in front: any turn or pan moves them on screen.
    glBegin(GL_QUADS);
    glNormal3f(0, 0, 1);
    glColor3f(1, 1, 1);
    glVertex3f(0.2f, 0.1f, 0);
    glVertex3f(1.5f, 0.1f, 0);
    glVertex3f(1.5f, 1.1f, 0);
    glVertex3f(0.2f, 1.1f, 0);
    glColor3f(1, 0, 0);
    glVertex3f(-1.4f, -1.2f, 0.5f);
    glVertex3f(-0.3f, -1.2f, 0.5f);
    glVertex3f(-0.3f, -0.2f, 0.5f);
    glVertex3f(-1.4f, -0.2f, 0.5f);
    glEnd();
}

void TTestView::PokazPomoc() {
    ++LiczbaPomocy;
    if (!WlasnaPomoc) TKadrant::PokazPomoc();
}

void TTestView::UstawSwiatla() {
    Swiatla.push_back({PoKonstruktorze, glGetString(GL_VERSION) != nullptr});
    const GLfloat Pozycja[4] = {0, 0, 0, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, Pozycja);
}

TDerivedView::TDerivedView(TComponent* Owner) : TTestView(Owner) {
    Inicjuj();
}

const TPublished& TDerivedView::Published() {
    static const TPublished Table("TDerivedView", &TTestView::Published(), {});
    return Table;
}

void TDerivedView::UstawSwiatla() {
    ++LiczbaSwiatelPochodnej;
    TTestView::UstawSwiatla();
}

const TPublished& TForgetfulView::Published() {
    static const TPublished Table("TForgetfulView", &TKadrant::Published(), {});
    return Table;
}

void Wyslij(TForm& Form, UINT Msg, WPARAM WParam, LPARAM LParam) {
    TMessage Message{Msg, WParam, LParam, 0};
    Form.WndProc(Message);
}

TKlatka::TPiksel TKlatka::Piksel(int X, int Y) const {
    const std::size_t I =
        (static_cast<std::size_t>(Y) * static_cast<std::size_t>(Szerokosc) + static_cast<std::size_t>(X)) * 3;
    return {Bajty[I], Bajty[I + 1], Bajty[I + 2]};
}

TKlatka OdczytajKlatke(TForm& Form) {
    TKlatka Klatka;
    Klatka.Szerokosc = Form.ClientWidth;
    Klatka.Wysokosc = Form.ClientHeight;
    std::vector<std::uint8_t> Wiersze(static_cast<std::size_t>(Klatka.Szerokosc) *
                                      static_cast<std::size_t>(Klatka.Wysokosc) * 3);
    glFinish();
    // The swap copies the back buffer out and leaves it as it was, so it still holds the
    // frame just presented.
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, Klatka.Szerokosc, Klatka.Wysokosc, GL_RGB, GL_UNSIGNED_BYTE, Wiersze.data());
    // OpenGL's row 0 is the bottom one.
    const std::size_t Wiersz = static_cast<std::size_t>(Klatka.Szerokosc) * 3;
    Klatka.Bajty.resize(Wiersze.size());
    for (int Y = 0; Y < Klatka.Wysokosc; ++Y)
        std::copy_n(
            Wiersze.begin() + static_cast<std::ptrdiff_t>(Wiersz * static_cast<std::size_t>(Y)), Wiersz,
            Klatka.Bajty.begin() +
                static_cast<std::ptrdiff_t>(Wiersz * static_cast<std::size_t>(Klatka.Wysokosc - 1 - Y)));
    return Klatka;
}
