// The subset of Win32 USER/GDI and WGL that the view form calls: handles, virtual keys,
// window commands, message boxes, device contexts, pixel formats and rendering contexts.
// On Windows all of it is the system's own (<windows.h>, through Messages.h), untouched: a
// program's MessageBoxA is user32's, which with the UTF-8 code page that the program's manifest
// asks for shows UTF-8 texts as written. Elsewhere it is declared here and the backend
// implements it; handles are opaque, the backend gives them meaning. OpenGL itself is always
// the system's own.
#pragma once

#include <cstdint>

#include "platform/Messages.h"

#if defined(_WIN32) && defined(KADRANT_TREE_BOXES)

// The code of the Kadrant tree itself (the platform, the framework, the demo and the tests,
// which alone are compiled with this definition): its MessageBoxA calls go to the platform's
// box (core/Boxes.cpp), which lets the hooks see the box and shows the UTF-8 texts with
// MessageBoxW.
inline namespace KadrantInternal {
int MessageBoxUtf8(HWND Window, LPCSTR Text, LPCSTR Caption, UINT Type);
}  // namespace KadrantInternal
#define MessageBoxA MessageBoxUtf8

#elif !defined(_WIN32)

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using BOOL = int;
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
using LPSTR = char*;
using LPCSTR = const char*;

using HINSTANCE = struct HINSTANCE__*;
using HWND = struct HWND__*;
using HDC = struct HDC__*;
using HGLRC = struct HGLRC__*;

#define WINAPI

// Virtual keys
constexpr WORD VK_BACK = 0x08;
constexpr WORD VK_TAB = 0x09;
constexpr WORD VK_RETURN = 0x0D;
constexpr WORD VK_SHIFT = 0x10;
constexpr WORD VK_CONTROL = 0x11;
constexpr WORD VK_MENU = 0x12;
constexpr WORD VK_PAUSE = 0x13;
constexpr WORD VK_CAPITAL = 0x14;
constexpr WORD VK_ESCAPE = 0x1B;
constexpr WORD VK_SPACE = 0x20;
constexpr WORD VK_PRIOR = 0x21;
constexpr WORD VK_NEXT = 0x22;
constexpr WORD VK_END = 0x23;
constexpr WORD VK_HOME = 0x24;
constexpr WORD VK_LEFT = 0x25;
constexpr WORD VK_UP = 0x26;
constexpr WORD VK_RIGHT = 0x27;
constexpr WORD VK_DOWN = 0x28;
constexpr WORD VK_INSERT = 0x2D;
constexpr WORD VK_DELETE = 0x2E;
constexpr WORD VK_NUMPAD0 = 0x60;
constexpr WORD VK_NUMPAD9 = 0x69;
constexpr WORD VK_MULTIPLY = 0x6A;
constexpr WORD VK_ADD = 0x6B;
constexpr WORD VK_SEPARATOR = 0x6C;
constexpr WORD VK_SUBTRACT = 0x6D;
constexpr WORD VK_DECIMAL = 0x6E;
constexpr WORD VK_DIVIDE = 0x6F;
constexpr WORD VK_F1 = 0x70;
constexpr WORD VK_F4 = 0x73;
constexpr WORD VK_F10 = 0x79;
constexpr WORD VK_F12 = 0x7B;
constexpr WORD VK_NUMLOCK = 0x90;
constexpr WORD VK_OEM_1 = 0xBA;
constexpr WORD VK_OEM_PLUS = 0xBB;
constexpr WORD VK_OEM_COMMA = 0xBC;
constexpr WORD VK_OEM_MINUS = 0xBD;
constexpr WORD VK_OEM_PERIOD = 0xBE;
constexpr WORD VK_OEM_2 = 0xBF;
constexpr WORD VK_OEM_3 = 0xC0;
constexpr WORD VK_OEM_4 = 0xDB;
constexpr WORD VK_OEM_5 = 0xDC;
constexpr WORD VK_OEM_6 = 0xDD;
constexpr WORD VK_OEM_7 = 0xDE;

// ShowWindow commands
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;

