// Kwadryki: a small program on the view form TKadrant. Three GLU quadrics (a sphere, a
// cylinder and a disk) under two lights of its own, with the coordinate axes, the camera
// read-outs in the caption and a help box of its own. W switches between solid and wire.
// docs/guide.md quotes the marked regions; a test keeps the two in step.
// [guide:include]
#include "Kadrant.h"  // TKadrant, the platform's forms and Win32 calls, OpenGL and GLU
// [guide:end]

// [guide:class]
class TKwadryki : public TKadrant {
public:
    explicit TKwadryki(TComponent* Owner);
    static const TPublished& Published();

    void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);

protected:
    void RysujScene() override;
    void UstawSwiatla() override;
    void PokazPomoc() override;

private:
    bool FSiatka = false;  // wire frames instead of solids
};
// [guide:end]

// [guide:pointer]
// The form, once CreateForm has made it.
TKwadryki* Kwadryki = nullptr;
// [guide:end]

// [guide:published]
const TPublished& TKwadryki::Published() {
    static const TPublished Table("TKwadryki", &TKadrant::Published(),
                                  {PublishedMethod<&TKwadryki::FormKeyDown>("FormKeyDown")});
    return Table;
}
// [guide:end]

// [guide:constructor]
TKwadryki::TKwadryki(TComponent* Owner) : TKadrant(Owner) {
    Inicjuj();
    PokazOsie = true;
    PokazInformacje = true;
    NatezenieSwiatlaOtoczenia = 0.2f;
    // A slow turn that the damping brings to rest after about 2.5 seconds.
    UruchomSwobodneObroty(2.5f, 2.0f, 0.1f);
}
// [guide:end]

// [guide:lights]
void TKwadryki::UstawSwiatla() {
    const GLfloat Bialy[] = {1.0f, 1.0f, 1.0f, 1.0f};
    const GLfloat Cieply[] = {0.8f, 0.7f, 0.5f, 1.0f};
    const GLfloat Kierunek[] = {-1.0f, 1.0f, 1.0f, 0.0f};  // w = 0: from the upper left, far away
    const GLfloat Zarowka[] = {3.0f, 2.0f, 4.0f, 1.0f};    // w = 1: a point to the upper right
    glLightfv(GL_LIGHT0, GL_DIFFUSE, Cieply);
    glLightfv(GL_LIGHT0, GL_POSITION, Kierunek);
    glEnable(GL_LIGHT0);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, Bialy);
    glLightfv(GL_LIGHT1, GL_SPECULAR, Bialy);
    glLightfv(GL_LIGHT1, GL_POSITION, Zarowka);
    glEnable(GL_LIGHT1);
}
// [guide:end]

// [guide:scene]
void TKwadryki::RysujScene() {
    // A quadric per frame: the hook also runs before the constructor body, so it keeps nothing.
    GLUquadric* Kwadryka = gluNewQuadric();
    gluQuadricDrawStyle(Kwadryka, FSiatka ? GLU_LINE : GLU_FILL);
    const GLfloat Polysk[] = {0.6f, 0.6f, 0.6f, 1.0f};
    glMaterialfv(GL_FRONT, GL_SPECULAR, Polysk);
    glMaterialf(GL_FRONT, GL_SHININESS, 40.0f);

    glColor3f(0.9f, 0.3f, 0.1f);
    gluSphere(Kwadryka, 0.7, 32, 24);

    glPushMatrix();
    glTranslatef(-2.0f, -0.5f, 0.0f);
    glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);  // GLU builds along +z; stand it on the floor
    glColor3f(0.2f, 0.5f, 0.9f);
    gluCylinder(Kwadryka, 0.5, 0.2, 1.5, 24, 4);
    glPopMatrix();

    glPushMatrix();
    glTranslatef(2.0f, -0.5f, 0.0f);
    glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);  // the disk's front faces +z; turn it to face up
    glColor3f(0.3f, 0.8f, 0.3f);
    gluDisk(Kwadryka, 0.3, 0.8, 32, 2);
    glPopMatrix();

    gluDeleteQuadric(Kwadryka);
}
// [guide:end]

// [guide:help]
void TKwadryki::PokazPomoc() {
    AnsiString Tekst = "Kwadryki\n\nOpenGL, wersja ";
    Tekst += glGetString(GL_VERSION);
    Tekst +=
        "\n\nlewy przycisk - obrót\nprawy przycisk - przesunięcie\nkółko - odległość\n"
        "W - siatka\nEnter - pełny ekran\nEsc - koniec";
    MessageBoxA(Handle, Tekst.c_str(), "TKwadryki", MB_ICONINFORMATION);
}
// [guide:end]

// [guide:keys]
void TKwadryki::FormKeyDown(TObject*, WORD& Key, TShiftState Shift) {
    if (Shift.Empty() && Key == 'W') {
        FSiatka = !FSiatka;
        Rysuj();
    }
}
// [guide:end]

// [guide:winmain]
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    try {
        Application->Initialize();
        Application->CreateForm(ClassOf<TKwadryki>, &Kwadryki);
        Application->Run();
    } catch (Exception& E) {
        Application->ShowException(&E);
    } catch (std::exception& E) {
        // What the standard library throws (a bad_alloc, a runtime_error of your own) shows
        // its text the same way.
        Exception Shown(E.what());
        Application->ShowException(&Shown);
    }
    return 0;
}
// [guide:end]
