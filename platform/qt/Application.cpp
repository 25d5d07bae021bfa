// The Qt application and its loops: the backend's state, QApplication (boxes are widgets;
// started without the process's arguments), the display check that comes before it, the main
// loop, timed loops for tests, posted calls, embedded resources and the screen. Qt's messages
// that report nothing wrong with the program are kept off stderr.
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QIcon>
#include <QLibraryInfo>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "qt/X11.h"

inline namespace KadrantInternal {
TQtBackendState& QtBackend() {
    // Built in place on first use and never destroyed (see QtBackend.h).
    alignas(TQtBackendState) static unsigned char Storage[sizeof(TQtBackendState)];
    static TQtBackendState* const State = new (Storage) TQtBackendState();
    return *State;
}
}  // namespace KadrantInternal

namespace {

void FilterMessages(QtMsgType Type, const QMessageLogContext& Context, const QString& Message) {
    // Running as a user without a session (CI, Xvfb) is normal for this program.
    if (Message.startsWith(QLatin1String("QStandardPaths: "))) return;
    if (QtMessageHandler Previous = QtBackend().PreviousHandler) Previous(Type, Context, Message);
}

std::string BaseName(const char* Path) {
    std::string Name = Path ? Path : "kadrant";
    const auto Slash = Name.find_last_of('/');
    if (Slash != std::string::npos) Name.erase(0, Slash + 1);
    return Name.empty() ? std::string("kadrant") : Name;
}

// Whether a Wayland compositor answers on the socket that WAYLAND_DISPLAY names (a path, or a
// name in XDG_RUNTIME_DIR).
bool CanConnectWayland(const std::string& Name) {
    std::string Path = Name;
    if (Path.empty() || Path[0] != '/') {
        const char* RuntimeDir = std::getenv("XDG_RUNTIME_DIR");
        if (!RuntimeDir || !*RuntimeDir) return false;
        Path = std::string(RuntimeDir) + "/" + Name;
    }
    sockaddr_un Address{};
    if (Path.size() >= sizeof(Address.sun_path)) return false;
    Address.sun_family = AF_UNIX;
    std::memcpy(Address.sun_path, Path.c_str(), Path.size() + 1);
    const int Socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (Socket < 0) return false;
    const bool Connected =
        ::connect(Socket, reinterpret_cast<const sockaddr*>(&Address), sizeof(Address)) == 0;
    ::close(Socket);
    return Connected;
}

// Whether this Qt has its Wayland platform plugin (a separate package on Debian).
bool HasWaylandPlugin() {
    const QDir Platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QLatin1String("/platforms"));
    return !Platforms.entryList({QStringLiteral("libqwayland*")}, QDir::Files).isEmpty();
}

[[noreturn]] void NoDisplay(const char* Program, const std::string& Why) {
    std::fprintf(stderr, "%s: %s\n", BaseName(Program).c_str(), Why.c_str());
    std::exit(1);
}

// Qt aborts with a page of advice when it cannot reach a display; say it in one line instead.
// Without an explicit QT_QPA_PLATFORM this picks the one Qt would reach: X when DISPLAY opens,
// otherwise Wayland when its compositor answers and the plugin is there.
void CheckDisplay(const char* Program) {
    const char* Platform = std::getenv("QT_QPA_PLATFORM");
    const std::string Requested = Platform ? Platform : "";
    if (Requested.rfind("offscreen", 0) == 0 || Requested.rfind("minimal", 0) == 0 ||
        Requested.rfind("vnc", 0) == 0)
        return;
    const char* Display = std::getenv("DISPLAY");
    const char* Wayland = std::getenv("WAYLAND_DISPLAY");
    const bool HasDisplay = Display && *Display;
    const bool HasWayland = Wayland && *Wayland;
    const bool WantWayland =
        Requested.rfind("wayland", 0) == 0 || (Requested.empty() && !HasDisplay && HasWayland);
    if (WantWayland) {
        if (!HasWayland) NoDisplay(Program, "no Wayland display (WAYLAND_DISPLAY is not set)");
        if (!CanConnectWayland(Wayland))
            NoDisplay(Program, std::string("cannot connect to Wayland display ") + Wayland);
        if (!HasWaylandPlugin())
            NoDisplay(Program,
                      std::string("Wayland display ") + Wayland +
                          " found, but Qt's Wayland platform plugin is not installed; set DISPLAY for X");
        return;
    }
    if (!HasDisplay) NoDisplay(Program, "no display (DISPLAY is not set)");
    if (!X11::CanOpenDisplay(Display)) NoDisplay(Program, std::string("cannot open display ") + Display);
    // An X display that opens wins over a Wayland one, whatever Qt's own preference would be.
    if (Requested.empty()) ::setenv("QT_QPA_PLATFORM", "xcb", 1);
}

}  // namespace

