// The demo's OpenGL call stream, recorded by apitrace from the running program and read back
// from its text dump: the frames of the constructor, the texture upload, a frame of the free
// rotation call by call against the scene's tables, the calls of the keys and the textures'
// deletion on close.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "DemoHarness.h"

namespace {

using namespace Demo;

using TCalls = std::vector<std::string>;

std::string Format(double V) {
    char Text[32];
    std::snprintf(Text, sizeof Text, "%g", V);
    return Text;
}

// What RysujPodloge issues.
void Floor(TCalls& Out) {
    Out.push_back("glPushMatrix()");
    Out.push_back("glTranslatef(x = -2, y = 0, z = -2)");
    Out.push_back("glNormal3f(nx = 0, ny = 0, nz = 1)");
    for (int I = 0; I < 8; ++I) {
        for (int J = 0; J < 8; ++J) {
            const std::string X0 = Format(0.5 * I), X1 = Format(0.5 * (I + 1)), Z0 = Format(0.5 * J),
                              Z1 = Format(0.5 * (J + 1));
            Out.push_back("glBegin(mode = GL_QUADS)");
            Out.push_back((I + J) % 2 == 0 ? "glColor4f(red = 1, green = 1, blue = 0, alpha = 0.3)"
                                           : "glColor4f(red = 1, green = 0, blue = 0, alpha = 0.3)");
            for (const auto& [X, Z] :
                 {std::pair{X0, Z1}, std::pair{X1, Z1}, std::pair{X1, Z0}, std::pair{X0, Z0}})
                Out.push_back("glVertex3f(x = " + X + ", y = 0, z = " + Z + ")");
            Out.push_back("glEnd()");
        }
    }
    Out.push_back("glPopMatrix()");
}

// What RysujSzescian(0.5) issues with the texture names given: the 24 rows of the cube's table.
void Cube(TCalls& Out, const std::string Names[3]) {
    struct TRow {
        int Normal;  // index into Normals, or -1 when the row does not begin a face
        const char* TexCoord;
        const char* Vertex;
    };
    const char* Normals[6] = {"0, ny = 0, nz = -1", "0, ny = 0, nz = 1", "1, ny = 0, nz = 0",
                              "-1, ny = 0, nz = 0", "0, ny = 1, nz = 0", "0, ny = -1, nz = 0"};
    const TRow Rows[24] = {
        {0, "1, t = 1", "-0.5, y = -0.5, z = -0.5"}, {-1, "1, t = 0", "-0.5, y = 0.5, z = -0.5"},
        {-1, "0, t = 0", "0.5, y = 0.5, z = -0.5"},  {-1, "0, t = 1", "0.5, y = -0.5, z = -0.5"},
        {1, "0, t = 1", "-0.5, y = -0.5, z = 0.5"},  {-1, "1, t = 1", "0.5, y = -0.5, z = 0.5"},
        {-1, "1, t = 0", "0.5, y = 0.5, z = 0.5"},   {-1, "0, t = 0", "-0.5, y = 0.5, z = 0.5"},
        {2, "0, t = 1", "0.5, y = -0.5, z = 0.5"},   {-1, "0, t = 0", "0.5, y = 0.5, z = 0.5"},
        {-1, "1, t = 0", "0.5, y = 0.5, z = -0.5"},  {-1, "1, t = 1", "0.5, y = -0.5, z = -0.5"},
        {3, "1, t = 1", "-0.5, y = -0.5, z = 0.5"},  {-1, "1, t = 0", "-0.5, y = 0.5, z = 0.5"},
        {-1, "0, t = 0", "-0.5, y = 0.5, z = -0.5"}, {-1, "0, t = 1", "-0.5, y = -0.5, z = -0.5"},
        {4, "1, t = 1", "-0.5, y = 0.5, z = 0.5"},   {-1, "1, t = 0", "0.5, y = 0.5, z = 0.5"},
        {-1, "0, t = 0", "0.5, y = 0.5, z = -0.5"},  {-1, "0, t = 1", "-0.5, y = 0.5, z = -0.5"},
        {5, "1, t = 1", "-0.5, y = -0.5, z = 0.5"},  {-1, "1, t = 0", "0.5, y = -0.5, z = 0.5"},
        {-1, "0, t = 0", "0.5, y = -0.5, z = -0.5"}, {-1, "0, t = 1", "-0.5, y = -0.5, z = -0.5"},
    };
    for (int Group = 0; Group < 3; ++Group) {
        Out.push_back("glBindTexture(target = GL_TEXTURE_2D, texture = " + Names[Group] + ")");
        Out.push_back("glBegin(mode = GL_QUADS)");
        for (int R = Group * 8; R < Group * 8 + 8; ++R) {
            if (Rows[R].Normal >= 0)
                Out.push_back(std::string("glNormal3f(nx = ") + Normals[Rows[R].Normal] + ")");
            Out.push_back(std::string("glTexCoord2f(s = ") + Rows[R].TexCoord + ")");
            Out.push_back(std::string("glVertex3f(x = ") + Rows[R].Vertex + ")");
        }
        Out.push_back("glEnd()");
    }
    Out.push_back("glBindTexture(target = GL_TEXTURE_2D, texture = 0)");
}

// What RysujObiekt issues.
void Object(TCalls& Out, const std::string Names[3]) {
    Out.push_back("glMaterialfv(face = GL_FRONT, pname = GL_SPECULAR, params = {1, 1, 1, 1})");
    Out.push_back("glMateriali(face = GL_FRONT, pname = GL_SHININESS, param = 100)");
    Out.push_back("glLightModeli(pname = GL_LIGHT_MODEL_COLOR_CONTROL, param = GL_SEPARATE_SPECULAR_COLOR)");
    Out.push_back("glPushMatrix()");
    Out.push_back("glColor4ub(red = 255, green = 255, blue = 255, alpha = 255)");
    Out.push_back("glTranslatef(x = 0, y = 1, z = 0)");
    Cube(Out, Names);
    Out.push_back("glPopMatrix()");
    Out.push_back("glLightModeli(pname = GL_LIGHT_MODEL_COLOR_CONTROL, param = GL_SINGLE_COLOR)");
    Out.push_back("glMaterialfv(face = GL_FRONT, pname = GL_SPECULAR, params = {0, 0, 0, 1})");
    Out.push_back("glMateriali(face = GL_FRONT, pname = GL_SHININESS, param = 0)");
}

// A whole frame of the demo at rest or turning: the frame pipeline around RysujZOdbiciem's 25
// steps. "*" stands for the angle of a rotation, which the frame's camera decides.
TCalls ExpectedFrame(const std::string Names[3]) {
    TCalls F = {
        "glClearColor(red = 0, green = 0, blue = 0, alpha = 0)",
        "glClear(mask = GL_DEPTH_BUFFER_BIT | GL_COLOR_BUFFER_BIT)",
        "glLoadIdentity()",
        // gluLookAt from (0, 0, 10) to the origin, as GLU issues it
        "glMultMatrixf(m = {1, 0, -0, 0, -0, 1, -0, 0, 0, 0, 1, 0, 0, 0, 0, 1})",
        "glTranslated(x = -0, y = -0, z = -10)",
        "glTranslatef(x = 0, y = 0, z = 0)",
        "glRotatef(angle = *, x = 0, y = 1, z = 0)",
        "glRotatef(angle = *, x = 1, y = 0, z = 0)",
        "glEnable(cap = GL_TEXTURE_2D)",
        "glColorMask(red = GL_FALSE, green = GL_FALSE, blue = GL_FALSE, alpha = GL_FALSE)",
        "glDisable(cap = GL_DEPTH_TEST)",
        "glEnable(cap = GL_STENCIL_TEST)",
        "glClear(mask = GL_STENCIL_BUFFER_BIT)",
        "glStencilFunc(func = GL_ALWAYS, ref = 1, mask = 1)",
        "glStencilOp(fail = GL_KEEP, zfail = GL_KEEP, zpass = GL_REPLACE)",
        "glEnable(cap = GL_CULL_FACE)",
    };
    Floor(F);
    for (const char* Call : {"glDisable(cap = GL_CULL_FACE)", "glEnable(cap = GL_DEPTH_TEST)",
                             "glColorMask(red = GL_TRUE, green = GL_TRUE, blue = GL_TRUE, alpha = GL_TRUE)",
                             "glStencilFunc(func = GL_EQUAL, ref = 1, mask = 1)",
                             "glStencilOp(fail = GL_KEEP, zfail = GL_KEEP, zpass = GL_KEEP)",
                             // GL_CLIP_PLANE0: apitrace names the value by its later alias
                             "glEnable(cap = GL_CLIP_DISTANCE0)",
                             "glClipPlane(plane = GL_CLIP_DISTANCE0, equation = {0, -1, 0, 0})",
                             "glPushMatrix()", "glScalef(x = 1, y = -1, z = 1)"})
        F.push_back(Call);
    Object(F, Names);
    F.push_back("glPopMatrix()");
    F.push_back("glDisable(cap = GL_CLIP_DISTANCE0)");
    F.push_back("glDisable(cap = GL_STENCIL_TEST)");
    Object(F, Names);
    F.push_back("glEnable(cap = GL_BLEND)");
    Floor(F);
    F.push_back("glDisable(cap = GL_BLEND)");
    F.push_back("glDisable(cap = GL_TEXTURE_2D)");
    F.push_back("glFlush()");
    return F;
}

struct TTrace {
    TCalls Calls;                    // every call without its number, in order
    std::vector<std::size_t> Swaps;  // indices of the buffer swaps
};

TTrace ReadDump(const std::string& Path) {
    TTrace T;
    // "NUMBER CALL" lines; read by hand, since a regular expression recurses once a character
    // and a call that lists hundreds of values (a GLX configuration query) is one long line.
    for (const std::string& L : Lines(ReadFile(Path))) {
        const std::size_t Space = L.find(' ');
        if (Space == 0 || Space == std::string::npos || L.find_first_not_of("0123456789") != Space) continue;
        std::string Call = L.substr(Space + 1);
        if (Call.rfind("glXSwapBuffers(", 0) == 0) T.Swaps.push_back(T.Calls.size());
        T.Calls.push_back(Call);
    }
    return T;
}

// Compares a frame's calls with the expected ones; the angles of the two rotations go to Angles.
::testing::AssertionResult SameFrame(const TCalls& Actual, const TCalls& Expected,
                                     std::vector<double>& Angles) {
    static const std::regex Rotation(R"(^glRotatef\(angle = ([-0-9.e+]+), (.*)\)$)");
    for (std::size_t I = 0; I < std::max(Actual.size(), Expected.size()); ++I) {
        const std::string A = I < Actual.size() ? Actual[I] : "(nothing)";
        const std::string E = I < Expected.size() ? Expected[I] : "(nothing)";
        std::smatch M;
        if (E.find("angle = *") != std::string::npos && std::regex_match(A, M, Rotation) &&
            E == "glRotatef(angle = *, " + M[2].str() + ")") {
            Angles.push_back(std::stod(M[1]));
            continue;
        }
        if (A != E)
            return ::testing::AssertionFailure()
                   << "call " << I << " of the frame: " << A << "\n  expected " << E;
    }
    return ::testing::AssertionSuccess();
}

TCalls Slice(const TTrace& T, std::size_t From, std::size_t To) {
    return TCalls(T.Calls.begin() + static_cast<long>(From), T.Calls.begin() + static_cast<long>(To));
}

std::size_t Find(const TCalls& Calls, const std::string& Prefix, std::size_t From = 0) {
    for (std::size_t I = From; I < Calls.size(); ++I)
        if (Calls[I].rfind(Prefix, 0) == 0) return I;
    return Calls.size();
}

TEST(TraceTest, TheCallStreamFollowsTheScenesTables) {
    const std::string Folder = TemporaryFolder();
    const std::string TraceFile = Folder + "/demo.trace", DumpFile = Folder + "/demo.dump";
    {
        TOptions Options;
        Options.Probe = false;
        Options.Wrapper = {"apitrace", "trace", "--output=" + TraceFile};
        TDemo Program(Options);
        ASSERT_NE(Program.WaitMainWindow(std::chrono::seconds(40)), 0u) << Program.Log();
        Sleep(std::chrono::milliseconds(1500));  // frames of the free rotation
        int X = 0, Y = 0, W = 0, H = 0;
        Program.ClientGeometry(X, Y, W, H);
        Program.Click(W / 2, H - 20);
        Sleep(std::chrono::milliseconds(300));
        Program.Focus();
        for (const unsigned long Key : {XK_a, XK_b, XK_3, XK_t}) {
            Program.Key(Key);
            Sleep(std::chrono::milliseconds(150));
        }
        Program.Key(XK_Escape);
        ASSERT_EQ(Program.WaitExit(std::chrono::seconds(30)), 0) << Program.Log();
    }
    ASSERT_EQ(std::system(("apitrace dump --color=never '" + TraceFile + "' > '" + DumpFile + "'").c_str()),
              0);
    const TTrace T = ReadDump(DumpFile);
    ASSERT_GT(T.Swaps.size(), 20u);

    // The constructor: three frames before the textures exist (the setters of KolorTla, Mgla
    // and the ambient light), drawn with texture name 0 on every face; the window is not shown
    // yet, so they end in the flush and are not presented.
    const std::size_t Gen = Find(T.Calls, "glGenTextures(");
    ASSERT_LT(Gen, T.Calls.size());
    ASSERT_EQ(T.Calls[Gen], "glGenTextures(n = 3, textures = {1, 2, 3})");
    std::vector<std::size_t> Flushes;
    for (std::size_t I = 0; I < Gen; ++I)
        if (T.Calls[I] == "glFlush()") Flushes.push_back(I);
    EXPECT_GE(Flushes.size(), 3u);
    const std::string Zero[3] = {"0", "0", "0"};
    std::vector<double> Angles;
    ASSERT_FALSE(Flushes.empty());
    std::size_t LastStart = 0;
    for (std::size_t I = 0; I < Flushes.back(); ++I)
        if (T.Calls[I].rfind("glClearColor(", 0) == 0) LastStart = I;
    // Before the window is shown the platform's buffer swap flushes once more.
    const std::size_t LastEnd = Find(T.Calls, "glFlush()", LastStart);
    EXPECT_TRUE(SameFrame(Slice(T, LastStart, LastEnd + 1), ExpectedFrame(Zero), Angles));
    // The ambient light of 0.5 gives the two lights again, in their order.
    const std::size_t Ambient =
        Find(T.Calls, "glLightModelfv(pname = GL_LIGHT_MODEL_AMBIENT, params = {0.5, 0.5, 0.5, 1})");
    ASSERT_LT(Ambient, Gen);
    const TCalls Lights = {
        "glLightfv(light = GL_LIGHT1, pname = GL_DIFFUSE, params = {0.5, 0.5, 0.5, 1})",
        "glEnable(cap = GL_LIGHT1)",
        "glLightfv(light = GL_LIGHT4, pname = GL_POSITION, params = {0, -10, 10, 1})",
        "glLightfv(light = GL_LIGHT4, pname = GL_DIFFUSE, params = {0.3, 0.3, 0.3, 1})",
        "glLightfv(light = GL_LIGHT4, pname = GL_SPECULAR, params = {1, 1, 1, 1})",
        "glLightf(light = GL_LIGHT4, pname = GL_SPOT_CUTOFF, param = 60)",
        "glEnable(cap = GL_LIGHT4)",
    };
    EXPECT_EQ(Slice(T, Ambient + 1, Ambient + 1 + Lights.size()), Lights);

    // The upload: for each name its binding, the two filters and the mipmaps from 256 x 256,
    // three components from RGBA bytes.
    std::size_t At = Gen;
    for (const char* Name : {"1", "2", "3"}) {
        SCOPED_TRACE(std::string("texture ") + Name);
        At = Find(T.Calls, "glBindTexture(", At + 1);
        ASSERT_LT(At + 2, T.Calls.size());
        EXPECT_EQ(T.Calls[At], std::string("glBindTexture(target = GL_TEXTURE_2D, texture = ") + Name + ")");
        EXPECT_EQ(
            T.Calls[At + 1],
            "glTexParameteri(target = GL_TEXTURE_2D, pname = GL_TEXTURE_MAG_FILTER, param = GL_LINEAR)");
        EXPECT_EQ(
            T.Calls[At + 2],
            "glTexParameteri(target = GL_TEXTURE_2D, pname = GL_TEXTURE_MIN_FILTER, param = GL_LINEAR)");
        const std::size_t Level0 = Find(T.Calls, "glTexImage2D(target = GL_TEXTURE_2D, level = 0,", At);
        ASSERT_LT(Level0, T.Calls.size());
        EXPECT_EQ(T.Calls[Level0].rfind(
                      "glTexImage2D(target = GL_TEXTURE_2D, level = 0, internalformat = 3, width = 256, "
                      "height = 256, border = 0, format = GL_RGBA, type = GL_UNSIGNED_BYTE, pixels = blob(",
                      0),
                  0u)
            << T.Calls[Level0];
        EXPECT_LT(Level0, Find(T.Calls, "glXSwapBuffers(", Gen)) << "before the next frame";
    }

    // Frames of the free rotation: every one exactly as the tables say, turning by one degree
    // and a tenth of one per frame.
    const std::string Names[3] = {"1", "2", "3"};
    std::size_t Checked = 0;
    std::vector<double> Phi, Theta;
    for (std::size_t K = 1; K + 1 < T.Swaps.size() && Checked < 10; ++K) {
        if (T.Swaps[K] < Gen + 40 || K < T.Swaps.size() / 3) continue;
        std::vector<double> A;
        const std::size_t Start = T.Swaps[K] + 1;
        const std::size_t End = T.Swaps[K + 1];
        ASSERT_TRUE(SameFrame(Slice(T, Start, End), ExpectedFrame(Names), A)) << "frame " << K;
        ASSERT_EQ(A.size(), 2u);
        Phi.push_back(A[0]);
        Theta.push_back(A[1]);
        ++Checked;
    }
    ASSERT_EQ(Checked, 10u);
    for (std::size_t I = 1; I < Phi.size(); ++I) {
        EXPECT_NEAR(Phi[I] - Phi[I - 1], 1.0, 1e-3);
        EXPECT_NEAR(Theta[I] - Theta[I - 1], 0.1, 1e-3);
    }

    // The keys after the click (apitrace leaves the enable-state queries out of its record): A
    // switches the three smoothings on, B blending for its frame, 3 light 3, T texturing off
    // for the frames that follow; each renders its frame at once.
    const std::size_t SmoothAt = Find(T.Calls, "glEnable(cap = GL_POINT_SMOOTH)");
    ASSERT_LT(SmoothAt, T.Calls.size());
    const TCalls KeyA = {"glEnable(cap = GL_POINT_SMOOTH)", "glEnable(cap = GL_LINE_SMOOTH)",
                         "glEnable(cap = GL_POLYGON_SMOOTH)",
                         "glClearColor(red = 0, green = 0, blue = 0, alpha = 0)"};
    EXPECT_EQ(Slice(T, SmoothAt, SmoothAt + KeyA.size()), KeyA);
    // Every frame ends with blending off, so B finds it off and switches it on.
    const std::size_t Frame = Find(T.Calls, "glXSwapBuffers(", SmoothAt);
    ASSERT_LT(Frame + 3, T.Calls.size());
    EXPECT_EQ(T.Calls[Frame + 1], "glEnable(cap = GL_BLEND)");
    EXPECT_EQ(T.Calls[Frame + 2], "glClearColor(red = 0, green = 0, blue = 0, alpha = 0)");
    const std::size_t LightAt = Find(T.Calls, "glXSwapBuffers(", Frame + 1);
    ASSERT_LT(LightAt + 2, T.Calls.size());
    EXPECT_EQ(T.Calls[LightAt + 1], "glEnable(cap = GL_LIGHT3)");
    EXPECT_EQ(T.Calls[LightAt + 2], "glClearColor(red = 0, green = 0, blue = 0, alpha = 0)");
    // After T its frame has no glEnable(GL_TEXTURE_2D) between its rotations and the scene.
    const std::size_t LightFrame = Find(T.Calls, "glXSwapBuffers(", LightAt + 1);
    const std::size_t TFrame = Find(T.Calls, "glXSwapBuffers(", LightFrame + 1);
    ASSERT_LT(TFrame, T.Calls.size());
    const TCalls Untextured = Slice(T, LightFrame + 1, TFrame);
    std::vector<double> Ignored;
    TCalls Expected = ExpectedFrame(Names);
    Expected.erase(std::find(Expected.begin(), Expected.end(), "glEnable(cap = GL_TEXTURE_2D)"));
    EXPECT_TRUE(SameFrame(Untextured, Expected, Ignored));

    // Closing: the textures are deleted after the last frame.
    const std::size_t Delete = Find(T.Calls, "glDeleteTextures(");
    ASSERT_LT(Delete, T.Calls.size());
    EXPECT_EQ(T.Calls[Delete], "glDeleteTextures(n = 3, textures = {1, 2, 3})");
    EXPECT_GT(Delete, T.Swaps.back());

    if (!HasFailure()) {
        EXPECT_EQ(std::system(("rm -rf '" + Folder + "'").c_str()), 0);
    } else {
        std::printf("trace and dump kept in %s\n", Folder.c_str());
    }
}

}  // namespace
