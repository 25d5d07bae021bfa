// kadrant_frame: one frame of a view at a fixed camera, read back and written to a file, so that
// builds on different backends can be compared pixel for pixel. The form has no mouse handling
// and no free rotation; its scene uses what the demo uses (lights with a spotlight, colour
// material, blending, a mipmapped texture built by GLU, the room box, fog) and GLU quadrics.
// After the window is shown its client area is set to 320 x 240 and one frame is drawn; the
// back buffer, read before the swap, goes to the file named on the command line (default
// frame.ppm) as a binary PPM, top row first. Exit code 0 when the file is written, 1 otherwise.
// With "stay" after the file name the program then shows a box with a Polish caption and text
// and, once it is closed, runs until the form is closed (Esc): a harness reads the captions as
// the window system shows them. KADRANT_FRAME_CLIENT=<W>x<H> draws the frame at that client size
// instead, and =form at the size the window was made with from its form file (scaled to the
// monitor's DPI); the program then writes "outer <W>x<H> client <W>x<H>" to standard output.
#include <GL/gl.h>
#include <GL/glu.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Kadrant.h"
#include "platform/Classes.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"
#include "platform/Win32.h"

namespace {

constexpr int FrameWidth = 320;
constexpr int FrameHeight = 240;

}  // namespace

class TFrameForm : public TKadrant {
public:
    explicit TFrameForm(TComponent* Owner) : TKadrant(Owner) {
        Inicjuj();
        KolorTla = 0x402010;
        NieruchomyPokoj = true;
        NieruchomyPokoj_Kolor = 0x00A0FF;
        NatezenieSwiatlaOtoczenia = 0.3f;
        Mgla = true;
        Teksturowanie = true;
        MakeTexture();
        Caption = "Klatka, zażółć gęślą jaźń";
    }
    ~TFrameForm() override {
        if (FTexture) glDeleteTextures(1, &FTexture);
    }

    static const TPublished& Published() {
        static const TPublished Table("TFrameForm", &TKadrant::Published(), {});
        return Table;
    }

    // Draws one frame and keeps its picture; false when nothing could be read.
    bool Capture() {
        FCapture = true;
        Rysuj();
        FCapture = false;
        return !FPixels.empty();
    }

    bool Write(const std::string& Path) const {
        FILE* File = std::fopen(Path.c_str(), "wb");
        if (!File) return false;
        std::fprintf(File, "P6\n%d %d\n255\n", FWidth, FHeight);
        // OpenGL's rows go bottom up.
        for (int Row = FHeight - 1; Row >= 0; --Row)
            std::fwrite(FPixels.data() + static_cast<std::size_t>(Row) * FWidth * 3, 1,
                        static_cast<std::size_t>(FWidth) * 3, File);
        return std::fclose(File) == 0;
    }

protected:
    void UstawSwiatla() override {
        const GLfloat Polozenie[4] = {2.0f, 3.0f, 4.0f, 1.0f};
        const GLfloat Rozproszone[4] = {0.9f, 0.8f, 0.7f, 1.0f};
        glLightfv(GL_LIGHT0, GL_POSITION, Polozenie);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, Rozproszone);
        glEnable(GL_LIGHT0);
        const GLfloat Reflektor[4] = {-1.0f, 2.0f, 1.5f, 1.0f};
        const GLfloat Kierunek[3] = {0.5f, -1.0f, -0.7f};
        const GLfloat Bialy[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        glLightfv(GL_LIGHT1, GL_POSITION, Reflektor);
        glLightfv(GL_LIGHT1, GL_SPOT_DIRECTION, Kierunek);
        glLightfv(GL_LIGHT1, GL_DIFFUSE, Bialy);
        glLightfv(GL_LIGHT1, GL_SPECULAR, Bialy);
        glLightf(GL_LIGHT1, GL_SPOT_CUTOFF, 30.0f);
        glLightf(GL_LIGHT1, GL_SPOT_EXPONENT, 8.0f);
        glEnable(GL_LIGHT1);
    }

    void RysujScene() override {
        glEnable(GL_DEPTH_TEST);
        const GLfloat Polysk[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, Polysk);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 40.0f);

        // A textured, tilted square.
        glBindTexture(GL_TEXTURE_2D, FTexture);
        glColor3f(1.0f, 1.0f, 1.0f);
        glPushMatrix();
        glRotatef(-60.0f, 1.0f, 0.0f, 0.0f);
        glBegin(GL_QUADS);
        glNormal3f(0.0f, 0.0f, 1.0f);
        glTexCoord2f(0.0f, 0.0f);
        glVertex3f(-1.5f, -1.5f, -0.6f);
        glTexCoord2f(2.0f, 0.0f);
        glVertex3f(1.5f, -1.5f, -0.6f);
        glTexCoord2f(2.0f, 2.0f);
        glVertex3f(1.5f, 1.5f, -0.6f);
        glTexCoord2f(0.0f, 2.0f);
        glVertex3f(-1.5f, 1.5f, -0.6f);
        glEnd();
        glPopMatrix();
        glDisable(GL_TEXTURE_2D);

