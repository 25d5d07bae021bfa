// kadrant_capture: a view under the mouse whose camera shows in its caption, for the table of
// drags that leave the window (tests/windows/capture.sh), on every backend. The form has mouse
// handling, free rotation with a slight damping (so that the caption shows the speeds while it
// turns) and the camera read-out (PokazInformacje); its scene is a lit, coloured cube. The window
// stands away from the screen's edges, so that the pointer can leave it on every side. Runs until
// the form is closed (Esc).
#include "Kadrant.h"
#include "platform/Classes.h"
#include "platform/Forms.h"

class TCaptureForm : public TKadrant {
public:
    explicit TCaptureForm(TComponent* Owner) : TKadrant(Owner) {
        Inicjuj();
        ObslugaMyszy = true;
        SwobodneObroty = true;
        SwobodneObrotyWygaszanie = 0.002f;
        PokazInformacje = true;
        KolorTla = 0x302010;
        Caption = "Chwytanie";
    }

    static const TPublished& Published() {
        static const TPublished Table("TCaptureForm", &TKadrant::Published(), {});
        return Table;
    }

protected:
    void UstawSwiatla() override {
        const GLfloat Polozenie[4] = {2.0f, 3.0f, 4.0f, 1.0f};
        glLightfv(GL_LIGHT0, GL_POSITION, Polozenie);
        glEnable(GL_LIGHT0);
    }

    void RysujScene() override {
        glEnable(GL_DEPTH_TEST);
        static const GLfloat Normals[6][3] = {{0, 0, 1},  {0, 0, -1}, {0, 1, 0},
                                              {0, -1, 0}, {1, 0, 0},  {-1, 0, 0}};
        static const GLfloat Colours[6][3] = {{0.9f, 0.2f, 0.2f}, {0.2f, 0.9f, 0.2f}, {0.2f, 0.2f, 0.9f},
                                              {0.9f, 0.9f, 0.2f}, {0.9f, 0.2f, 0.9f}, {0.2f, 0.9f, 0.9f}};
        glBegin(GL_QUADS);
        for (int Face = 0; Face < 6; ++Face) {
            glColor3fv(Colours[Face]);
            glNormal3fv(Normals[Face]);
            // The face's corners: the normal's axis fixed, the other two running round.
            const int Axis = Face / 2 == 0 ? 2 : Face / 2 == 1 ? 1 : 0;
            const GLfloat Side = Normals[Face][Axis];
            static const GLfloat Round[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (const auto& Corner : Round) {
                GLfloat V[3];
                V[Axis] = Side;
                V[(Axis + 1) % 3] = Corner[0];
                V[(Axis + 2) % 3] = Corner[1] * Side;
                glVertex3fv(V);
            }
        }
        glEnd();
    }
};

TCaptureForm* CaptureForm = nullptr;

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    try {
        Application->Initialize();
        Application->CreateForm(ClassOf<TCaptureForm>, &CaptureForm);
        Application->Run();
    } catch (Exception& E) {
        Application->ShowException(&E);
        return 1;
    }
    return 0;
}
