// A program's own names, spelt as the libraries' internals are (the backends' device and
// rendering contexts, their form window, their helpers, the core's namespaces): linked into a
// view program beside the installed libraries, each must stay the program's own. Where a
// library defined such a name globally, the link would fail on two definitions, or worse, one
// of them would silently stand for both. The program checks its own before it starts.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Kadrant.h"

struct TDeviceContext {
    int Owner = 1;
};
struct TRenderContext {
    std::string Name = "the program's";
};
struct TStreamObject {
    int Depth = 0;
};
class QKeyEvent;
class TQtFormWindow {
public:
    virtual ~TQtFormWindow();
    virtual int Id() const;
};
TQtFormWindow::~TQtFormWindow() = default;
int TQtFormWindow::Id() const {
    return 28;
}

int FormWindowFormat() {
    return 11;
}
void ForgetDeviceContext(TDeviceContext* DeviceContext) {
    DeviceContext->Owner = 0;
}
void RenewContextAfterResize(TQtFormWindow*) {}
WORD VirtualKeyOf(const QKeyEvent*) {
    return 0x4B;
}
int& QtBackend() {
    static int State = 5;
    return State;
}
std::wstring WideText(const char*) {
    return L"own";
}
HWND HelperWindow() {
    return nullptr;
}
int HelperTimerTicks = 0;
void HelperTimer(WPARAM) {
    ++HelperTimerTicks;
}
TStreamObject ReadFormStream(const void*, std::size_t Size) {
    return TStreamObject{static_cast<int>(Size)};
}
namespace Core {
int QuitCalls = 0;
void Quit(int) {
    ++QuitCalls;
}
}  // namespace Core
namespace Backend {
bool Initialized() {
    return false;
}
}  // namespace Backend
namespace X11 {
bool Available() {
    return true;
}
}  // namespace X11

namespace {
const bool OwnNamesChecked = [] {
    TDeviceContext DeviceContext;
    ForgetDeviceContext(&DeviceContext);
    HelperTimer(0);
    Core::Quit(0);
    const TQtFormWindow Window;
    const bool Own = FormWindowFormat() == 11 && DeviceContext.Owner == 0 && VirtualKeyOf(nullptr) == 0x4B &&
                     QtBackend() == 5 && WideText("x") == L"own" && !HelperWindow() &&
                     HelperTimerTicks == 1 && ReadFormStream(nullptr, 3).Depth == 3 && Core::QuitCalls == 1 &&
                     !Backend::Initialized() && X11::Available() && Window.Id() == 28 &&
                     TRenderContext().Name == "the program's";
    if (!Own) {
        std::fputs("OwnNames: a name of the program's own is not its own\n", stderr);
        std::exit(3);
    }
    return Own;
}();
}  // namespace
