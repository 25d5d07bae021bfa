// DwaWidoki: two views on the view form TKadrant in one program, side by side. The main view,
// TKostka, shows a cube with a red and white checker on a dark blue ground; the second,
// TPlansza, a tilted board with a green and white checker, compiled into a display list, on a
// dark grey ground. Each view draws in its own rendering context: its texture, its list, its
// light, its camera and its free rotation are its own, so each turns on its own drag, and a
// flick keeps one turning while the other is dragged. Both write the camera read-outs into
// their captions.
//
// Esc in the board's view closes it without ending the program (a form other than the main
// one is hidden when it closes); P in the cube's view shows it again. Esc in the cube's view
// ends the program.
#include "Kadrant.h"

// What both views share in code: a texture of their own made from a checker of two colours,
// and a box with texture coordinates on every face.
class TWidok : public TKadrant {
public:
    explicit TWidok(TComponent* Owner) : TKadrant(Owner) { Inicjuj(); }
    static const TPublished& Published();

protected:
    // What both views set after Inicjuj, in the constructor of the class being created: the
    // read-outs, a damping that keeps a flick turning for a long while, a texture of the colour
    // and white made in this view's context, and the caption.
    void Przygotuj(const GLubyte Kolor[3], const char* Tytul);
    // A box of the half-extents given, centred on the origin, with the texture bound.
    void RysujProstopadloscian(float X, float Y, float Z) const;
    // A white light from the upper left, far away; each view gives it in its own context.
    void UstawSwiatla() override;

    GLuint FTekstura = 0;
};

class TKostka : public TWidok {
public:
    explicit TKostka(TComponent* Owner);
    static const TPublished& Published();

    void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void FormClose(TObject* Sender, TCloseAction& Action);

protected:
    void RysujScene() override;
};

class TPlansza : public TWidok {
public:
    explicit TPlansza(TComponent* Owner);
    static const TPublished& Published();

protected:
    void RysujScene() override;

private:
    GLuint FLista = 0;
};

// The forms, once CreateForm has made them.
TKostka* Kostka = nullptr;
TPlansza* Plansza = nullptr;

const TPublished& TWidok::Published() {
    static const TPublished Table("TWidok", &TKadrant::Published(), {});
    return Table;
}

const TPublished& TKostka::Published() {
    static const TPublished Table("TKostka", &TWidok::Published(),
                                  {PublishedMethod<&TKostka::FormKeyDown>("FormKeyDown"),
                                   PublishedMethod<&TKostka::FormClose>("FormClose")});
    return Table;
}

const TPublished& TPlansza::Published() {
    static const TPublished Table("TPlansza", &TWidok::Published(), {});
    return Table;
}

void TWidok::Przygotuj(const GLubyte Kolor[3], const char* Tytul) {
    PokazInformacje = true;
    SwobodneObrotyWygaszanie = 0.01f;
    const GLubyte Bialy[3] = {255, 255, 255};
    constexpr int Bok = 8;
    GLubyte Piksele[Bok * Bok * 3];
    for (int Y = 0; Y < Bok; ++Y)
        for (int X = 0; X < Bok; ++X)
            for (int S = 0; S < 3; ++S) Piksele[(Y * Bok + X) * 3 + S] = (X + Y) % 2 ? Bialy[S] : Kolor[S];
    glGenTextures(1, &FTekstura);
    glBindTexture(GL_TEXTURE_2D, FTekstura);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, Bok, Bok, 0, GL_RGB, GL_UNSIGNED_BYTE, Piksele);
    Caption = Tytul;
}

void TWidok::RysujProstopadloscian(float X, float Y, float Z) const {
    // Each face: its normal and its four corners, counter-clockwise seen from outside.
    struct TSciana {
        float N[3];
        float R[4][3];
    };
    const TSciana Sciany[6] = {
        {{0, 0, 1}, {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}},
        {{0, 0, -1}, {{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}}},
        {{1, 0, 0}, {{1, -1, 1}, {1, -1, -1}, {1, 1, -1}, {1, 1, 1}}},
        {{-1, 0, 0}, {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}}},
        {{0, 1, 0}, {{-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, -1}}},
        {{0, -1, 0}, {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}},
    };
    const float Tekstura[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    glBindTexture(GL_TEXTURE_2D, FTekstura);
    glColor3f(1, 1, 1);
    glBegin(GL_QUADS);
    for (const TSciana& S : Sciany) {
        glNormal3f(S.N[0], S.N[1], S.N[2]);
        for (int R = 0; R < 4; ++R) {
            glTexCoord2f(Tekstura[R][0], Tekstura[R][1]);
            glVertex3f(S.R[R][0] * X, S.R[R][1] * Y, S.R[R][2] * Z);
        }
    }
    glEnd();
}

void TWidok::UstawSwiatla() {
    const GLfloat Bialy[] = {1.0f, 1.0f, 1.0f, 1.0f};
    const GLfloat Kierunek[] = {-1.0f, 1.0f, 2.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_DIFFUSE, Bialy);
    glLightfv(GL_LIGHT0, GL_POSITION, Kierunek);
    glEnable(GL_LIGHT0);
}

TKostka::TKostka(TComponent* Owner) : TWidok(Owner) {
    Inicjuj();
    const GLubyte Czerwony[3] = {220, 30, 30};
    Przygotuj(Czerwony, "Kostka");
}

void TKostka::RysujScene() {
    RysujProstopadloscian(1.0f, 1.0f, 1.0f);
}

void TKostka::FormKeyDown(TObject*, WORD& Key, TShiftState Shift) {
    // The board's view, hidden by its Esc, comes back.
    if (Shift.Empty() && Key == 'P' && Plansza) Plansza->Show();
}

void TKostka::FormClose(TObject*, TCloseAction&) {
    // The main view closes: its texture goes, in its own context. The board's view needs no
    // such handler: its texture and list go with its context when the program ends.
    glDeleteTextures(1, &FTekstura);
}

TPlansza::TPlansza(TComponent* Owner) : TWidok(Owner) {
    Inicjuj();
    const GLubyte Zielony[3] = {30, 200, 30};
    Przygotuj(Zielony, "Plansza");
    // A display list of this view's context: the board, tilted towards the eye.
    FLista = glGenLists(1);
    glNewList(FLista, GL_COMPILE);
    glPushMatrix();
    glRotatef(35.0f, 1.0f, 0.0f, 0.0f);
    RysujProstopadloscian(1.8f, 0.25f, 1.8f);
    glPopMatrix();
    glEndList();
}

void TPlansza::RysujScene() {
    // Before the constructor body has run there is no list yet.
    if (FLista) glCallList(FLista);
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    try {
        Application->Initialize();
        // The first form made is the main one: Run shows it, and closing it ends the program.
        Application->CreateForm(ClassOf<TKostka>, &Kostka);
        Application->CreateForm(ClassOf<TPlansza>, &Plansza);
        Plansza->Show();
        Application->Run();
    } catch (Exception& E) {
        Application->ShowException(&E);
    }
    return 0;
}
