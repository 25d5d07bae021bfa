/*
 * Runs a program as a child process and drives it over an X connection, reading back its picture
 * and its state. The constructor makes a temporary folder, hands its file names to the child
 * through environment variables and starts it; Camera, Boxes and Log later read those files by
 * polling, with no other channel back. Pointer input goes through ClientGeometry, which turns
 * client coordinates into screen ones and looks up the main window if FMain is still unset.
 * Running reaps the child and keeps its status for WaitExit and the destructor. Stop, Redraw and
 * TurnTo at the end send input, then let WaitQuiet decide when the result can be read.
 */
#include "DemoHarness.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace Demo {

// Green has to beat twice each other channel by more than 20, so the test is on ratio rather than
// brightness: (30, 90, 30) passes as 90 > 80, while (40, 90, 30) fails as 90 < 100.
bool IsGreen(TRgb C) {
    return C.G > 40 && C.G > 2 * C.R + 20 && C.G > 2 * C.B + 20;
}
bool IsMagenta(TRgb C) {
    return C.R > 40 && C.B > 40 && C.R > 2 * C.G + 20 && C.B > 2 * C.G + 20;
}
bool IsBlackish(TRgb C) {
    return C.R < 8 && C.G < 8 && C.B < 8;
}

// A variable set to an empty string counts as missing. The constructor calls this before it forks,
// so the exception reaches the test and not the child.
std::string Environment(const char* Name) {
    const char* Value = std::getenv(Name);
    if (!Value || !*Value)
        throw std::runtime_error(std::string("the test needs ") + Name + " in its environment");
    return Value;
}

std::string TemporaryFolder() {
    std::string Template =
        (std::getenv("TMPDIR") ? std::string(std::getenv("TMPDIR")) : std::string("/tmp")) +
        "/kadrant-demo-XXXXXX";
    // mkdtemp writes the chosen name over the X's in place, so it needs the string's own writable
    // buffer, and Template holds the real path afterwards.
    if (!mkdtemp(Template.data())) throw std::runtime_error("mkdtemp failed");
    return Template;
}

// A file that can't be opened gives an empty string, not an error. Camera and Boxes rely on this
// while the child has not written its files yet.
std::string ReadFile(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
}

// A final newline adds no empty line: "a\nb\n" gives two entries and an empty text gives none.
std::vector<std::string> Lines(const std::string& Text) {
    std::vector<std::string> Result;
    std::stringstream S(Text);
    std::string Line;
    while (std::getline(S, Line)) Result.push_back(Line);
    return Result;
}

bool WaitFor(const std::function<bool()>& Condition, std::chrono::milliseconds Timeout) {
    const auto Deadline = std::chrono::steady_clock::now() + Timeout;
    while (!Condition()) {
        // One last check at the deadline, so a condition that came true during the final sleep
        // still counts. Even a zero timeout evaluates the condition, which may have side effects,
        // as in WaitMainWindow.
        if (std::chrono::steady_clock::now() >= Deadline) return Condition();
        Sleep(std::chrono::milliseconds(20));
    }
    return true;
}

void Sleep(std::chrono::milliseconds Time) {
    std::this_thread::sleep_for(Time);
}

std::optional<std::string> VersionInCaption(const std::string& Caption) {
    const std::string Head = "Kadrant, OpenGL ", Tail = ",   F1 - Pomoc";
    // The length check comes first so that head and tail can't overlap and the length below can't
    // wrap around. The head has 16 characters and the tail 14, so a 33-character caption leaves 3,
    // such as "4.6".
    if (Caption.size() < Head.size() + Tail.size() || Caption.compare(0, Head.size(), Head) != 0 ||
        Caption.compare(Caption.size() - Tail.size(), Tail.size(), Tail) != 0)
        return std::nullopt;
    return Caption.substr(Head.size(), Caption.size() - Head.size() - Tail.size());
}

// ---------------------------------------------------------------------------------------------

