// The demo's form (TForm1, the demo's own sources) rendered through the framework: the same
// modes and output as the bare baseline (base_frame.cpp).
//   --frames W H N   times N calls of Rysuj (one presented frame each) at a fixed camera
//   --memory W H N   N frames with the message loop run between them; rss100_kb, rss1000_kb,
//                    rss10000_kb (when N reaches them) and rssN_kb
// Run in the folder that holds the demo's three textures.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "BenchCommon.h"
#include "BenchShared.h"
#include "FrameRuns.h"
#include "Unit1.h"
#include "platform/Forms.h"
#include "platform/Messages.h"
#include "platform/Win32.h"
#include "support/PreloadHook.h"

namespace {

// Rysuj is protected; a pointer to it taken through a derived class calls it on any view.
struct TRysuj : TKadrant {
    static auto Get() { return &TRysuj::Rysuj; }
};

void Send(TForm1* Form, UINT Msg, WPARAM W, int X, int Y) {
    TMessage M;
    M.Msg = Msg;
    M.WParam = W;
    M.LParam = MAKELPARAM(X, Y);
    Form->WndProc(M);
}

// Runs the loop until the window is on screen, which its first presented frame (drawn on the
// paint message that the window's exposure brings) shows: until then a swap presents nothing,
// as for the baseline, which waits for its window's exposure. On a loaded machine that takes
// longer than any fixed number of loop runs. Without the swap shim's record, 50 loop runs.
void RunUntilShown() {
    const auto* Shared = static_cast<const Bench::TShared*>(
        Hook::MapNamedFile("KADRANT_BENCH_SHARED", sizeof(Bench::TShared), false));
    if (!Shared) {
        for (int i = 0; i < 50; ++i) Application->ProcessMessages();
        return;
    }
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (__atomic_load_n(&Shared->Frames, __ATOMIC_ACQUIRE) == 0 &&
           std::chrono::steady_clock::now() < Deadline) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int i = 0; i < 50; ++i) Application->ProcessMessages();
}

}  // namespace

// Started like the demo, through the platform's process entry, which sets the window system up
// and hands over the command line.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR CmdLine, int) {
    char ModeText[16] = {};
    int W = 0, H = 0;
    long N = 0;
    if (std::sscanf(CmdLine, "%15s %d %d %ld", ModeText, &W, &H, &N) != 4) {
        std::fprintf(stderr, "usage: kadrant_bench_frame --frames|--memory W H N\n");
        return 2;
    }
    const std::string Mode = ModeText;

    Application->Initialize();
    TForm1* Form = nullptr;
    Application->CreateForm(ClassOf<TForm1>, &Form);
    // A press stops the spin before the loop ever ticks, so the committed angles stay 0; a left
    // drag of (150, 100) pixels then holds the camera at phi 30, theta 20, as in the baseline.
    Send(Form, WM_LBUTTONDOWN, MK_LBUTTON, 0, 0);
    const Bench::TWindowAt At = Bench::WindowAt();
    Form->Left = At.X;
    Form->Top = At.Y;
    Form->ClientWidth = W;
    Form->ClientHeight = H;
    Form->Show();
    RunUntilShown();
    Send(Form, WM_MOUSEMOVE, MK_LBUTTON, 150, 100);
    const auto Rysuj = TRysuj::Get();

    const auto RunLoop = [] { Application->ProcessMessages(); };
    const auto Frame = [Form, Rysuj] { (Form->*Rysuj)(); };
    if (Mode == "--frames") return Bench::RunFrames(N, W, H, RunLoop, Frame);
    if (Mode == "--memory") return Bench::RunMemory(N, RunLoop, Frame);
    return 2;
}
