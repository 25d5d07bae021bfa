// The end-to-end harness: starts the built demo as a process of its own in the X server that
// the test runs in, finds its window, drives it with real input (XTest), reads its client area
// back from the screen, follows each presented frame's camera (CameraProbe, preloaded) and the
// boxes it shows (the platform's box log).
//
// The test's environment names what it needs: KADRANT_DEMO (the program), KADRANT_DEMO_DIR (the
// folder with its textures), KADRANT_CAMERA_PROBE (the probe library).
#pragma once

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/XClient.h"

namespace Demo {

using KadrantTest::TImage;
using KadrantTest::TRgb;

// The camera of a presented frame, as the probe saw it.
struct TCamera {
    unsigned long long Frames = 0;
    double R = 0;
    float X = 0, Y = 0, Phi = 0, Theta = 0;
};

// Colour classes of the texture marks and the floor, robust to the lighting's scaling.
bool IsGreen(TRgb C);
bool IsMagenta(TRgb C);
bool IsBlackish(TRgb C);

std::string Environment(const char* Name);
// A new empty folder under the system's temporary folder.
std::string TemporaryFolder();
std::string ReadFile(const std::string& Path);
std::vector<std::string> Lines(const std::string& Text);

// Waits until Condition holds, polling; false at the deadline.
bool WaitFor(const std::function<bool()>& Condition, std::chrono::milliseconds Timeout);
void Sleep(std::chrono::milliseconds Time);

struct TOptions {
    // The program; empty: the demo (KADRANT_DEMO).
    std::string Program;
    std::vector<std::string> Arguments;
    // The working directory; empty: the folder with the textures.
    std::string WorkDir;
    bool Probe = true;
    // Boxes answered OK at once (they are logged either way).
    bool AutoBoxes = false;
    std::vector<std::string> Environment;
    // Put in front of the program (for example "apitrace", "trace", "-o", file).
    std::vector<std::string> Wrapper;
};

class TDemo {
public:
    explicit TDemo(TOptions Options = {});
    ~TDemo();
    TDemo(const TDemo&) = delete;
    TDemo& operator=(const TDemo&) = delete;

    // The test's connection; it hears of the root window's substructure (windows created,
    // mapped, reparented) from before the program starts.
    Display* Dpy() const { return FX.Display(); }
    XClient::TConnection& X() { return FX; }
    pid_t Pid() const { return FPid; }
    bool Running();
    // Waits for the end of the process; its exit code, or -1 if it did not end in time or was
    // ended by a signal.
    int WaitExit(std::chrono::milliseconds Timeout = std::chrono::seconds(20));

    // The main form's window: viewable, named "Kadrant, OpenGL ...". None until then.
    Window FindMainWindow();
    Window WaitMainWindow(std::chrono::milliseconds Timeout = std::chrono::seconds(30));
    // Viewable top-level windows of the process other than the main one (its boxes).
    std::vector<Window> OtherWindows();
    std::string WindowName(Window W);
    // The client area's position on the screen and its size.
    void ClientGeometry(int& X, int& Y, int& Width, int& Height);

    // The client area as the screen shows it; waits until two reads a little apart agree.
    TImage Capture();
    TImage CaptureOnce();

    // Input, in client coordinates, through XTest.
    void MoveTo(int X, int Y);
    void Press(unsigned Button);
    void Release(unsigned Button);
    void Click(int X, int Y, unsigned Button = 1);
    // Press at From, move in steps to To, and release there; a left drag with StopAfter ends
    // so that no free rotation follows it.
    void Drag(unsigned Button, int FromX, int FromY, int ToX, int ToY, bool StopAfter = true);
    void Wheel(bool Away, int Steps = 1);
    // Keys by X keysym, with modifier keysyms held around it.
    void Key(unsigned long KeySym, const std::vector<unsigned long>& Modifiers = {});
    void Focus();

    // The camera of the last presented frame.
    TCamera Camera();
    // Waits until frames stop coming (no new frame for Quiet); returns the camera.
    TCamera WaitQuiet(std::chrono::milliseconds Quiet = std::chrono::milliseconds(400));
    // Waits until at least Count frames have been presented in all.
    bool WaitFrames(unsigned long long Count, std::chrono::milliseconds Timeout = std::chrono::seconds(20));

    std::vector<std::string> Boxes();
    std::string Log();

private:
    TOptions FOptions;
    XClient::TConnection FX;
    pid_t FPid = -1;
    int FStatus = 0;
    bool FEnded = false;
    Window FMain = 0;
    std::string FFolder, FCameraFile, FBoxFile, FLogFile;
};

// The caption the demo must show: "Kadrant, OpenGL <version>,   F1 - Pomoc". Returns the
// version, or nothing when the caption has another form.
std::optional<std::string> VersionInCaption(const std::string& Caption);

}  // namespace Demo

namespace Demo {

// Brings the free rotation to rest with a click in the client area and waits for the last
// frame; returns its camera.
TCamera Stop(TDemo& Program);

// Turns the committed camera to the angles given (degrees, modulo 360) with left drags, each
// ended by a click so that no free rotation follows; returns the camera of the last frame.
TCamera TurnTo(TDemo& Program, double Phi, double Theta);

// A frame with the committed camera (a key without a binding renders one); returns its camera.
TCamera Redraw(TDemo& Program);

// An angle's difference to a target, folded into [-180, 180).
double AngleTo(double From, double To);

}  // namespace Demo
