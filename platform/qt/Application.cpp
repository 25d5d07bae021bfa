// The Qt application and its loops: QApplication (boxes are widgets), the display check that
// comes before it, the main loop, timed loops for tests, posted calls, embedded resources and
// the screen. Qt's messages that report nothing wrong with the program are kept off stderr.
#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "qt/QtBackend.h"

namespace {

QApplication* TheApplication = nullptr;
QEventLoop* MainLoop = nullptr;
QtMessageHandler PreviousHandler = nullptr;

void FilterMessages(QtMsgType Type, const QMessageLogContext& Context, const QString& Message) {
    // Running as a user without a session (CI, Xvfb) is normal for this program.
    if (Message.startsWith(QLatin1String("QStandardPaths: "))) return;
    if (PreviousHandler) PreviousHandler(Type, Context, Message);
}

std::string BaseName(const char* Path) {
    std::string Name = Path ? Path : "kadrant";
    const auto Slash = Name.find_last_of('/');
    if (Slash != std::string::npos) Name.erase(0, Slash + 1);
    return Name.empty() ? std::string("kadrant") : Name;
}

// Qt aborts with a page of advice when it cannot reach a display; say it in one line instead.
void CheckDisplay(const char* Program) {
    const char* Platform = std::getenv("QT_QPA_PLATFORM");
    const std::string Requested = Platform ? Platform : "";
    if (Requested.rfind("offscreen", 0) == 0 || Requested.rfind("minimal", 0) == 0 || Requested.rfind("vnc", 0) == 0)
        return;
    const char* Display = std::getenv("DISPLAY");
    const char* Wayland = std::getenv("WAYLAND_DISPLAY");
    const bool HasDisplay = Display && *Display;
    const bool HasWayland = Wayland && *Wayland;
    if (Requested.rfind("wayland", 0) == 0) {
        if (HasWayland) return;
        std::fprintf(stderr, "%s: no Wayland display (WAYLAND_DISPLAY is not set)\n", BaseName(Program).c_str());
        std::exit(1);
    }
    if (!HasDisplay) {
        if (HasWayland && Requested.empty()) return;
        std::fprintf(stderr, "%s: no display (DISPLAY is not set)\n", BaseName(Program).c_str());
        std::exit(1);
    }
    if (!X11::CanOpenDisplay(Display)) {
        std::fprintf(stderr, "%s: cannot open display %s\n", BaseName(Program).c_str(), Display);
        std::exit(1);
    }
}

}  // namespace

namespace Backend {

void Initialize(int& Argc, char** Argv) {
    if (TheApplication) return;
    CheckDisplay(Argc > 0 ? Argv[0] : nullptr);
    PreviousHandler = qInstallMessageHandler(FilterMessages);
    TheApplication = new QApplication(Argc, Argv);
    // The program decides when it ends (the main form's close), not Qt.
    QGuiApplication::setQuitOnLastWindowClosed(false);
}

bool Initialized() { return TheApplication != nullptr; }

void Shutdown() {
    delete TheApplication;
    TheApplication = nullptr;
}

void RunLoop() {
    QEventLoop Loop;
    QEventLoop* Outer = MainLoop;
    MainLoop = &Loop;
    Loop.exec();
    MainLoop = Outer;
}

void ExitLoop() {
    if (MainLoop) MainLoop->exit(0);
}

void ProcessEvents(int Milliseconds) {
    if (Milliseconds <= 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    QEventLoop Loop;
    QTimer::singleShot(Milliseconds, Qt::PreciseTimer, &Loop, [&Loop] { Loop.exit(0); });
    Loop.exec();
}

void Post(std::function<void()> Function) {
    QMetaObject::invokeMethod(TheApplication, std::move(Function), Qt::QueuedConnection);
}

bool LoadResource(const std::string& Name, std::vector<std::uint8_t>& Data) {
    QFile File(QStringLiteral(":/forms/") + QString::fromStdString(Name));
    if (!File.open(QIODevice::ReadOnly)) return false;
    const QByteArray Bytes = File.readAll();
    Data.assign(reinterpret_cast<const std::uint8_t*>(Bytes.constData()),
                reinterpret_cast<const std::uint8_t*>(Bytes.constData()) + Bytes.size());
    return true;
}

TFormWindow* CreateFormWindow(TForm* Form) { return new TQtFormWindow(Form); }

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
