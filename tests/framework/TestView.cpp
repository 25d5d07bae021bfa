/*
 * Implements views that record what the base class does to them, and the helpers that drive and
 * read them. The overridden hooks note their call and the OpenGL state they find, then draw or
 * pass on to the base. The constructors differ in what they do around Inicjuj, so tests can tell
 * work done during construction from work done later.
 */
#include "TestView.h"

TTestView::TTestView(TComponent* Owner) : TKadrant(Owner) {
    Inicjuj();
    // Set only after Inicjuj, so light calls made inside it are recorded with false. In a
    // TDerivedView it is already true when the derived constructor calls Inicjuj.
    AfterConstructor = true;
}

TTestView::TTestView(TComponent* Owner, int Dummy) : TKadrant(Owner, Dummy) {}

const TPublished& TTestView::Published() {
    static const TPublished Table("TTestView", &TKadrant::Published(), {});
    return Table;
}

void TTestView::Rysuj() {
    ++FrameCount;
    if (!NoFrames) TKadrant::Rysuj();
}

void TTestView::RysujScene() {
    ++SceneCount;
    TexturingInScene = glIsEnabled(GL_TEXTURE_2D) != GL_FALSE;
    ContextInScene = wglGetCurrentContext();
    glGetIntegerv(GL_MATRIX_MODE, &MatrixModeInScene);
    // The state above is recorded first, so tests get it without asking for the quads.
    if (!DrawQuads) return;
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
    ++HelpCount;
    if (!OwnHelp) TKadrant::PokazPomoc();
}

void TTestView::UstawSwiatla() {
    // glGetString returns null when no context is current, which makes it a probe for one.
    LightCalls.push_back({AfterConstructor, glGetString(GL_VERSION) != nullptr});
    const GLfloat Position[4] = {0, 0, 0, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, Position);
}

TDerivedView::TDerivedView(TComponent* Owner) : TTestView(Owner) {
    Inicjuj();
}

const TPublished& TDerivedView::Published() {
    static const TPublished Table("TDerivedView", &TTestView::Published(), {});
    return Table;
}

void TDerivedView::UstawSwiatla() {
    ++DerivedLightCount;
    TTestView::UstawSwiatla();
}

const TPublished& TForgetfulView::Published() {
    static const TPublished Table("TForgetfulView", &TKadrant::Published(), {});
    return Table;
}

// Shared by all TEarlyView objects and not reset by the constructor, so settings last until a test
// changes them.
TEarlyView::TBefore TEarlyView::Before;

TEarlyView::TEarlyView(TComponent* Owner) : TKadrant(Owner) {
    if (Before.Texture) {
        const std::uint32_t Pixels[4] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF};
        glGenTextures(1, &Texture);
        glBindTexture(GL_TEXTURE_2D, Texture);
        // The default minifying filter uses mipmaps, so the texture would be incomplete with the
        // base level alone.
        gluBuild2DMipmaps(GL_TEXTURE_2D, 3, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, Pixels);
    }
    if (Before.Background) KolorTla = 255;
    if (Before.Fog) Mgla = true;
    if (Before.Plain) Before.Plain(*this);
    // Taken after the assignments and before Inicjuj: a setter that drew the scene too early
    // leaves a count above 0 here.
    SceneCountBeforeInicjuj = SceneCount;
    Inicjuj();
}

const TPublished& TEarlyView::Published() {
    static const TPublished Table("TEarlyView", &TKadrant::Published(), {});
    return Table;
}

const TPublished& TBadValueView::Published() {
    static const TPublished Table("TBadValueView", &TKadrant::Published(), {});
    return Table;
}

void Send(TForm& Form, UINT Msg, WPARAM WParam, LPARAM LParam) {
    TMessage Message{Msg, WParam, LParam, 0};
    Form.WndProc(Message);
}

// Reads from whichever context is current, so the caller must first make the form's own context
// current.
TFrame ReadFrame(TForm& Form) {
    TFrame Frame;
    Frame.Width = Form.ClientWidth;
    Frame.Height = Form.ClientHeight;
    std::vector<std::uint8_t> Rows(static_cast<std::size_t>(Frame.Width) *
                                   static_cast<std::size_t>(Frame.Height) * 3);
    glFinish();
    // The swap copies the back buffer out and leaves it as it was, so it still holds the
    // frame just presented.
    glReadBuffer(GL_BACK);
    // Rows holds no padding. With the default alignment of 4, a row 5 pixels wide would take 16
    // bytes instead of 15 and the read would overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, Frame.Width, Frame.Height, GL_RGB, GL_UNSIGNED_BYTE, Rows.data());
    // OpenGL's row 0 is the bottom one.
    const std::size_t RowBytes = static_cast<std::size_t>(Frame.Width) * 3;
    Frame.Data.resize(Rows.size());
    for (int Y = 0; Y < Frame.Height; ++Y)
        std::copy_n(
            Rows.begin() + static_cast<std::ptrdiff_t>(RowBytes * static_cast<std::size_t>(Y)), RowBytes,
            Frame.Data.begin() +
                static_cast<std::ptrdiff_t>(RowBytes * static_cast<std::size_t>(Frame.Height - 1 - Y)));
    return Frame;
}
