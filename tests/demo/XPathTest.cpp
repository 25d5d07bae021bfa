// The X path's table of cases: what the pointer, the windows and the connection do when things
// go wrong, each case run twice, with the same expected outcome: on the backend's own X
// connection, and on Qt's own pointer (the fallback for a window whose presses another client
// holds, forced for real by the preloaded path shim). The programs are the built demo and a
// program on TKadrant as a user writes one (xpath/XPathView.cpp), driven by real input (XTest)
// and read back through the camera probe and the X server. The cases that need a window manager
// (their names start with Wm) run in a test of their own, under openbox.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "DemoHarness.h"

namespace {

using namespace Demo;
using namespace std::chrono_literals;

enum class TPath { Own, Qt };

// CPU time (user and system) and resident memory of a process, from /proc.
struct TUsage {
    double CpuSeconds = 0;
    long ResidentKb = 0;
};

TUsage UsageOf(pid_t Pid) {
    TUsage U;
    std::ifstream Stat("/proc/" + std::to_string(Pid) + "/stat");
    std::string Text((std::istreambuf_iterator<char>(Stat)), std::istreambuf_iterator<char>());
    const auto Close = Text.rfind(')');
    if (Close != std::string::npos) {
        std::istringstream Fields(Text.substr(Close + 2));
        std::string Field;
        unsigned long long Utime = 0, Stime = 0;
        for (int I = 3; I <= 15 && Fields >> Field; ++I) {
            if (I == 14) Utime = std::stoull(Field);
            if (I == 15) Stime = std::stoull(Field);
        }
        U.CpuSeconds = static_cast<double>(Utime + Stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    std::ifstream StatusFile("/proc/" + std::to_string(Pid) + "/status");
    std::string Line;
    while (std::getline(StatusFile, Line))
        if (Line.rfind("VmRSS:", 0) == 0) U.ResidentKb = std::strtol(Line.c_str() + 6, nullptr, 10);
    return U;
}

// An X server of the test's own (for the case that kills it), on a display it picks itself.
class TOwnServer {
public:
    TOwnServer() {
        int Pipe[2];
        if (pipe(Pipe) != 0) return;
        FPid = fork();
        if (FPid == 0) {
            close(Pipe[0]);
            const std::string Fd = std::to_string(Pipe[1]);
            const int Null = ::open("/dev/null", O_WRONLY);
            if (Null >= 0) {
                dup2(Null, 1);
                dup2(Null, 2);
            }
            execlp("Xvfb", "Xvfb", "-displayfd", Fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
                   "tcp", "-noreset", "+extension", "GLX", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(Pipe[1]);
        std::string Number;
        char C = 0;
        while (read(Pipe[0], &C, 1) == 1 && C != '\n') Number += C;
        close(Pipe[0]);
        if (!Number.empty()) FDisplay = ":" + Number;
    }
    ~TOwnServer() { Kill(); }
    const std::string& Display() const { return FDisplay; }
    void Kill() {
        if (FPid <= 0) return;
        kill(FPid, SIGKILL);
        waitpid(FPid, nullptr, 0);
        FPid = -1;
    }

private:
    pid_t FPid = -1;
    std::string FDisplay;
};

// The demo's options with these assignments in its environment.
TOptions With(std::vector<std::string> Environment) {
    TOptions Options;
    Options.Environment = std::move(Environment);
    return Options;
}

class XPath;
struct TCase {
    const char* Name;
    void (*Run)(XPath&);
};

class XPath : public ::testing::TestWithParam<std::tuple<TCase, TPath>> {
public:
    TPath Path() const { return std::get<1>(GetParam()); }

    // Starts the program (the demo unless Options name another) on the path of this run, with
    // its window up and its first frames presented.
    void Start(TOptions Options = {}, bool FindWindow = true) {
        // Before the probe, which the harness puts first.
        setenv("LD_PRELOAD", Environment("KADRANT_PATH_SHIM").c_str(), 1);
        if (Path() == TPath::Qt) Options.Environment.push_back("KADRANT_TEST_QT_POINTER=1");
        Program = std::make_unique<TDemo>(Options);
        unsetenv("LD_PRELOAD");
        if (FindWindow) {
            ASSERT_NE(Program->WaitMainWindow(), 0u) << Program->Log();
        }
        ASSERT_TRUE(Program->WaitFrames(3, 30s)) << Program->Log();
        Started = true;
    }
    void StartView(const std::string& Mode, std::vector<std::string> Environment = {}) {
        TOptions Options;
        Options.Program = Demo::Environment("KADRANT_XPATH_VIEW");
        if (!Mode.empty()) Options.Arguments = {Mode};
        Options.Environment = std::move(Environment);
        Start(Options);
    }
    Window Main() { return Program->WaitMainWindow(); }

    TCamera Redraw() {
        const unsigned long long Before = Program->Camera().Frames;
        const TCamera After = Demo::Redraw(*Program);
        EXPECT_GT(After.Frames, Before) << "no frame after a key";
        return After;
    }

    // Ends the program with Esc; true when it ended with 0 within the time.
    bool EndsWithEscape(std::chrono::milliseconds Timeout = 20s) {
        Program->Focus();
        Program->Key(XK_Escape);
        return Program->WaitExit(Timeout) == 0;
    }

    // Whether the process is idle over a few seconds: under a tenth of a core, and its resident
    // memory grows by less than 20 MB.
    void ExpectIdle(const char* What) {
        const TUsage Before = UsageOf(Program->Pid());
        Sleep(4s);
        const TUsage After = UsageOf(Program->Pid());
        ASSERT_TRUE(Program->Running()) << What << ": the program ended\n" << Program->Log();
        EXPECT_LT(After.CpuSeconds - Before.CpuSeconds, 0.4) << What << ": CPU seconds in 4 s";
        EXPECT_LT(After.ResidentKb - Before.ResidentKb, 20 * 1024) << What << ": kB of resident memory more";
    }

protected:
    void SetUp() override { XClient::TConnection::IgnoreErrors(); }
    void TearDown() override {
        if (!Program) return;
        const std::string Log = Program->Log();
        // The run was on the path it was meant for.
        const bool Refused = Log.find("left to Qt") != std::string::npos;
        if (Started) {
            EXPECT_EQ(Refused, Path() == TPath::Qt) << "the pointer's path\n" << Log;
        }
        if (!Ended && Program->Running()) {
            EXPECT_TRUE(EndsWithEscape()) << "Esc at the end\n" << Program->Log();
        }
    }

public:
    std::unique_ptr<TDemo> Program;
    bool Started = false;
    // The case has ended the program itself (or leaves it to be killed).
    bool Ended = false;
};

// Stops the free rotation, presses the left button at (300, 200) and moves right in Steps steps
// of 10 pixels, Pause apart; returns the camera at rest before the press.
TCamera StopAndDragRight(XPath& T, int Steps, std::chrono::milliseconds Pause) {
    TDemo& P = *T.Program;
    const TCamera Start = Stop(P);
    P.MoveTo(300, 200);
    Sleep(50ms);
    P.Press(1);
    for (int I = 1; I <= Steps; ++I) {
        P.MoveTo(300 + 10 * I, 200);
        Sleep(Pause);
    }
    return Start;
}

// Left drag in progress, then the window goes away (Away) and comes back (Back) while the
// button is let go elsewhere; a move with no button held then turns nothing.
void DragThenAway(XPath& T, const std::string& Away, const std::string& Back) {
    T.Start();
    if (T.HasFatalFailure()) return;
    TDemo& P = *T.Program;
    const TCamera Start = StopAndDragRight(T, 10, 10ms);
    const TCamera During = P.WaitQuiet();
    ASSERT_NEAR(During.Phi - Start.Phi, 20, 1e-3) << "the drag turns";
    // Found once: an unmapped window is not looked for.
    const Window Main = T.Main();
    const std::string Id = std::to_string(Main);
    ASSERT_EQ(std::system((Away + " " + Id).c_str()), 0) << Away;
    ASSERT_TRUE(WaitFor([&] { return !P.X().Viewable(Main); }, 10s)) << "the window stays on screen";
    Sleep(300ms);
    P.Release(1);
    Sleep(300ms);
    ASSERT_EQ(std::system((Back + " " + Id).c_str()), 0) << Back;
    ASSERT_TRUE(WaitFor([&] { return P.X().Viewable(Main); }, 10s)) << "the window does not come back";
    const TCamera Back1 = P.WaitQuiet(600ms);
    for (int I = 1; I <= 10; ++I) {
        P.MoveTo(200 + 15 * I, 150 + 10 * I);
        Sleep(30ms);
    }
    const TCamera Hover = P.WaitQuiet(600ms);
    EXPECT_EQ(Hover.Phi, Back1.Phi) << "a move with no button held turned the scene";
    EXPECT_EQ(Hover.Theta, Back1.Theta);
}

void WmUnmapMidDrag(XPath& T) {
    DragThenAway(T, "xdotool windowunmap", "xdotool windowmap");
}
void WmDesktopSwitchMidDrag(XPath& T) {
    // The id is passed to a shell comment: set_desktop takes none.
    DragThenAway(T, "xdotool set_desktop 1 #", "xdotool set_desktop 0 #");
}
void WmMinimiseMidDrag(XPath& T) {
    DragThenAway(T, "xdotool windowminimize", "xdotool windowactivate");
}

// Esc during a drag whose frames are slower than the pointer: the key is not held back until the
// pointer stops.
void EscDuringSlowDrag(XPath& T) {
    T.Start(With({"KADRANT_TEST_SWAP_DELAY_MS=60"}));
    if (T.HasFatalFailure()) return;
    TDemo& P = *T.Program;
    Stop(P);
    P.Focus();
    P.MoveTo(400, 250);
    Sleep(100ms);
    P.Press(1);
    int Cx = 0, Cy = 0, W = 0, H = 0;
    P.ClientGeometry(Cx, Cy, W, H);
    std::atomic<bool> Moving{true};
    // A pointer event every 3 ms for up to 15 s, from a connection of its own.
    std::thread Mover([&] {
        XClient::TConnection X;
        for (int I = 0; Moving && I < 5000; ++I) {
            X.MovePointer(Cx + 400 + static_cast<int>(100 * std::sin(I / 20.0)), Cy + 250 + (I % 2));
            Sleep(3ms);
        }
    });
    Sleep(500ms);
    const auto Esc = std::chrono::steady_clock::now();
    P.Key(XK_Escape);
    const int Code = P.WaitExit(14s);
    const auto Took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - Esc);
    Moving = false;
    Mover.join();
    P.Release(1);
    T.Ended = true;
    EXPECT_EQ(Code, 0) << P.Log();
    EXPECT_LT(Took.count(), 5000) << "ms from Esc to the end, with the pointer moving";
}

// The X server killed under the spinning demo: a line that says so and exit status 1, no crash.
void ServerKilled(XPath& T) {
    TOwnServer Server;
    ASSERT_FALSE(Server.Display().empty()) << "Xvfb did not start";
    T.Start(With({"DISPLAY=" + Server.Display()}), false);
    if (T.HasFatalFailure()) return;
    Sleep(300ms);
    Server.Kill();
    const int Code = T.Program->WaitExit(30s);
    T.Ended = true;
    const std::string Log = T.Program->Log();
    EXPECT_EQ(Code, 1) << "exit status (-1: a signal or still running)\n" << Log;
    EXPECT_NE(Log.find("the connection to the X server " + Server.Display() + " was lost"), std::string::npos)
        << Log;
}

// Another client destroys the spinning demo's window: the demo draws no more and idles, its
// memory flat (the path shim counts the frames drawn into the window that went away).
void DestroyedWhileSpinning(XPath& T) {
    T.Start(With({"KADRANT_TEST_CHECK_DRAWABLE=1"}));
    if (T.HasFatalFailure()) return;
    XDestroyWindow(T.Program->Dpy(), T.Main());
    XSync(T.Program->Dpy(), False);
    Sleep(500ms);
    T.ExpectIdle("the demo after its window was destroyed");
    EXPECT_EQ(T.Program->Log().find("frame 10 drawn into a window that has gone"), std::string::npos)
        << T.Program->Log();
    T.Ended = true;
}

// The same for a program whose frames are heavy and whose form refuses to close: it idles too.
void DestroyedKeptFormIdles(XPath& T) {
    T.StartView("keep", {"KADRANT_TEST_CHECK_DRAWABLE=1"});
    if (T.HasFatalFailure()) return;
    const TUsage Before = UsageOf(T.Program->Pid());
    Sleep(2s);
    const TUsage Spinning = UsageOf(T.Program->Pid());
    // The measure can tell: the spinning view keeps the machine busy.
    ASSERT_GT(Spinning.CpuSeconds - Before.CpuSeconds, 0.4) << "CPU seconds of 2 s of spinning";
    XDestroyWindow(T.Program->Dpy(), T.Main());
    XSync(T.Program->Dpy(), False);
    Sleep(500ms);
    T.ExpectIdle("the kept form after its window was destroyed");
    EXPECT_EQ(T.Program->Log().find("frame 10 drawn into a window that has gone"), std::string::npos)
        << T.Program->Log();
    T.Ended = true;
}

// No window manager: a click in the view gives it the keyboard, and Esc then ends the program.
void ClickWithoutWmThenEsc(XPath& T) {
    T.Start();
    if (T.HasFatalFailure()) return;
    TDemo& P = *T.Program;
    XSetInputFocus(P.Dpy(), None, RevertToNone, CurrentTime);
    XSync(P.Dpy(), False);
    Sleep(300ms);
    P.Click(400, 250);
    Sleep(300ms);
    P.Key(XK_Escape);
    EXPECT_EQ(P.WaitExit(10s), 0) << "Esc after a click did not end the demo\n" << P.Log();
    T.Ended = true;
}

// A drag's last move goes nowhere and the release follows: the flick of the move before it starts
// free rotation.
void ZeroMoveThenRelease(XPath& T) {
    T.Start();
    if (T.HasFatalFailure()) return;
    TDemo& P = *T.Program;
    StopAndDragRight(T, 5, 30ms);
    P.MoveTo(350, 200);
    Sleep(100ms);
    P.Release(1);
    const TCamera Released = P.Camera();
    EXPECT_TRUE(P.WaitFrames(Released.Frames + 20, 5s)) << "no free rotation after the release";
    Stop(P);
}

// With QT_XCB_NO_XI2=1 (Qt reads core events alone) a drag still turns the scene.
void NoXi2Fallback(XPath& T) {
    T.Start(With({"QT_XCB_NO_XI2=1"}));
    if (T.HasFatalFailure()) return;
    TDemo& P = *T.Program;
    const TCamera Start = Stop(P);
    P.Drag(1, 300, 200, 400, 250);
    const TCamera After = T.Redraw();
    EXPECT_NEAR(AngleTo(Start.Phi, After.Phi), 20, 1e-3) << "the drag did not turn the scene";
    EXPECT_NEAR(AngleTo(Start.Theta, After.Theta), 10, 1e-3);
}

// At a fractional scale factor the client area is the form's 640 x 480 device pixels exactly.
void ClientSizeAtScale(XPath& T, const char* Factor) {
    T.StartView("", {std::string("QT_SCALE_FACTOR=") + Factor});
    if (T.HasFatalFailure()) return;
    int X = 0, Y = 0, W = 0, H = 0;
    T.Program->X().ClientOnRoot(T.Main(), X, Y, W, H);
    EXPECT_EQ(W, 640) << "at " << Factor;
    EXPECT_EQ(H, 480) << "at " << Factor;
}
void ClientSizeAtScale150(XPath& T) {
    ClientSizeAtScale(T, "1.5");
}
void ClientSizeAtScale175(XPath& T) {
    ClientSizeAtScale(T, "1.75");
}

// A window that hangs off the left edge of the screen, its client x beyond the screen's width
// under the pointer: a drag turns by a fifth of a degree a pixel there too.
void DragOffLeftEdge(XPath& T) {
    T.Start();
    if (T.HasFatalFailure()) return;
    TDemo& P = *T.Program;
    const TCamera Start = Stop(P);
    int Sw = 0, Sh = 0;
    P.X().DisplaySize(Sw, Sh);
    P.X().MoveResize(T.Main(), -Sw - 400, 100, Sw + 1000, 500);
    ASSERT_TRUE(WaitFor(
        [&] {
            int X = 0, Y = 0, W = 0, H = 0;
            P.X().ClientOnRoot(T.Main(), X, Y, W, H);
            return X == -Sw - 400 && W == Sw + 1000;
        },
        10s))
        << "the window did not move off the left edge";
    P.WaitQuiet();
    // From screen x 100 to 200: client x beyond the screen's width.
    P.Drag(1, Sw + 500, 250, Sw + 600, 250);
    const TCamera After = T.Redraw();
    EXPECT_NEAR(AngleTo(Start.Phi, After.Phi), 20, 1e-3);
    EXPECT_NEAR(AngleTo(Start.Theta, After.Theta), 0, 1e-3);
}

// A move that a release follows at once, both waiting behind a slow frame, is not merged away:
// the right drag's pan is the last move's.
void MoveBeforeReleaseKept(XPath& T) {
    T.Start(With({"KADRANT_TEST_SWAP_DELAY_MS=150"}));
    if (T.HasFatalFailure()) return;
    TDemo& P = *T.Program;
    const TCamera Start = Stop(P);
    P.MoveTo(300, 300);
    Sleep(100ms);
    P.Press(3);
    Sleep(100ms);
    int Cx = 0, Cy = 0, W = 0, H = 0;
    P.ClientGeometry(Cx, Cy, W, H);
    // The first move draws a slow frame; the second and the release come during it, together.
    Display* D = P.Dpy();
    XTestFakeMotionEvent(D, DefaultScreen(D), Cx + 375, Cy + 300, CurrentTime);
    XSync(D, False);
    Sleep(40ms);
    XTestFakeMotionEvent(D, DefaultScreen(D), Cx + 450, Cy + 300, CurrentTime);
    XTestFakeButtonEvent(D, 3, False, CurrentTime);
    XSync(D, False);
    const TCamera After = T.Redraw();
    EXPECT_NEAR(After.X - Start.X, 2, 1e-5) << "the pan is not the last move's (1: that move was dropped)";
}

// A program that never returns to the loop and calls Application->ProcessMessages() between its
// frames still gets the pointer: a click stops its free rotation.
void ProcessMessagesDeliversPointer(XPath& T) {
    T.StartView("loop");
    if (T.HasFatalFailure()) return;
    TDemo& P = *T.Program;
    const TCamera A = P.Camera();
    Sleep(300ms);
    ASSERT_NE(P.Camera().Phi, A.Phi) << "the view does not turn";
    int Cx = 0, Cy = 0, W = 0, H = 0;
    P.ClientGeometry(Cx, Cy, W, H);
    P.Click(W / 2, H / 2);
    Sleep(300ms);
    const TCamera B = P.Camera();
    Sleep(500ms);
    const TCamera C = P.Camera();
    EXPECT_GT(C.Frames, B.Frames) << "the loop draws";
    EXPECT_EQ(C.Phi, B.Phi) << "the click did not stop the rotation";
}

// An idle program sleeps: a few seconds of it take next to no CPU.
void IdleProgramSleeps(XPath& T) {
    T.Start();
    if (T.HasFatalFailure()) return;
    Stop(*T.Program);
    T.Program->WaitQuiet();
    T.ExpectIdle("the demo at rest");
}

const TCase Cases[] = {
    {"WmUnmapMidDrag", WmUnmapMidDrag},
    {"WmDesktopSwitchMidDrag", WmDesktopSwitchMidDrag},
    {"WmMinimiseMidDrag", WmMinimiseMidDrag},
    {"EscDuringSlowDrag", EscDuringSlowDrag},
    {"ServerKilled", ServerKilled},
    {"DestroyedWhileSpinning", DestroyedWhileSpinning},
    {"DestroyedKeptFormIdles", DestroyedKeptFormIdles},
    {"ClickWithNoWindowManagerThenEsc", ClickWithoutWmThenEsc},
    {"ZeroMoveThenRelease", ZeroMoveThenRelease},
    {"NoXi2Fallback", NoXi2Fallback},
    {"ClientSizeAtScale150", ClientSizeAtScale150},
    {"ClientSizeAtScale175", ClientSizeAtScale175},
    {"DragOffLeftEdge", DragOffLeftEdge},
    {"MoveBeforeReleaseKept", MoveBeforeReleaseKept},
    {"ProcessMessagesDeliversPointer", ProcessMessagesDeliversPointer},
    {"IdleProgramSleeps", IdleProgramSleeps},
};

TEST_P(XPath, Case) {
    std::get<0>(GetParam()).Run(*this);
}

INSTANTIATE_TEST_SUITE_P(Table, XPath,
                         ::testing::Combine(::testing::ValuesIn(Cases),
                                            ::testing::Values(TPath::Own, TPath::Qt)),
                         [](const ::testing::TestParamInfo<std::tuple<TCase, TPath>>& Info) {
                             return std::string(std::get<0>(Info.param).Name) +
                                    (std::get<1>(Info.param) == TPath::Own ? "_OwnPath" : "_QtPath");
                         });

}  // namespace