        // GLU's quadrics: a lit sphere and a cylinder with a disk on top.
        GLUquadric* Kwadryka = gluNewQuadric();
        gluQuadricNormals(Kwadryka, GLU_SMOOTH);
        glPushMatrix();
        glTranslatef(-0.6f, 0.1f, 0.3f);
        glColor3f(0.9f, 0.3f, 0.2f);
        gluSphere(Kwadryka, 0.55, 24, 16);
        glPopMatrix();
        glPushMatrix();
        glTranslatef(0.8f, -0.4f, 0.0f);
        glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
        glColor3f(0.2f, 0.7f, 0.3f);
        gluCylinder(Kwadryka, 0.3, 0.15, 0.9, 20, 4);
        glTranslatef(0.0f, 0.0f, 0.9f);
        gluDisk(Kwadryka, 0.0, 0.15, 20, 1);
        glPopMatrix();
        gluDeleteQuadric(Kwadryka);

        // A translucent pane in front, blended over the rest.
        glColor4f(0.3f, 0.4f, 1.0f, 0.45f);
        glBegin(GL_TRIANGLES);
        glNormal3f(0.0f, 0.0f, 1.0f);
        glVertex3f(-1.2f, -1.0f, 1.0f);
        glVertex3f(1.3f, -0.8f, 1.1f);
        glVertex3f(0.1f, 1.2f, 0.9f);
        glEnd();

        if (FCapture) {
            GLint Viewport[4] = {};
            glGetIntegerv(GL_VIEWPORT, Viewport);
            FWidth = Viewport[2];
            FHeight = Viewport[3];
            FPixels.assign(static_cast<std::size_t>(FWidth) * FHeight * 3, 0);
            glFinish();
            glReadBuffer(GL_BACK);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, FWidth, FHeight, GL_RGB, GL_UNSIGNED_BYTE, FPixels.data());
            if (glGetError() != GL_NO_ERROR) FPixels.clear();
        }
    }

private:
    GLuint FTexture = 0;
    bool FCapture = false;
    int FWidth = 0, FHeight = 0;
    std::vector<std::uint8_t> FPixels;

    // A 48 x 40 checkerboard with a gradient: not a power of two, so GLU scales it.
    void MakeTexture() {
        constexpr int W = 48, H = 40;
        std::vector<std::uint8_t> Image(static_cast<std::size_t>(W) * H * 4);
        for (int Y = 0; Y < H; ++Y)
            for (int X = 0; X < W; ++X) {
                std::uint8_t* P = &Image[(static_cast<std::size_t>(Y) * W + X) * 4];
                const bool Dark = ((X / 6) + (Y / 5)) % 2 != 0;
                P[0] = static_cast<std::uint8_t>(Dark ? 40 : 250);
                P[1] = static_cast<std::uint8_t>(X * 5);
                P[2] = static_cast<std::uint8_t>(Dark ? Y * 6 : 255 - Y * 6);
                P[3] = 255;
            }
        glGenTextures(1, &FTexture);
        glBindTexture(GL_TEXTURE_2D, FTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        if (glGetString(GL_VERSION))
            gluBuild2DMipmaps(GL_TEXTURE_2D, 3, W, H, GL_RGBA, GL_UNSIGNED_BYTE, Image.data());
    }
};

TFrameForm* FrameForm = nullptr;

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR CmdLine, int) {
    std::string Path = CmdLine && *CmdLine ? CmdLine : "frame.ppm";
    bool Stay = false;
    if (const auto Space = Path.find(' '); Space != std::string::npos) {
        Stay = Path.substr(Space + 1) == "stay";
        Path.resize(Space);
    }
    int Width = FrameWidth, Height = FrameHeight;
    const char* Client = std::getenv("KADRANT_FRAME_CLIENT");
    const bool FormSize = Client && std::string(Client) == "form";
    if (Client && !FormSize && std::sscanf(Client, "%dx%d", &Width, &Height) != 2) {
        std::fprintf(stderr, "kadrant_frame: KADRANT_FRAME_CLIENT=%s is neither <W>x<H> nor form\n", Client);
        return 1;
    }
    try {
        Application->Initialize();
        Application->CreateForm(ClassOf<TFrameForm>, &FrameForm);
        FrameForm->Show();
        // The window system's first messages (the map, the first paint) before the size is set.
        for (int I = 0; I < 20; ++I) {
            Application->ProcessMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (FormSize) {
            Width = FrameForm->ClientWidth;
            Height = FrameForm->ClientHeight;
        }
        FrameForm->ClientWidth = Width;
        FrameForm->ClientHeight = Height;
        for (int I = 0; I < 20; ++I) {
            Application->ProcessMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (FrameForm->ClientWidth != Width || FrameForm->ClientHeight != Height) {
            std::fprintf(stderr, "kadrant_frame: the client area is %dx%d, not %dx%d\n",
                         static_cast<int>(FrameForm->ClientWidth), static_cast<int>(FrameForm->ClientHeight),
                         Width, Height);
            return 1;
        }
        if (Client)
            std::printf("outer %dx%d client %dx%d\n", static_cast<int>(FrameForm->Width),
                        static_cast<int>(FrameForm->Height), Width, Height);
        if (!FrameForm->Capture() || !FrameForm->Write(Path)) {
            std::fprintf(stderr, "kadrant_frame: no frame written to %s\n", Path.c_str());
            return 1;
        }
        if (Stay) {
            MessageBoxA(FrameForm->Handle, "Źdźbło, łódź i gęś", "Pytanie: zażółć", MB_OK | MB_ICONQUESTION);
            Application->Run();
        }
    } catch (Exception& E) {
        std::fprintf(stderr, "kadrant_frame: %s\n", E.Message.c_str());
        return 1;
    }
    return 0;
}
