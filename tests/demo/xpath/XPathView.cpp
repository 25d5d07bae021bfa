// kadrant_xpath_view: a program on TKadrant as its users write one, for the X path's tests. It
// turns on its own (free rotation, no damping) and Esc ends it. Its command line chooses how it
// runs:
//   loop   it draws frame after frame itself and calls Application->ProcessMessages() between
//          them, never returning to the loop of Application->Run (a long computation's loop)
//   keep   its form stays when its window is closed or destroyed: only Esc ends it; its client
//          area is 1400 x 1000 and its frames are heavy (forty quads blended over it), so that
//          drawing them is seen in the CPU time
#include <GL/gl.h>

#include <chrono>
#include <string>

#include "Kadrant.h"

class TXPathView : public TKadrant {
public:
    explicit TXPathView(TComponent* Owner) : TKadrant(Owner) {
        Inicjuj();
        UruchomSwobodneObroty(10.0f, 1.0f, 0.0f);
    }
    static const TPublished& Published();

    void FormKeyDown(TObject*, WORD& Key, TShiftState) {
        if (Key != VK_ESCAPE) return;
        Ending = true;
        Application->Terminate();
    }
    void Frame() { Rysuj(); }

    bool Keep = false;
    int Quads = 1;
    bool Ending = false;

    void WndProc(TMessage& Message) override {
        if (Message.Msg == WM_CLOSE && Keep && !Ending) return;
        TKadrant::WndProc(Message);
    }

protected:
    void RysujScene() override {
        if (Quads > 1) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        glBegin(GL_QUADS);
        for (int I = 0; I < Quads; ++I) {
            glColor4f(0.9f, 0.3f, 0.1f, 0.5f);
            glVertex3f(-20, -20, 0);
            glVertex3f(20, -20, 0);
            glColor4f(0.1f, 0.8f, 0.3f, 0.5f);
            glVertex3f(20, 20, 0);
            glVertex3f(-20, 20, 0);
        }
        glEnd();
        glDisable(GL_BLEND);
    }
};

const TPublished& TXPathView::Published() {
    static const TPublished Table("TXPathView", &TKadrant::Published(),
                                  {PublishedMethod<&TXPathView::FormKeyDown>("FormKeyDown")});
    return Table;
}

TXPathView* XPathView = nullptr;

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR CmdLine, int) {
    const std::string Mode = CmdLine ? CmdLine : "";
    Application->Initialize();
    Application->CreateForm(ClassOf<TXPathView>, &XPathView);
    if (Mode == "keep") {
        XPathView->Keep = true;
        XPathView->Quads = 40;
        XPathView->ClientWidth = 1400;
        XPathView->ClientHeight = 1000;
    }
    if (Mode != "loop") {
        Application->Run();
        return 0;
    }
    XPathView->Show();
    const auto End = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!Application->Terminated() && std::chrono::steady_clock::now() < End) {
        XPathView->Frame();
        Application->ProcessMessages();
    }
    return 0;
}
