// Peer: the demo's frame in an SDL2 window, as an SDL program would draw it: SDL2_image reads the
// textures, the loop waits for an event (or the next 10 ms tick), takes all that came in and
// draws one frame for it. Modes and output as in PeerView.h.
#define SDL_MAIN_HANDLED
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "FrameRuns.h"
#include "PeerView.h"

namespace {

// Pixels points into the converted surfaces, so they are freed only after the upload has read
// them. A file that fails to load or convert leaves a null pointer, which UploadTextures skips,
// and the others still load.
void LoadTextures() {
    SDL_Surface* Images[3] = {};
    const unsigned char* Pixels[3] = {};
    int W[3] = {}, H[3] = {};
    for (int k = 0; k < 3; ++k) {
        SDL_Surface* Read = IMG_Load(Bare::TextureNames[k]);
        if (!Read) continue;
        // RGBA32 is red, green, blue, alpha in memory on either byte order, as the upload's
        // GL_RGBA bytes need.
        Images[k] = SDL_ConvertSurfaceFormat(Read, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(Read);
        if (!Images[k]) continue;
        Pixels[k] = static_cast<const unsigned char*>(Images[k]->pixels);
        W[k] = Images[k]->w;
        H[k] = Images[k]->h;
    }
    Bare::UploadTextures(Pixels, W, H);
    for (SDL_Surface* S : Images) SDL_FreeSurface(S);
}

// One event; true when it wants a frame. Quit ends the loop.
bool Handle(const SDL_Event& E, SDL_Window* Window, Bare::TView& View, bool& Quit) {
    switch (E.type) {
        case SDL_QUIT:
            Quit = true;
            return false;
        case SDL_WINDOWEVENT:
            if (E.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                int W, H;
                // The viewport needs drawable pixels, which can differ from window units.
                // SetProjection also places the light again, under the matrix the last frame left.
                SDL_GL_GetDrawableSize(Window, &W, &H);
                Bare::SetProjection(W, H, 0.5f);
                return true;
            }
            return E.window.event == SDL_WINDOWEVENT_EXPOSED;
        case SDL_MOUSEBUTTONDOWN:
            // Press and release ask for no frame: one stops the spin, the other commits the drag's
            // angles, and Shown() stays the same.
            if (E.button.button == SDL_BUTTON_LEFT) View.Press(E.button.x, E.button.y);
            return false;
        case SDL_MOUSEBUTTONUP:
            if (E.button.button == SDL_BUTTON_LEFT) View.Release();
            return false;
        case SDL_MOUSEMOTION:
            // Equality, not a bit test: the left button must be the only one held.
            return View.Move(E.motion.x, E.motion.y, E.motion.state == SDL_BUTTON_LMASK);
        default:
            return false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    Peer::TArgs A;
    if (!Peer::Parse(argc, argv, A)) return Peer::Usage("kadrant_peer_sdl");
    Bare::TView View;
    // With SDL_MAIN_HANDLED the program keeps its own main and must say so before SDL_Init.
    SDL_SetMainReady();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    const Bench::TWindowAt At = Bench::WindowAt();
    SDL_Window* Window =
        SDL_CreateWindow("SDL2 peer", At.X, At.Y, A.Width, A.Height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!Window) return 1;
    SDL_GLContext Context = SDL_GL_CreateContext(Window);
    if (!Context) return 1;
    SDL_GL_SetSwapInterval(0);
    int Width, Height;
    SDL_GL_GetDrawableSize(Window, &Width, &Height);
    // This draws one frame before the textures exist, with texture name 0; it is not swapped, and
    // the next frame clears it.
    Bare::SetUpScene(Width, Height, View);
    LoadTextures();
    SDL_ShowWindow(Window);
    const auto Render = [Window, &View] {
        Bare::Frame(View.Shown());
        SDL_GL_SwapWindow(Window);
    };
    bool Quit = false;

    if (A.Frames) {
        const auto Pump = [Window, &View, &Quit] {
            SDL_Event E;
            while (SDL_PollEvent(&E)) Handle(E, Window, View, Quit);
        };
        Pump();
        View.Fix();
        return Bench::RunFrames(A.N, A.Width, A.Height, Pump, Render);
    }
    View.Spinning = true;
    Uint64 Next = SDL_GetTicks64() + 10;
    Render();
    while (!Quit) {
        SDL_Event E;
        bool Dirty = false, Got;
        if (View.Spinning) {
            const Uint64 Now = SDL_GetTicks64();
            // Waits at most until the tick is due: Next 1010 and Now 1004 give 6 ms; an overdue
            // tick gives 0, a mere poll.
            Got = SDL_WaitEventTimeout(&E, Next > Now ? static_cast<int>(Next - Now) : 0) != 0;
        } else {
            Got = SDL_WaitEvent(&E) != 0;
        }
        if (Got) {
            Dirty = Handle(E, Window, View, Quit);
            while (SDL_PollEvent(&E)) Dirty = Handle(E, Window, View, Quit) || Dirty;
        }
        const Uint64 Now = SDL_GetTicks64();
        if (View.Spinning && Now >= Next) {
            View.Tick();
            Dirty = true;
            Next += 10;
            // Missed ticks are dropped: with Next 1010 and Now 1025 there is one Tick, 1020 is
            // already past, and Next becomes 1035.
            if (Next <= Now) Next = Now + 10;
        } else if (!View.Spinning) {
            Next = Now + 10;
        }
        if (Dirty && !Quit) Render();
    }
    SDL_GL_DeleteContext(Context);
    SDL_DestroyWindow(Window);
    SDL_Quit();
    return 0;
}
