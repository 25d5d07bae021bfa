// Unit Unit1: the demo form TForm1 and its reflective scene.
#include "Unit1.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdint>

#include "Teksturowanie.h"
#include "platform/Classes.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"
#include "platform/Win32.h"

TForm1* Form1 = nullptr;

namespace {

// The light-model colour control of OpenGL 1.2, by number: the program asks for no more than
// OpenGL 1.1, where these are unknown enumerants that OpenGL ignores.
constexpr GLenum ModelSwiatlaSterowanieKolorem = 0x81F8;  // GL_LIGHT_MODEL_COLOR_CONTROL
constexpr GLint JedenKolor = 0x81F9;                      // GL_SINGLE_COLOR
constexpr GLint OsobnyKolorOdblasku = 0x81FA;             // GL_SEPARATE_SPECULAR_COLOR

// Read from the working directory; index k goes into Tekstury[k].
const char* const PlikiTekstur[3] = {"tekstura1.bmp", "tekstura2.bmp", "tekstura3.bmp"};

}  // namespace

const TPublished& TForm1::Published() {
    static const TPublished Table("TForm1", &TKadrant::Published(),
                                  {
                                      PublishedMethod<&TForm1::FormKeyDown>("FormKeyDown"),
                                      PublishedMethod<&TForm1::FormClose>("FormClose"),
                                  });
    return Table;
}

TForm1::~TForm1() = default;