namespace {

// The sanitizer runtime this process runs with, if any (a sanitized build links it as a shared
// library): its path from the process's own map.
std::string SanitizerRuntime() {
    std::ifstream Maps("/proc/self/maps");
    std::string Line;
    while (std::getline(Maps, Line)) {
        // The path is the last field of a map line and starts at its first slash; anonymous
        // mappings have none and are skipped.
        const auto Slash = Line.find('/');
        if (Slash == std::string::npos) continue;
        const std::string Path = Line.substr(Slash);
        if (Path.find("/libasan.so") != std::string::npos) return Path;
    }
    return {};
}
}  // namespace

TDemo::TDemo(TOptions Options) : FOptions(std::move(Options)) {
    if (!FX.Valid()) throw std::runtime_error("no X display");
    FFolder = TemporaryFolder();
    FCameraFile = FFolder + "/camera";
    FBoxFile = FFolder + "/boxes";
    FLogFile = FFolder + "/output";
    const std::string Program =
        FOptions.Program.empty() ? Demo::Environment("KADRANT_DEMO") : FOptions.Program;
    const std::string WorkDir =
        FOptions.WorkDir.empty() ? Demo::Environment("KADRANT_DEMO_DIR") : FOptions.WorkDir;
    const std::string Probe = FOptions.Probe ? Demo::Environment("KADRANT_CAMERA_PROBE") : std::string();

    // Windows come and go under the test's feet (boxes, Qt's helper windows): a request about
    // one that has gone is no failure of the test.
    XClient::TConnection::IgnoreErrors();
    // Window creation and mapping on the screen reach the test's own connection from the start.
    FX.WatchRoot();

    // The wrapper's words come first, so the wrapper is what gets executed and the program's path
    // becomes one of its arguments.
    std::vector<std::string> Argv = FOptions.Wrapper;
    Argv.push_back(Program);
    Argv.insert(Argv.end(), FOptions.Arguments.begin(), FOptions.Arguments.end());
    FPid = fork();
    if (FPid < 0) throw std::runtime_error("fork failed");
    if (FPid == 0) {
        // From here to the exec the child leaves through _exit, which skips the exit handlers and
        // stream buffers copied from the test process; a plain exit would run and flush them a
        // second time.
        if (chdir(WorkDir.c_str()) != 0) _exit(126);
        const int Out = open(FLogFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (Out >= 0) {
            // Both streams share one open file and so one write position, which keeps them from
            // overwriting each other in the log.
            dup2(Out, 1);
            dup2(Out, 2);
            close(Out);
        }
        setenv("KADRANT_TEST_BOX_LOG", FBoxFile.c_str(), 1);
        if (FOptions.AutoBoxes) setenv("KADRANT_TEST_BOX_AUTO", "1", 1);
        if (!Probe.empty()) {
            setenv("KADRANT_TEST_CAMERA", FCameraFile.c_str(), 1);
            // A sanitizer's runtime must stay the first library of a sanitized program, and
            // what is already preloaded (the sanitizer run keeps the GL driver loaded) stays.
            std::string Preload = Probe;
            if (const char* Before = std::getenv("LD_PRELOAD"); Before && *Before)
                Preload += std::string(":") + Before;
            const std::string Runtime = SanitizerRuntime();
            // The finished order is runtime, probe, then whatever was preloaded before, separated
            // by colons.
            if (!Runtime.empty()) Preload = Runtime + ":" + Preload;
            setenv("LD_PRELOAD", Preload.c_str(), 1);
        }
        // putenv keeps the pointer it is given, hence the copy, which lasts until the exec
        // replaces the process. Running after the setenv calls lets the test's own assignments
        // override them, LD_PRELOAD included.
        for (const std::string& Assignment : FOptions.Environment) putenv(strdup(Assignment.c_str()));
        std::vector<char*> Args;
        // The pointers refer to the strings inside Argv, which must not change before the exec.
        // The list has to end with a null pointer.
        for (std::string& A : Argv) Args.push_back(A.data());
        Args.push_back(nullptr);
        execvp(Args[0], Args.data());
        // Reached when the exec fails; WaitExit then reports 127, or 126 if the working directory
        // could not be entered.
        _exit(127);
    }
}

TDemo::~TDemo() {
    if (Running()) {
        kill(FPid, SIGKILL);
        // Waiting after the kill reaps the child, so it leaves no zombie and has stopped writing
        // before its folder is removed.
        WaitExit(std::chrono::seconds(5));
    }
    const std::string Command = "rm -rf '" + FFolder + "'";
    if (std::system(Command.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", FFolder.c_str());
}

bool TDemo::Running() {
    // The status can be collected from waitpid a single time, so after that the stored result
    // answers. WNOHANG makes the call return 0 at once while the child still runs.
    if (FEnded) return false;
    int ExitStatus = 0;
    const pid_t R = waitpid(FPid, &ExitStatus, WNOHANG);
    if (R == FPid) {
        FEnded = true;
        FStatus = ExitStatus;
        return false;
    }
    return true;
}

int TDemo::WaitExit(std::chrono::milliseconds Timeout) {
    // The polling itself calls Running, which fills in FEnded and FStatus; a child already reaped
    // returns without a sleep.
    WaitFor([this] { return !Running(); }, Timeout);
    if (!FEnded) return -1;
    return WIFEXITED(FStatus) ? WEXITSTATUS(FStatus) : -1;
}

std::string TDemo::WindowName(Window W) {
    return FX.Name(W);
}

Window TDemo::FindMainWindow() {
    for (Window W : FX.Windows()) {
        if (!FX.Viewable(W)) continue;
        // Behind a wrapper the program is the wrapper's child: any process's window will do,
        // as the test's X server runs this program alone.
        const auto Pid = FX.Cardinal(W, "_NET_WM_PID");
        if (!Pid || (FOptions.Wrapper.empty() && static_cast<pid_t>(*Pid) != FPid)) continue;
        const std::string Name = FX.Name(W);
        // The prefix test also accepts a caption without the version or the help text, so a window
        // with an unexpected caption is still found and the test can examine it.
        if (VersionInCaption(Name) || Name.rfind("Kadrant", 0) == 0) return W;
    }
    return 0;
}

Window TDemo::WaitMainWindow(std::chrono::milliseconds Timeout) {
    // Each poll while the child runs stores its result in FMain, zero included. ClientGeometry and
    // Focus then use that handle without searching again.
    WaitFor([this] { return Running() && (FMain = FindMainWindow()) != 0; }, Timeout);
    return FMain;
}

std::vector<Window> TDemo::OtherWindows() {
    std::vector<Window> Result;
    for (Window W : FX.Windows()) {
        if (!FX.Viewable(W)) continue;
        const auto Pid = FX.Cardinal(W, "_NET_WM_PID");
        if (!Pid || static_cast<pid_t>(*Pid) != FPid) continue;
        if (FX.Name(W).rfind("Kadrant", 0) == 0) continue;
        Result.push_back(W);
    }
    return Result;
}

void TDemo::ClientGeometry(int& X, int& Y, int& Width, int& Height) {
    if (!FMain) WaitMainWindow();
    FX.ClientOnRoot(FMain, X, Y, Width, Height);
}

TImage TDemo::CaptureOnce() {
    int X = 0, Y = 0, W = 0, H = 0;
    ClientGeometry(X, Y, W, H);
    return FX.Capture(X, Y, W, H);
}

TImage TDemo::Capture() {
    TImage Last = CaptureOnce();
    // Each capture is compared with the one before it, not with the first. A picture that never
    // settles ends the loop after 50 tries, about three seconds of sleeping, and the latest
    // capture is returned.
    for (int Attempt = 0; Attempt < 50; ++Attempt) {
        Sleep(std::chrono::milliseconds(60));
        TImage Next = CaptureOnce();
        if (Next.Difference(Last) == 0) return Next;
        Last = std::move(Next);
    }
    return Last;
}

void TDemo::MoveTo(int X, int Y) {
    int Cx = 0, Cy = 0, W = 0, H = 0;
    // The geometry is read anew on each move, so a window that has moved is followed: with the
    // client area at (100, 50), the point (20, 30) becomes (120, 80) on the screen.
    ClientGeometry(Cx, Cy, W, H);
    FX.MovePointer(Cx + X, Cy + Y);
}

void TDemo::Press(unsigned Button) {
    FX.Button(Button, true);
}

void TDemo::Release(unsigned Button) {
    FX.Button(Button, false);
}

void TDemo::Click(int X, int Y, unsigned Button) {
    MoveTo(X, Y);
    Sleep(std::chrono::milliseconds(50));
    Press(Button);
    Sleep(std::chrono::milliseconds(50));
    Release(Button);
    Sleep(std::chrono::milliseconds(50));
}

void TDemo::Drag(unsigned Button, int FromX, int FromY, int ToX, int ToY, bool StopAfter) {
    MoveTo(FromX, FromY);
    Sleep(std::chrono::milliseconds(50));
    Press(Button);
    Sleep(std::chrono::milliseconds(50));
    // About one step per 10 pixels of the longer axis, and at least one, so a short drag still
    // moves.
    const int Steps = std::max(1, std::max(std::abs(ToX - FromX), std::abs(ToY - FromY)) / 10);
    for (int I = 1; I <= Steps; ++I) {
        // Multiplying before dividing makes the last step land exactly on the target: from 20 to
        // 45 takes two steps, to 32 and then 45.
        MoveTo(FromX + (ToX - FromX) * I / Steps, FromY + (ToY - FromY) * I / Steps);
        Sleep(std::chrono::milliseconds(5));
    }
    Sleep(std::chrono::milliseconds(100));
    if (Button == 1 && StopAfter) {
        // A press of the other button zeroes the speeds and leaves the turn in progress alone,
        // so the left release commits the turn and starts no free rotation.
        Press(3);
        Sleep(std::chrono::milliseconds(50));
        Release(1);
        Sleep(std::chrono::milliseconds(50));
        Release(3);
    } else {
        Release(Button);
    }
    Sleep(std::chrono::milliseconds(50));
}

void TDemo::Wheel(bool Away, int Steps) {
    for (int I = 0; I < Steps; ++I) {
        // X reports a wheel notch as a press and release of button 4 (away from the user) or 5
        // (towards the user).
        Press(Away ? 4 : 5);
        Release(Away ? 4 : 5);
        Sleep(std::chrono::milliseconds(50));
    }
}

void TDemo::Focus() {
    if (!FMain) WaitMainWindow();
    FX.Focus(FMain);
    Sleep(std::chrono::milliseconds(100));
}

void TDemo::Key(unsigned long KeySym, const std::vector<unsigned long>& Modifiers) {
    FX.Tap(KeySym, Modifiers);
}

TCamera TDemo::Camera() {
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        const std::string Text = ReadFile(FCameraFile);
        TCamera C;
        unsigned long long Head = 0, Tail = 0;
        double X = 0, Y = 0, Phi = 0, Theta = 0;
        // All eight fields must parse and the three counts must agree, so a file caught half
        // rewritten is read again. After 100 tries, about half a second, the default camera with
        // frame count 0 is returned.
        if (std::sscanf(Text.c_str(), "%llu frames %llu r %lf x %lf y %lf phi %lf theta %lf %llu", &Head,
                        &C.Frames, &C.R, &X, &Y, &Phi, &Theta, &Tail) == 8 &&
            Head == Tail && Head == C.Frames) {
            // The probe prints these with nine significant digits, enough to get back the same
            // float after the narrowing.
            C.X = static_cast<float>(X);
            C.Y = static_cast<float>(Y);
            C.Phi = static_cast<float>(Phi);
            C.Theta = static_cast<float>(Theta);
            return C;
        }
        Sleep(std::chrono::milliseconds(5));
    }
    return {};
}

TCamera TDemo::WaitQuiet(std::chrono::milliseconds Quiet) {
    TCamera Last = Camera();
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto Since = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < Deadline) {
        Sleep(std::chrono::milliseconds(25));
        TCamera Now = Camera();
        // A new frame count restarts the quiet period even if the camera itself is unchanged. The
        // 20-second limit applies to the whole wait, so frames that keep coming end it with the
        // newest camera seen.
        if (Now.Frames != Last.Frames) {
            Last = Now;
            Since = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - Since >= Quiet) {
            break;
        }
    }
    return Last;
}

bool TDemo::WaitFrames(unsigned long long Count, std::chrono::milliseconds Timeout) {
    return WaitFor([&] { return Camera().Frames >= Count; }, Timeout);
}

std::vector<std::string> TDemo::Boxes() {
    return Lines(ReadFile(FBoxFile));
}

std::string TDemo::Log() {
    return ReadFile(FLogFile);
}

}  // namespace Demo