inline namespace KadrantInternal {
namespace Backend {

void Initialize(int& Argc, char** Argv) {
    TQtBackendState& State = QtBackend();
    if (State.Application) return;
    const char* Program = Argc > 0 && Argv ? Argv[0] : nullptr;
    CheckDisplay(Program);
    // The program takes no command line: Qt gets its name alone. The environment (DISPLAY,
    // WAYLAND_DISPLAY, QT_QPA_PLATFORM, QT_SCALE_FACTOR, ...) still chooses the display.
    State.ProgramName = Program && *Program ? Program : "kadrant";
    State.ToolkitArgc = 1;
    State.ToolkitArgv[0] = State.ProgramName.data();
    State.ToolkitArgv[1] = nullptr;
    State.PreviousHandler = qInstallMessageHandler(FilterMessages);
    State.Application = new QApplication(State.ToolkitArgc, State.ToolkitArgv);
    // The program decides when it ends (the main form's close), not Qt.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // When the X server goes away, Qt ends the process with exit(1), from its reading thread,
    // while the program's thread goes on; exit's handlers would then destroy the forms and their
    // contexts under it, after Qt's own objects. The process ends at once instead, with a line
    // that says why. On any other exit, Qt's contexts are let alone from here on.
    X11::NoteConnection();
    std::atexit([] {
        if (X11::ConnectionBroken()) X11::ConnectionLost();
        QtBackend().Exiting = true;
    });
    // The program's icon, when it carries one, is every window's icon.
    if (QFile::exists(QStringLiteral(":/icons/MAINICON")))
        QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/MAINICON")));
}

bool Initialized() {
    return QtBackend().Application != nullptr;
}

void Shutdown() {
    TQtBackendState& State = QtBackend();
    delete State.Application;
    State.Application = nullptr;
}

void RunLoop() {
    TQtBackendState& State = QtBackend();
    QEventLoop Loop;
    QEventLoop* Outer = State.MainLoop;
    State.MainLoop = &Loop;
    Loop.exec();
    State.MainLoop = Outer;
}

void ExitLoop() {
    if (QEventLoop* Loop = QtBackend().MainLoop) Loop->exit(0);
}

void ProcessEvents(int Milliseconds) {
    if (Milliseconds <= 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        OwnConnection::Drain();
        return;
    }
    QEventLoop Loop;
    QTimer::singleShot(Milliseconds, Qt::PreciseTimer, &Loop, [&Loop] { Loop.exit(0); });
    Loop.exec();
}

void Post(std::function<void()> Function) {
    QMetaObject::invokeMethod(QtBackend().Application, std::move(Function), Qt::QueuedConnection);
}

bool LoadResource(const std::string& Name, std::vector<std::uint8_t>& Data) {
    QFile File(QStringLiteral(":/forms/") + QString::fromStdString(Name));
    if (!File.open(QIODevice::ReadOnly)) return false;
    const QByteArray Bytes = File.readAll();
    Data.assign(reinterpret_cast<const std::uint8_t*>(Bytes.constData()),
                reinterpret_cast<const std::uint8_t*>(Bytes.constData()) + Bytes.size());
    return true;
}

TFormWindow* CreateFormWindow(TForm* Form) {
    return new TQtFormWindow(Form);
}

void ScreenSize(int& Width, int& Height) {
    const QScreen* Screen = QGuiApplication::primaryScreen();
    if (!Screen) {
        Width = Height = 0;
        return;
    }
    const QSize Size = Screen->geometry().size() * Screen->devicePixelRatio();
    Width = Size.width();
    Height = Size.height();
}

}  // namespace Backend
}  // namespace KadrantInternal