TForm1::TForm1(TComponent* Owner) : TKadrant(Owner) {
    // The view's set-up (window, contexts, projection, lights) with this class's hooks.
    Inicjuj();

    ObslugaMyszy = true;
    KolorTla = 0;  // black; renders a frame
    PokazInformacje = false;
    Mgla = false;  // renders a frame
    NieruchomyPokoj = false;
    NieruchomyPokoj_Kolor = 0xFF0000;  // blue
    NatezenieSwiatlaOtoczenia = 0.5f;  // gives the lights again and renders a frame
    SwobodneObroty = true;
    SwobodneObrotyWygaszanie = 0;
    // No damping: the cube keeps turning until the user presses a mouse button.
    UruchomSwobodneObroty(10, 1, 0);
    Teksturowanie = true;

    glGenTextures(3, Tekstury);
    for (int k = 0; k < 3; ++k) {
        int Szerokosc = 0, Wysokosc = 0;
        std::uint32_t* Bufor = WczytajTeksture(PlikiTekstur[k], &Szerokosc, &Wysokosc);
        // The loader has told the user already; the name stays without an image and its two
        // faces are drawn white.
        if (!Bufor) continue;
        glBindTexture(GL_TEXTURE_2D, Tekstury[k]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        // Three components: the alpha of the buffer is dropped. GLU scales sides that are not
        // powers of two; GL_LINEAR minification samples the base level only. Without a rendering
        // context (a failed set-up) there is nothing to upload into, and this system's GLU
        // would read the missing context's version text and fail: the upload is skipped then.
        if (glGetString(GL_VERSION))
            gluBuild2DMipmaps(GL_TEXTURE_2D, 3, Szerokosc, Wysokosc, GL_RGBA, GL_UNSIGNED_BYTE, Bufor);
        delete[] Bufor;
    }

    Caption = "Kadrant, OpenGL " + AnsiString(glGetString(GL_VERSION)) + ",   F1 - Pomoc";
}

void TForm1::FormKeyDown(TObject*, WORD& Key, TShiftState Shift) {
    // Bindings act only on keys pressed alone; Caps Lock does not count, since the letters are
    // matched by their virtual-key codes.
    if (Shift.Empty()) {
        if (Key >= '0' && Key <= '7') {
            const GLenum Swiatlo = GL_LIGHT0 + static_cast<GLenum>(Key - '0');
            if (glIsEnabled(Swiatlo))
                glDisable(Swiatlo);
            else
                glEnable(Swiatlo);
        }
        switch (Key) {
            case VK_OEM_PLUS:
                NatezenieSwiatlaOtoczenia = static_cast<float>(NatezenieSwiatlaOtoczenia() + 0.01);
                break;
            case VK_OEM_MINUS:
                NatezenieSwiatlaOtoczenia = static_cast<float>(NatezenieSwiatlaOtoczenia() - 0.01);
                break;
            case 'A':
                if (glIsEnabled(GL_POINT_SMOOTH)) {
                    glDisable(GL_POINT_SMOOTH);
                    glDisable(GL_LINE_SMOOTH);
                    glDisable(GL_POLYGON_SMOOTH);
                } else {
                    glEnable(GL_POINT_SMOOTH);
                    glEnable(GL_LINE_SMOOTH);
                    glEnable(GL_POLYGON_SMOOTH);
                }
                break;
            case 'B':
                // Every frame ends with blending off, so this lasts for the frame below.
                if (glIsEnabled(GL_BLEND))
                    glDisable(GL_BLEND);
                else
                    glEnable(GL_BLEND);
                break;
            case 'M':
                Mgla = !Mgla();
                break;
            case 'N':
                NieruchomyPokoj = !NieruchomyPokoj();
                break;
            case 'T':
                Teksturowanie = !Teksturowanie();
                break;
            default:
                break;
        }
    }
    Rysuj();
}

void TForm1::FormClose(TObject*, TCloseAction&) {
    // The rendering context is still current here.
    glDeleteTextures(3, Tekstury);
}

void TForm1::PokazPomoc() {
    // The framework's About text, composed anew, and the demo's keys.
    const AnsiString Tekst = AnsiString("Kadrant " KADRANT_VERSION_SHORT "\n\n") + "OpenGL, wersja " +
                             AnsiString(glGetString(GL_VERSION)) + "\n" + "GLU, wersja " +
                             AnsiString(gluGetString(GLU_VERSION)) +
                             "\n\n+/- - Jasność światła otoczenia\nstrzałki - ruch obiektu\n\n"
                             "Q - Animacja\nB - Alpha blending\nA - Antyaliasing\nM - Mgła\n"
                             "N - Nieruchomy pokój\nT - Teksturowanie";
    MessageBoxA(Handle, Tekst.c_str(), "TKadrant", MB_ICONINFORMATION);
}

// ---------------------------------------------------------------------------------------------
// The scene

void TForm1::RysujScene() {
    RysujZOdbiciem();
}

void TForm1::RysujZOdbiciem() {
    // The mask: the floor, into the stencil buffer only, where its upper side faces the camera.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_STENCIL_TEST);
    glClear(GL_STENCIL_BUFFER_BIT);
    glStencilFunc(GL_ALWAYS, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glEnable(GL_CULL_FACE);
    RysujPodloge();
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    // The mirror image: inside the mask and below the floor plane only. The plane is given
    // under the camera transform, so it is the scene's y = 0.
    glStencilFunc(GL_EQUAL, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glEnable(GL_CLIP_PLANE0);
    const GLdouble PodPodloga[4] = {0.0, -1.0, 0.0, 0.0};
    glClipPlane(GL_CLIP_PLANE0, PodPodloga);
    glPushMatrix();
    glScalef(1.0f, -1.0f, 1.0f);
    RysujObiekt();
    glPopMatrix();
    glDisable(GL_CLIP_PLANE0);
    glDisable(GL_STENCIL_TEST);

    // The cube itself, then the floor blended over the mirror image. The lights stay where
    // they are: the mirror image is lit by the same eye-space lights.
    RysujObiekt();
    glEnable(GL_BLEND);
    RysujPodloge();
    // Off at the end of every frame, whatever it was before (key B lasts one frame).
    glDisable(GL_BLEND);
}

void TForm1::RysujPodloge() {
    glPushMatrix();
    // 8 x 8 cells of 0.5, centred on the origin in the plane y = 0.
    glTranslatef(-2.0f, 0.0f, -2.0f);
    // One normal for the whole floor: the z axis.
    glNormal3f(0.0f, 0.0f, 1.0f);
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8; ++j) {
            glBegin(GL_QUADS);
            // Alpha 0.3 becomes the alpha of the lit floor, which the blending uses.
            if ((i + j) % 2 == 0)
                glColor4f(1.0f, 1.0f, 0.0f, 0.3f);
            else
                glColor4f(1.0f, 0.0f, 0.0f, 0.3f);
            const float x0 = 0.5f * static_cast<float>(i), x1 = 0.5f * static_cast<float>(i + 1);
            const float z0 = 0.5f * static_cast<float>(j), z1 = 0.5f * static_cast<float>(j + 1);
            // Counter-clockwise seen from +y: the front face looks up.
            glVertex3f(x0, 0.0f, z1);
            glVertex3f(x1, 0.0f, z1);
            glVertex3f(x1, 0.0f, z0);
            glVertex3f(x0, 0.0f, z0);
            glEnd();
        }
    }
    glPopMatrix();
}

void TForm1::RysujObiekt() {
    const GLfloat Polysk[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const GLfloat BezPolysku[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glMaterialfv(GL_FRONT, GL_SPECULAR, Polysk);
    glMateriali(GL_FRONT, GL_SHININESS, 100);
    // The highlight is added after texturing instead of being multiplied by the texture.
    glLightModeli(ModelSwiatlaSterowanieKolorem, OsobnyKolorOdblasku);
    glPushMatrix();
    glColor4ub(255, 255, 255, 255);
    glTranslatef(0.0f, 1.0f, 0.0f);
    RysujSzescian(0.5f);
    glPopMatrix();
    // Back to OpenGL's initial values, for the floor.
    glLightModeli(ModelSwiatlaSterowanieKolorem, JedenKolor);
    glMaterialfv(GL_FRONT, GL_SPECULAR, BezPolysku);
    glMateriali(GL_FRONT, GL_SHININESS, 0);
}

void TForm1::RysujSzescian(float PolowaBoku) {
    const float h = PolowaBoku;
    // On the four side faces, seen from outside, s runs from the left edge to the right one and
    // t from the upper edge to the lower one: a texture whose first row is the image's top row
    // stands upright and unmirrored on each.
    glBindTexture(GL_TEXTURE_2D, Tekstury[0]);
    glBegin(GL_QUADS);
    glNormal3f(0.0f, 0.0f, -1.0f);  // z = -h
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(-h, -h, -h);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(-h, h, -h);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(h, h, -h);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(h, -h, -h);
    glNormal3f(0.0f, 0.0f, 1.0f);  // z = +h
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(-h, -h, h);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(h, -h, h);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(h, h, h);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(-h, h, h);
    glEnd();

    glBindTexture(GL_TEXTURE_2D, Tekstury[1]);
    glBegin(GL_QUADS);
    glNormal3f(1.0f, 0.0f, 0.0f);  // x = +h
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(h, -h, h);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(h, h, h);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(h, h, -h);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(h, -h, -h);
    glNormal3f(-1.0f, 0.0f, 0.0f);  // x = -h
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(-h, -h, h);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(-h, h, h);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(-h, h, -h);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(-h, -h, -h);
    glEnd();

    glBindTexture(GL_TEXTURE_2D, Tekstury[2]);
    glBegin(GL_QUADS);
    glNormal3f(0.0f, 1.0f, 0.0f);  // y = +h
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(-h, h, h);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(h, h, h);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(h, h, -h);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(-h, h, -h);
    glNormal3f(0.0f, -1.0f, 0.0f);  // y = -h
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(-h, -h, h);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(h, -h, h);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(h, -h, -h);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(-h, -h, -h);
    glEnd();

    glBindTexture(GL_TEXTURE_2D, 0);
}

void TForm1::UstawSwiatla() {
    UstawSwiatlo1();
    UstawSwiatlo4();
}

void TForm1::UstawSwiatlo1() {
    // A diffuse light at OpenGL's initial position: from the viewer's side, along +z of eye space.
    const GLfloat Rozproszone[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    glLightfv(GL_LIGHT1, GL_DIFFUSE, Rozproszone);
    glEnable(GL_LIGHT1);
}

void TForm1::UstawSwiatlo4() {
    // The spotlight that gives the cube its highlight; its position is taken under whatever
    // model-view matrix is current when the lights are given.
    const GLfloat Polozenie[4] = {0.0f, -10.0f, 10.0f, 1.0f};
    const GLfloat Rozproszone[4] = {0.3f, 0.3f, 0.3f, 1.0f};
    const GLfloat Odblask[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glLightfv(GL_LIGHT4, GL_POSITION, Polozenie);
    glLightfv(GL_LIGHT4, GL_DIFFUSE, Rozproszone);
    glLightfv(GL_LIGHT4, GL_SPECULAR, Odblask);
    glLightf(GL_LIGHT4, GL_SPOT_CUTOFF, 60.0f);
    glEnable(GL_LIGHT4);
}