namespace Demo {

TCamera Stop(TDemo& Program) {
    int X = 0, Y = 0, W = 0, H = 0;
    Program.ClientGeometry(X, Y, W, H);
    Program.Click(W / 2, H - 20);
    return Program.WaitQuiet();
}

TCamera Redraw(TDemo& Program) {
    // The count must be read before the key is sent; otherwise the new frame could already be
    // included and the wait would be for one more.
    const unsigned long long Before = Program.Camera().Frames;
    Program.Focus();
    Program.Key(XK_q);
    if (!Program.WaitFrames(Before + 1)) std::fprintf(stderr, "Redraw: no frame after a key\n");
    return Program.WaitQuiet();
}

double AngleTo(double From, double To) {
    // fmod keeps the sign of its first argument, so the result lies strictly between -360 and 360
    // and one correction is enough: 350 to 10 gives -340, then 20. Exactly 180 becomes -180.
    double D = std::fmod(To - From, 360.0);
    if (D < -180) D += 360;
    if (D >= 180) D -= 360;
    return D;
}

TCamera TurnTo(TDemo& Program, double Phi, double Theta) {
    int X = 0, Y = 0, W = 0, H = 0;
    Program.ClientGeometry(X, Y, W, H);
    TCamera C = Program.WaitQuiet();
    for (int Round = 0; Round < 8; ++Round) {
        // Each round measures the remaining turn from the camera actually reached, so errors of
        // earlier drags are corrected. The limit of 80 degrees keeps a drag within 400 pixels, at
        // the five pixels per degree used below; a turn of 170 is planned as 80, 80 and 10.
        const double DPhi = std::clamp(AngleTo(C.Phi, Phi), -80.0, 80.0);
        const double DTheta = std::clamp(AngleTo(C.Theta, Theta), -80.0, 80.0);
        const int Dx = static_cast<int>(std::lround(DPhi * 5)),
                  Dy = static_cast<int>(std::lround(DTheta * 5));
        // Rounding to zero pixels on both axes means each angle is within about 0.1 degree, the
        // finest step a drag can make here.
        if (Dx == 0 && Dy == 0) break;
        // The drag starts 20 pixels inside the edge it moves away from, so the longest one, 400
        // pixels, needs a client area a little over 420 pixels on that axis.
        const int FromX = Dx > 0 ? 20 : W - 20, FromY = Dy > 0 ? 20 : H - 20;
        Program.Drag(1, FromX, FromY, FromX + Dx, FromY + Dy);
        C = Program.WaitQuiet();
        if (std::getenv("KADRANT_TEST_VERBOSE"))
            std::fprintf(stderr, "turn: drag %d,%d -> phi %g theta %g frames %llu\n", Dx, Dy, C.Phi, C.Theta,
                         C.Frames);
    }
    return C;
}

}  // namespace Demo
