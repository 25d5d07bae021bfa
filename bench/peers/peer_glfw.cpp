// Peer: the demo's frame in a GLFW 3 window, as a GLFW program would draw it: stb_image reads the
// textures, callbacks note the input, and the loop waits for events (or the next 10 ms tick) and
// draws one frame for what came in. Modes and output as in PeerView.h.
#include <GLFW/glfw3.h>

#include <chrono>

#include "FrameRuns.h"
#include "PeerView.h"
#include "StbTextures.h"

namespace {

// The window's view, and whether what came in wants a frame; the window's user pointer.
struct TState {
    Bare::TView View;
    // Set by the callbacks and the tick, cleared by the main loop when it draws, so several events
    // handled in one wait cost a single frame.
    bool Dirty = false;
};

// Valid only once main has set the user pointer, which it does before registering the callbacks.
// The state lives on main's stack.
TState& StateOf(GLFWwindow* Window) {
    return *static_cast<TState*>(glfwGetWindowUserPointer(Window));
}

// Registered for the framebuffer size, so the arguments are pixels. It issues GL calls and relies
// on the context main made current, since GLFW runs it from the event calls on that thread.
void OnSize(GLFWwindow* Window, int Width, int Height) {
    Bare::SetProjection(Width, Height, 0.5f);
    StateOf(Window).Dirty = true;
}

void OnButton(GLFWwindow* Window, int Button, int Action, int) {
    if (Button != GLFW_MOUSE_BUTTON_LEFT) return;
    // The button callback carries no position, so the cursor is queried here.
    double X, Y;
    glfwGetCursorPos(Window, &X, &Y);
    if (Action == GLFW_PRESS)
        StateOf(Window).View.Press(static_cast<int>(X), static_cast<int>(Y));
    else
        StateOf(Window).View.Release();
}

void OnCursor(GLFWwindow* Window, double X, double Y) {
    const bool LeftOnly = glfwGetMouseButton(Window, GLFW_MOUSE_BUTTON_LEFT) == GLFW_PRESS &&
                          glfwGetMouseButton(Window, GLFW_MOUSE_BUTTON_RIGHT) != GLFW_PRESS;
    // Only a move that the view reports as wanting a frame marks it dirty.
    if (StateOf(Window).View.Move(static_cast<int>(X), static_cast<int>(Y), LeftOnly))
        StateOf(Window).Dirty = true;
}

}  // namespace

int main(int argc, char** argv) {
    Peer::TArgs A;
    if (!Peer::Parse(argc, argv, A)) return Peer::Usage("kadrant_peer_glfw");
    glfwSetErrorCallback(
        [](int Code, const char* Text) { std::fprintf(stderr, "GLFW error %d: %s\n", Code, Text); });
    if (!glfwInit()) return 1;
    glfwWindowHint(GLFW_RED_BITS, 8);
    glfwWindowHint(GLFW_GREEN_BITS, 8);
    glfwWindowHint(GLFW_BLUE_BITS, 8);
    glfwWindowHint(GLFW_ALPHA_BITS, 0);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_STENCIL_BITS, 8);
    glfwWindowHint(GLFW_DOUBLEBUFFER, GLFW_TRUE);
    // The window stays hidden until its position, scene, textures and callbacks are in place.
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* Window = glfwCreateWindow(A.Width, A.Height, "GLFW peer", nullptr, nullptr);
    if (!Window) return 1;
    TState State;
    Bare::TView& View = State.View;
    glfwSetWindowUserPointer(Window, &State);
    const Bench::TWindowAt At = Bench::WindowAt();
    glfwSetWindowPos(Window, At.X, At.Y);
    glfwMakeContextCurrent(Window);
    // Swaps do not wait for the vertical refresh, which would otherwise cap the frame rate being
    // measured.
    glfwSwapInterval(0);
    int Width, Height;
    // Read back in pixels, since on a scaled display the framebuffer can be larger than the
    // requested window size.
    glfwGetFramebufferSize(Window, &Width, &Height);
    Bare::SetUpScene(Width, Height, View);
    Peer::LoadTexturesStb();
    glfwSetFramebufferSizeCallback(Window, OnSize);
    glfwSetMouseButtonCallback(Window, OnButton);
    glfwSetCursorPosCallback(Window, OnCursor);
    glfwShowWindow(Window);
    const auto Render = [Window, &View] {
        Bare::Frame(View.Shown());
        glfwSwapBuffers(Window);
    };

    if (A.Frames) {
        glfwPollEvents();
        View.Fix();
        return Bench::RunFrames(
            A.N, A.Width, A.Height, [] { glfwPollEvents(); }, Render);
    }
    using TClock = std::chrono::steady_clock;
    const auto Interval = std::chrono::milliseconds(10);
    View.Spinning = true;
    auto Next = TClock::now() + Interval;
    // Dirty is still false here, so without this call the first frame would wait for a tick or an
    // event.
    Render();
    while (!glfwWindowShouldClose(Window)) {
        // While spinning, the wait ends at the next tick at the latest: 4 ms ahead gives 0.004 s.
        // A deadline already past is clamped to 0, because GLFW rejects a negative timeout.
        // Without a spin, only an event wakes the loop.
        if (View.Spinning)
            glfwWaitEventsTimeout(std::max(0.0, std::chrono::duration<double>(Next - TClock::now()).count()));
        else
            glfwWaitEvents();
        const auto Now = TClock::now();
        if (View.Spinning && Now >= Next) {
            View.Tick();
            State.Dirty = true;
            // Stepping from the old deadline keeps the ticks on a steady 10 ms grid: due at 100
            // and woken at 103, the next is 110. Woken at 125, 110 is already past, so the next
            // becomes 135 and the missed ticks are dropped rather than made up in a burst.
            Next += Interval;
            if (Next < Now) Next = Now + Interval;
        } else if (!View.Spinning) {
            // With no spin, each wake-up sets the deadline anew from the current time.
            Next = Now + Interval;
        }
        if (State.Dirty) {
            State.Dirty = false;
            Render();
        }
    }
    glfwTerminate();
    return 0;
}
