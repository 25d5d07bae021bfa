// What a test harness reaches through the environment of a program it starts, and the one
// line a program says when there is no display. Each case runs this executable again as a
// child with the environment given; the child's part is the disabled Child test below.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "ProbeForm.h"
#include "platform/Dialogs.h"
#include "platform/PlatformTesting.h"

namespace {

struct TChild {
    int Status = -1;
    std::string Output;  // stdout and stderr
};

TChild RunChild(const std::string& Environment) {
    const std::string Command =
        "env " + Environment + " KADRANT_GUI_CHILD=1 /proc/" + std::to_string(getpid()) +
        "/exe --gtest_also_run_disabled_tests --gtest_filter=Environment.DISABLED_Child 2>&1";
    TChild Result;
    FILE* Pipe = popen(Command.c_str(), "r");
    if (!Pipe) return Result;
    char Buffer[512];
    while (std::fgets(Buffer, sizeof Buffer, Pipe)) Result.Output += Buffer;
    const int Status = pclose(Pipe);
    Result.Status = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    return Result;
}

// In the child: the set-up calls of a view form, each result printed, and a box.
TEST(Environment, DISABLED_Child) {
    ASSERT_NE(std::getenv("KADRANT_GUI_CHILD"), nullptr);
    TProbeForm* Form = CreateProbe("Child");
    const HDC DC = GetDC(Form->Handle);
    const PIXELFORMATDESCRIPTOR P = ViewRequest();
    const int Format = ChoosePixelFormat(DC, &P);
    std::printf("ChoosePixelFormat %d\n", Format);
    std::printf("SetPixelFormat %d\n", SetPixelFormat(DC, 1, &P));
    const HGLRC RC = wglCreateContext(DC);
    std::printf("wglCreateContext %s\n", RC ? "context" : "null");
    std::printf("wglMakeCurrent %d\n", wglMakeCurrent(DC, RC));
    std::printf("wglMakeCurrent again %d\n", wglMakeCurrent(DC, RC));
    ShowMessage("Box text");
    std::printf("box answered\n");
    std::fflush(stdout);
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(RC);
    delete Form;
}

TEST(Environment, WithoutADisplayTheProgramSaysSoInOneLineAndExitsWith1) {
    const TChild Child = RunChild("-u WAYLAND_DISPLAY DISPLAY=:97 QT_QPA_PLATFORM=xcb");
    EXPECT_EQ(Child.Status, 1);
    EXPECT_NE(Child.Output.find("kadrant: cannot open display :97\n"), std::string::npos) << Child.Output;
    EXPECT_EQ(Child.Output.find("qt.qpa"), std::string::npos) << Child.Output;
    const TChild Unset = RunChild("-u WAYLAND_DISPLAY -u DISPLAY QT_QPA_PLATFORM=xcb");
    EXPECT_EQ(Unset.Status, 1);
    EXPECT_NE(Unset.Output.find("kadrant: no display (DISPLAY is not set)\n"), std::string::npos)
        << Unset.Output;
}

TEST(Environment, TheFailureListMakesEachNamedCallFail) {
    const TChild None = RunChild("KADRANT_TEST_BOX_AUTO=1");
    EXPECT_EQ(None.Status, 0) << None.Output;
    EXPECT_NE(None.Output.find("ChoosePixelFormat 1\n"), std::string::npos) << None.Output;
    EXPECT_NE(None.Output.find("wglCreateContext context\n"), std::string::npos) << None.Output;
    EXPECT_NE(None.Output.find("wglMakeCurrent 1\n"), std::string::npos) << None.Output;

    const TChild All = RunChild("KADRANT_TEST_BOX_AUTO=1 KADRANT_TEST_FAIL=ChoosePixelFormat,wglMakeCurrent");
    EXPECT_EQ(All.Status, 0) << All.Output;
    EXPECT_NE(All.Output.find("ChoosePixelFormat 0\n"), std::string::npos) << All.Output;
    EXPECT_NE(All.Output.find("wglCreateContext context\n"), std::string::npos) << All.Output;
    // Only the first wglMakeCurrent of a context fails.
    EXPECT_NE(All.Output.find("wglMakeCurrent 0\nwglMakeCurrent again 1\n"), std::string::npos) << All.Output;

    const TChild Create = RunChild("KADRANT_TEST_BOX_AUTO=1 KADRANT_TEST_FAIL=wglCreateContext");
    EXPECT_NE(Create.Output.find("wglCreateContext null\n"), std::string::npos) << Create.Output;
}

TEST(Environment, AutomaticBoxesAreLoggedAndAnsweredWithoutShowing) {
    // Named by this process, so that runs side by side (two builds' suites) keep apart.
    const std::string Log = ::testing::TempDir() + "child-boxes-" + std::to_string(getpid()) + ".log";
    std::remove(Log.c_str());
    const TChild Child = RunChild("KADRANT_TEST_BOX_AUTO=1 KADRANT_TEST_BOX_LOG=" + Log);
    EXPECT_EQ(Child.Status, 0) << Child.Output;
    EXPECT_NE(Child.Output.find("box answered\n"), std::string::npos) << Child.Output;
    std::ifstream File(Log);
    std::stringstream Text;
    Text << File.rdbuf();
    EXPECT_EQ(Text.str(), "kadrant\t0\tBox text\n");
    std::remove(Log.c_str());
}

}  // namespace
