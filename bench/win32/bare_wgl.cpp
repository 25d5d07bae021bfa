// The demo's frame in a bare Win32 window with a WGL context, for the runs under Wine beside the
// Windows demo: the same pixel format request, state set-up and OpenGL calls
// (bench/shared/BareScene.cpp), the demo's behaviour (bench/shared/BareView.h: a 10 ms timer
// spins the scene, a press stops it, a left drag turns it, one frame per tick and per move), no
// form, framework or platform layer.
//   kadrant_bare_wgl.exe [W H]   a client area of W x H (default 870 x 500); runs until closed
// Run in the folder that holds the demo's three textures.
#include <windows.h>

#include <cstdlib>
#include <vector>

#include "BareView.h"

namespace {

Bare::TView View;
HDC DeviceContext = nullptr;
bool Ready = false;

void Render() {
    Bare::Frame(View.Shown());
    SwapBuffers(DeviceContext);
}

// A 24-bit bitmap file through GDI, as 32-bit red-green-blue-alpha rows, top row first.
bool ReadBitmap(const char* Name, std::vector<unsigned char>& Pixels, int& W, int& H) {
    HBITMAP Bitmap = static_cast<HBITMAP>(
        LoadImageA(nullptr, Name, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (!Bitmap) return false;
    BITMAP Info{};
    GetObjectA(Bitmap, sizeof Info, &Info);
    W = Info.bmWidth;
    H = Info.bmHeight;
    BITMAPINFO Want{};
    Want.bmiHeader.biSize = sizeof Want.bmiHeader;
    Want.bmiHeader.biWidth = W;
    Want.bmiHeader.biHeight = -H;  // top row first
    Want.bmiHeader.biPlanes = 1;
    Want.bmiHeader.biBitCount = 32;
    Want.bmiHeader.biCompression = BI_RGB;
    Pixels.resize(static_cast<size_t>(W) * static_cast<size_t>(H) * 4);
    HDC Screen = GetDC(nullptr);
    const int Rows = GetDIBits(Screen, Bitmap, 0, static_cast<UINT>(H), Pixels.data(), &Want, DIB_RGB_COLORS);
    ReleaseDC(nullptr, Screen);
    DeleteObject(Bitmap);
    for (size_t i = 0; i < Pixels.size(); i += 4) {
        const unsigned char B = Pixels[i];
        Pixels[i] = Pixels[i + 2];
        Pixels[i + 2] = B;
        Pixels[i + 3] = 255;
    }
    return Rows == H;
}

void LoadTextures() {
    std::vector<unsigned char> Images[3];
    const unsigned char* Pixels[3] = {};
    int W[3] = {}, H[3] = {};
    for (int k = 0; k < 3; ++k)
        if (ReadBitmap(Bare::TextureNames[k], Images[k], W[k], H[k])) Pixels[k] = Images[k].data();
    Bare::UploadTextures(Pixels, W, H);
}

LRESULT CALLBACK WindowProc(HWND Window, UINT Message, WPARAM W, LPARAM L) {
    const int X = static_cast<short>(LOWORD(L)), Y = static_cast<short>(HIWORD(L));
    switch (Message) {
        case WM_SIZE:
            if (Ready) {
                Bare::SetProjection(LOWORD(L), HIWORD(L), 0.5f);
                Render();
            }
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT Paint;
            BeginPaint(Window, &Paint);
            if (Ready) Render();
            EndPaint(Window, &Paint);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;
        case WM_TIMER:
            if (View.Spinning) {
                View.Tick();
                Render();
            }
            return 0;
        case WM_LBUTTONDOWN:
            SetCapture(Window);
            View.Press(X, Y);
            return 0;
        case WM_MOUSEMOVE:
            if (View.Move(X, Y,
                          (W & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_SHIFT | MK_CONTROL)) == MK_LBUTTON))
                Render();
            return 0;
        case WM_LBUTTONUP:
            ReleaseCapture();
            View.Release();
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcA(Window, Message, W, L);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE Instance, HINSTANCE, LPSTR CmdLine, int Show) {
    int Width = 870, Height = 500;
    char* End = CmdLine;
    if (const long A = std::strtol(CmdLine, &End, 10); A > 0) {
        Width = static_cast<int>(A);
        if (const long B = std::strtol(End, nullptr, 10); B > 0) Height = static_cast<int>(B);
    }
    WNDCLASSA Class{};
    Class.style = CS_OWNDC;
    Class.lpfnWndProc = WindowProc;
    Class.hInstance = Instance;
    Class.hCursor = LoadCursor(nullptr, IDC_ARROW);
    Class.lpszClassName = "KadrantBareWgl";
    RegisterClassA(&Class);
    RECT Frame = {0, 0, Width, Height};
    AdjustWindowRect(&Frame, WS_OVERLAPPEDWINDOW, FALSE);
    HWND Window = CreateWindowA(
        "KadrantBareWgl", "bare WGL", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0,
        Frame.right - Frame.left, Frame.bottom - Frame.top, nullptr, nullptr, Instance, nullptr);
    if (!Window) return 1;
    DeviceContext = GetDC(Window);
    PIXELFORMATDESCRIPTOR Format{};
    Format.nSize = sizeof Format;
    Format.nVersion = 1;
    Format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    Format.iPixelType = PFD_TYPE_RGBA;
    // The request the demo's view makes, so that Wine gives both the same pixel format.
    Format.cColorBits = 32;
    Format.cDepthBits = 16;
    Format.cStencilBits = 1;
    Format.iLayerType = PFD_MAIN_PLANE;
    const int Chosen = ChoosePixelFormat(DeviceContext, &Format);
    if (!Chosen || !SetPixelFormat(DeviceContext, Chosen, &Format)) return 1;
    HGLRC Context = wglCreateContext(DeviceContext);
    if (!Context || !wglMakeCurrent(DeviceContext, Context)) return 1;
    Bare::SetUpScene(Width, Height, View);
    LoadTextures();
    Ready = true;
    View.Spinning = true;
    SetTimer(Window, 1, 10, nullptr);
    ShowWindow(Window, Show ? Show : SW_SHOWNORMAL);
    UpdateWindow(Window);
    MSG Message;
    while (GetMessageA(&Message, nullptr, 0, 0) > 0) {
        TranslateMessage(&Message);
        DispatchMessageA(&Message);
    }
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(Context);
    return 0;
}
