// Unit Unit1: the demo's main form. A white, shiny, textured cube floats over a translucent
// red-and-yellow checkered floor that mirrors it, lit by a diffuse light and a spotlight; it
// starts spinning at once, and keys switch lights, blending, antialiasing, fog, the room box
// and texturing.
#pragma once

#include <GL/gl.h>

#include "Kadrant.h"
#include "platform/Classes.h"
#include "platform/Forms.h"

class TForm1 : public TKadrant {
public:
    // The texture names: [0] for the two faces normal to z, [1] for those normal to x, [2] for
    // those normal to y. Zero until the constructor generates them, so the hooks that the set-up
    // runs before that draw an untextured cube.
    GLuint Tekstury[3] = {};

    // Overrides, in the slot order of the class.
    ~TForm1() override;
    explicit TForm1(TComponent* Owner);

    static const TPublished& Published();

    // Published: the form file binds them as OnKeyDown and OnClose.
    void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void FormClose(TObject* Sender, TCloseAction& Action);

protected:
    void RysujScene() override;
    void PokazPomoc() override;
    void UstawSwiatla() override;

private:
    void RysujZOdbiciem();
    void RysujPodloge();
    void RysujObiekt();
    void RysujSzescian(float PolowaBoku);
    void UstawSwiatlo1();
    void UstawSwiatlo4();
};

extern TForm1* Form1;