// Message box styles and answers
constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_ICONERROR = 0x00000010;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONWARNING = 0x00000030;
constexpr UINT MB_ICONINFORMATION = 0x00000040;
constexpr int IDOK = 1;

// Pixel formats
constexpr DWORD PFD_DOUBLEBUFFER = 0x00000001;
constexpr DWORD PFD_STEREO = 0x00000002;
constexpr DWORD PFD_DRAW_TO_WINDOW = 0x00000004;
constexpr DWORD PFD_DRAW_TO_BITMAP = 0x00000008;
constexpr DWORD PFD_SUPPORT_GDI = 0x00000010;
constexpr DWORD PFD_SUPPORT_OPENGL = 0x00000020;
constexpr DWORD PFD_GENERIC_FORMAT = 0x00000040;
constexpr DWORD PFD_DEPTH_DONTCARE = 0x20000000;
constexpr DWORD PFD_DOUBLEBUFFER_DONTCARE = 0x40000000;
constexpr BYTE PFD_TYPE_RGBA = 0;
constexpr BYTE PFD_TYPE_COLORINDEX = 1;
constexpr BYTE PFD_MAIN_PLANE = 0;

struct PIXELFORMATDESCRIPTOR {
    WORD nSize;
    WORD nVersion;
    DWORD dwFlags;
    BYTE iPixelType;
    BYTE cColorBits;
    BYTE cRedBits;
    BYTE cRedShift;
    BYTE cGreenBits;
    BYTE cGreenShift;
    BYTE cBlueBits;
    BYTE cBlueShift;
    BYTE cAlphaBits;
    BYTE cAlphaShift;
    BYTE cAccumBits;
    BYTE cAccumRedBits;
    BYTE cAccumGreenBits;
    BYTE cAccumBlueBits;
    BYTE cAccumAlphaBits;
    BYTE cDepthBits;
    BYTE cStencilBits;
    BYTE cAuxBuffers;
    BYTE iLayerType;
    BYTE bReserved;
    DWORD dwLayerMask;
    DWORD dwVisibleMask;
    DWORD dwDamageMask;
};
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "PIXELFORMATDESCRIPTOR is 40 bytes, as on Win32");

// Device contexts: one per window, the same on every call, valid while the window lives.
HDC GetDC(HWND Window);
int ReleaseDC(HWND Window, HDC DeviceContext);

// 0 when no format fits the request; otherwise a format number for SetPixelFormat.
int ChoosePixelFormat(HDC DeviceContext, const PIXELFORMATDESCRIPTOR* Descriptor);
// Once per window, as on Win32: a second call with another format fails.
BOOL SetPixelFormat(HDC DeviceContext, int Format, const PIXELFORMATDESCRIPTOR* Descriptor);

// A compatibility-profile context in which OpenGL 1.1 calls work; null on failure.
HGLRC wglCreateContext(HDC DeviceContext);
// Null for both releases the current context.
BOOL wglMakeCurrent(HDC DeviceContext, HGLRC Context);
// A null context fails without effect.
BOOL wglDeleteContext(HGLRC Context);
// The context current on the calling thread and the device context it was made current on;
// null when none is.
HGLRC wglGetCurrentContext();
HDC wglGetCurrentDC();
// Presents the back buffer; before the window is first shown it has no visible effect.
BOOL SwapBuffers(HDC DeviceContext);

// SW_SHOWMAXIMIZED, SW_RESTORE, SW_MINIMIZE, SW_SHOW, SW_HIDE.
BOOL ShowWindow(HWND Window, int Command);

// The window's dots per inch: 96 here, where the mouse and the window are measured in the
// device's pixels whatever the scale factor.
UINT GetDpiForWindow(HWND Window);

// A modal box owned by the window (may be null), with the text, caption and style; returns
// IDOK when the user closes it.
int MessageBoxA(HWND Window, LPCSTR Text, LPCSTR Caption, UINT Type);

// Ends the application's message loop with the code.
void PostQuitMessage(int ExitCode);

// Delivers a message synchronously to the window's procedure and returns its result.
LRESULT SendMessage(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam);

#endif  // _WIN32
