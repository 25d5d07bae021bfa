// The Win32 backend on the real system (under Wine in the Windows stage): a form's window is a
// window of a class named after the form's class, with the program's icon; the system's messages
// reach the form's WndProc as they are sent and what the form leaves goes to DefWindowProcW;
// creating the window sends WM_NCCREATE, WM_NCCALCSIZE and WM_CREATE, the first WM_SIZE comes
// with the first show; the window has the mouse captured while a button is held, and a capture taken away
// ends the held buttons' drags; UTF-8 texts reach the system as the right UTF-16; timers tick through
// SetTimer, and the system timer's fine resolution is held exactly while a short one runs; boxes
// pass the hooks and are the system's own; the quit message comes from the system's queue, and
// one waiting when a box opens comes after the box.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ExtCtrls.h"
#include "platform/Forms.h"
#include "platform/PlatformTesting.h"
#include "platform/Win32.h"

// The program's import table entries of timeBeginPeriod and timeEndPeriod (winmm), through
// which the backend calls them.
using TPeriodCall = UINT(WINAPI*)(UINT);
#ifdef _WIN64
extern TPeriodCall ImportedTimeBeginPeriod asm("__imp_timeBeginPeriod");
extern TPeriodCall ImportedTimeEndPeriod asm("__imp_timeEndPeriod");
#else
extern TPeriodCall ImportedTimeBeginPeriod asm("__imp__timeBeginPeriod@4");
extern TPeriodCall ImportedTimeEndPeriod asm("__imp__timeEndPeriod@4");
#endif

namespace {

class TWin32Probe : public TForm {
public:
    explicit TWin32Probe(TComponent* AOwner) : TForm(AOwner) {}
    static const TPublished& Published() {
        static const TPublished Table("TWin32Probe", &TForm::Published(),
                                      {
                                          PublishedMethod<&TWin32Probe::FormKeyDown>("FormKeyDown"),
                                          PublishedMethod<&TWin32Probe::FormClose>("FormClose"),
                                      });
        return Table;
    }

    void WndProc(TMessage& Message) override {
        Received.push_back(Message);
        TForm::WndProc(Message);
    }
    void FormKeyDown(TObject*, WORD& Key, TShiftState Shift) { Keys.push_back({Key, Shift}); }
    void FormClose(TObject*, TCloseAction& Action) {
        ++Closes;
        Action = caNone;
    }

    std::vector<TMessage> Of(UINT Msg) const {
        std::vector<TMessage> Found;
        for (const TMessage& M : Received)
            if (M.Msg == Msg) Found.push_back(M);
        return Found;
    }

    std::vector<TMessage> Received;
    std::vector<std::pair<WORD, TShiftState>> Keys;
    int Closes = 0;
};

TWin32Probe* Probe = nullptr;

std::wstring WindowText(HWND Window) {
    wchar_t Text[256] = {};
    GetWindowTextW(Window, Text, 256);
    return Text;
}

class Win32Backend : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Application->Initialize();
        Application->CreateForm(ClassOf<TWin32Probe>, &Probe);
        Probe->Show();
        PlatformTesting::ProcessMessagesUntil([] { return !Probe->Of(WM_PAINT).empty(); }, 10000);
    }
    void SetUp() override {
        ASSERT_NE(Probe, nullptr);
        Probe->Received.clear();
        Probe->Keys.clear();
        PlatformTesting::ResetQuit();
    }
    HWND Window() const { return Probe->Handle; }
};

TEST_F(Win32Backend, TheFormsWindowIsAWindowOfItsClassWithTheProgramsIcon) {
    ASSERT_TRUE(IsWindow(Window()));
    EXPECT_TRUE(IsWindowVisible(Window()));
    wchar_t Class[64] = {};
    GetClassNameW(Window(), Class, 64);
    EXPECT_EQ(std::wstring(Class), L"TWin32Probe");
    const auto Style = GetClassLongPtrW(Window(), GCL_STYLE);
    EXPECT_TRUE(Style & CS_OWNDC) << "an OpenGL window keeps its device context";
    const HICON Icon = reinterpret_cast<HICON>(GetClassLongPtrW(Window(), GCLP_HICON));
    ASSERT_NE(Icon, nullptr);
    ICONINFO Info{};
    ASSERT_TRUE(GetIconInfo(Icon, &Info));
    BITMAP Colour{};
    GetObjectW(Info.hbmColor, sizeof Colour, &Colour);
    EXPECT_EQ(Colour.bmWidth, 32) << "MAINICON, 32 x 32";
    EXPECT_EQ(Colour.bmHeight, 32);
    DeleteObject(Info.hbmColor);
    DeleteObject(Info.hbmMask);
    // The outer frame is the form file's Left, Top, Width and Height.
    RECT Frame{};
    GetWindowRect(Window(), &Frame);
    EXPECT_EQ(Frame.left, 60);
    EXPECT_EQ(Frame.top, 50);
    EXPECT_EQ(Frame.right - Frame.left, 500);
    EXPECT_EQ(Frame.bottom - Frame.top, 360);
}

TEST_F(Win32Backend, Utf8TextsReachTheSystemAsUtf16) {
    EXPECT_EQ(WindowText(Window()),
              L"Pr\u00f3ba: za\u017c\u00f3\u0142\u0107 g\u0119\u015bl\u0105 ja\u017a\u0144");
    Probe->Caption = "Łódź, Źdźbło";
    EXPECT_EQ(WindowText(Window()), L"\u0141\u00f3d\u017a, \u0179d\u017ab\u0142o");
    EXPECT_EQ(Probe->Caption().str(), "Łódź, Źdźbło") << "the caption reads back as set";
}

TEST_F(Win32Backend, MessagesReachTheWindowProcedureAsTheSystemSendsThem) {
    // Sent: synchronously, with the codes and parameters as they are.
    EXPECT_EQ(SendMessageW(Window(), WM_USER + 7, 0x1234, -5), 0);
    ASSERT_EQ(Probe->Of(WM_USER + 7).size(), 1u);
    EXPECT_EQ(Probe->Of(WM_USER + 7)[0].WParam, 0x1234u);
    EXPECT_EQ(Probe->Of(WM_USER + 7)[0].LParam, -5);
    // Posted input goes through the loop, which translates keys into characters too.
    PostMessageW(Window(), WM_KEYDOWN, VK_F5, 0x003F0001);
    PostMessageW(Window(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(12, 34));
    ASSERT_TRUE(PlatformTesting::ProcessMessagesUntil([] { return !Probe->Of(WM_MOUSEMOVE).empty(); }, 5000));
    ASSERT_EQ(Probe->Keys.size(), 1u);
    EXPECT_EQ(Probe->Keys[0].first, VK_F5);
    EXPECT_EQ(Probe->Of(WM_KEYDOWN).at(0).LParam, 0x003F0001) << "the scan code stays in LParam";
    EXPECT_EQ(Probe->Of(WM_MOUSEMOVE).back().LParam, MAKELPARAM(12, 34));
    EXPECT_EQ(Probe->Of(WM_MOUSEMOVE).back().WParam, static_cast<WPARAM>(MK_LBUTTON));
}

TEST_F(Win32Backend, TheClientSizeIsSetAtOnceWithItsSizeMessage) {
    Probe->ClientWidth = 300;
    Probe->ClientHeight = 200;
    ASSERT_FALSE(Probe->Of(WM_SIZE).empty()) << "sent before the assignment returns";
    EXPECT_EQ(Probe->Of(WM_SIZE).back().LParam, MAKELPARAM(300, 200));
    RECT Client{};
    GetClientRect(Window(), &Client);
    EXPECT_EQ(Client.right, 300);
    EXPECT_EQ(Client.bottom, 200);
    EXPECT_EQ(Probe->ClientWidth(), 300);
}

TEST_F(Win32Backend, WindowCommandsAreCarriedOutByTheDefaultProcessing) {
    SendMessageW(Window(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(IsZoomed(Window()));
    ASSERT_FALSE(Probe->Of(WM_SIZE).empty());
    EXPECT_EQ(Probe->Of(WM_SIZE).back().WParam, SIZE_MAXIMIZED);
    SendMessageW(Window(), WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsZoomed(Window()));
    // SC_CLOSE becomes WM_CLOSE, the form's close protocol (which keeps the window here).
    const int Before = Probe->Closes;
    SendMessageW(Window(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(Probe->Closes, Before + 1);
    EXPECT_EQ(Probe->Of(WM_CLOSE).size(), 1u);
    EXPECT_TRUE(IsWindow(Window())) << "WM_CLOSE is the form's: no DestroyWindow";
    EXPECT_FALSE(PlatformTesting::QuitPosted());
}

// What the form gets while its window is created, and when its first size message comes.
TEST_F(Win32Backend, CreationSendsTheCreateMessagesAndTheFirstSizeComesWithTheShow) {
    TWin32Probe* Second = nullptr;
    Application->CreateForm(ClassOf<TWin32Probe>, &Second);
    ASSERT_NE(Second, nullptr);
    ASSERT_TRUE(Second->Received.empty()) << "no window before its handle is asked for";
    const HWND Created = Second->Handle;
    ASSERT_TRUE(IsWindow(Created));
    std::vector<UINT> Order;
    for (const TMessage& M : Second->Received)
        if (M.Msg == WM_NCCREATE || M.Msg == WM_NCCALCSIZE || M.Msg == WM_CREATE) Order.push_back(M.Msg);
    ASSERT_GE(Order.size(), 3u);
    EXPECT_EQ(Order[0], static_cast<UINT>(WM_NCCREATE)) << "the first message the form gets";
    EXPECT_EQ(Second->Received.front().Msg, static_cast<UINT>(WM_NCCREATE));
    EXPECT_EQ(Order[1], static_cast<UINT>(WM_NCCALCSIZE));
    EXPECT_EQ(Order.back(), static_cast<UINT>(WM_CREATE));
    EXPECT_TRUE(Second->Of(WM_SIZE).empty()) << "no size message during the creation";
    Second->Show();
    ASSERT_FALSE(Second->Of(WM_SIZE).empty()) << "the first size message comes with the show";
    RECT Client{};
    GetClientRect(Created, &Client);
    EXPECT_EQ(Second->Of(WM_SIZE).front().LParam, MAKELPARAM(Client.right, Client.bottom));
    delete Second;
    EXPECT_FALSE(IsWindow(Created));
}

// The system's mouse capture while buttons are held: taken at each button's press (a double
// click's too), kept while any is down, given back at the last release.
TEST_F(Win32Backend, TheMouseIsCapturedWhileAButtonIsHeld) {
    struct TCase {
        const char* Name;
        UINT Down, Up;
        WPARAM Held;
        WORD XButton;
    };
    const TCase Cases[] = {
        {"left", WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, 0},
        {"left, double click", WM_LBUTTONDBLCLK, WM_LBUTTONUP, MK_LBUTTON, 0},
        {"right", WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, 0},
        {"middle", WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON, 0},
        {"first side button", WM_XBUTTONDOWN, WM_XBUTTONUP, MK_XBUTTON1, XBUTTON1},
        {"first side button, double click", WM_XBUTTONDBLCLK, WM_XBUTTONUP, MK_XBUTTON1, XBUTTON1},
        {"second side button", WM_XBUTTONDOWN, WM_XBUTTONUP, MK_XBUTTON2, XBUTTON2},
    };
    ASSERT_EQ(GetCapture(), nullptr);
    for (const TCase& Case : Cases) {
        SendMessageW(Window(), Case.Down, MAKEWPARAM(Case.Held, Case.XButton), MAKELPARAM(20, 30));
        EXPECT_EQ(GetCapture(), Window()) << Case.Name << ": pressed";
        SendMessageW(Window(), Case.Up, MAKEWPARAM(0, Case.XButton), MAKELPARAM(0xFFF6, 0xFFEC));
        EXPECT_EQ(GetCapture(), nullptr) << Case.Name << ": released";
    }
    // Two buttons: the capture stays until the second is released, whichever goes first (a
    // press tracked as another button gives the capture back while it is still held).
    for (const auto& Pair :
         {std::pair{Cases[0], Cases[3]}, std::pair{Cases[3], Cases[0]}, std::pair{Cases[4], Cases[6]},
          std::pair{Cases[6], Cases[4]}, std::pair{Cases[0], Cases[4]}}) {
        const TCase &First = Pair.first, &Second = Pair.second;
        const std::string Name = std::string(First.Name) + " then " + Second.Name;
        SendMessageW(Window(), First.Down, MAKEWPARAM(First.Held, First.XButton), MAKELPARAM(20, 30));
        SendMessageW(Window(), Second.Down, MAKEWPARAM(First.Held | Second.Held, Second.XButton),
                     MAKELPARAM(20, 30));
        SendMessageW(Window(), Second.Up, MAKEWPARAM(First.Held, Second.XButton), MAKELPARAM(25, 30));
        EXPECT_EQ(GetCapture(), Window()) << Name << ": the " << First.Name << " is still held";
        SendMessageW(Window(), First.Up, MAKEWPARAM(0, First.XButton), MAKELPARAM(25, 30));
        EXPECT_EQ(GetCapture(), nullptr) << Name << ": both released";
    }
    EXPECT_TRUE(Probe->Of(WM_CAPTURECHANGED).size() >= std::size(Cases) + 5)
        << "each release of the capture is the system's, told to the form";
}

// A capture taken away while buttons are held (another window takes the mouse) ends their
// drags: the form gets each held button's release, with the buttons still held.
TEST_F(Win32Backend, ACaptureTakenAwayEndsTheHeldButtonsDrags) {
    const HWND Other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                       GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(Other, nullptr);
    SendMessageW(Window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 30));
    SendMessageW(Window(), WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(20, 30));
    ASSERT_EQ(GetCapture(), Window());
    Probe->Received.clear();
    SetCapture(Other);
    ASSERT_EQ(Probe->Of(WM_CAPTURECHANGED).size(), 1u);
    EXPECT_EQ(reinterpret_cast<HWND>(Probe->Of(WM_CAPTURECHANGED)[0].LParam), Other);
    const std::vector<TMessage> Left = Probe->Of(WM_LBUTTONUP), Right = Probe->Of(WM_RBUTTONUP);
    ASSERT_EQ(Left.size(), 1u) << "the left drag ends";
    ASSERT_EQ(Right.size(), 1u) << "the right drag ends";
    EXPECT_EQ(Left[0].WParam & (MK_LBUTTON | MK_RBUTTON), static_cast<WPARAM>(MK_RBUTTON));
    EXPECT_EQ(Right[0].WParam & (MK_LBUTTON | MK_RBUTTON), 0u);
    // After the capture change, and at the pointer's position in client coordinates.
    EXPECT_EQ(Probe->Received.front().Msg, static_cast<UINT>(WM_CAPTURECHANGED));
    POINT Pointer{};
    GetCursorPos(&Pointer);
    ScreenToClient(Window(), &Pointer);
    EXPECT_EQ(static_cast<short>(LOWORD(Left[0].LParam)), Pointer.x);
    EXPECT_EQ(static_cast<short>(HIWORD(Left[0].LParam)), Pointer.y);
    EXPECT_EQ(GetCapture(), Other) << "the capture is the other window's";

    // Side buttons: each held one's drag ends with its own release, the first side button's
    // with XBUTTON1, the second's with XBUTTON2.
    struct TSideCase {
        const char* Name;
        std::vector<WORD> Held;
    };
    for (const TSideCase& Case :
         {TSideCase{"first side button", {XBUTTON1}}, TSideCase{"second side button", {XBUTTON2}},
          TSideCase{"both side buttons", {XBUTTON1, XBUTTON2}},
          TSideCase{"second then first", {XBUTTON2, XBUTTON1}}}) {
        SCOPED_TRACE(Case.Name);
        ReleaseCapture();
        WPARAM Down = 0;
        for (const WORD XButton : Case.Held) {
            Down |= XButton == XBUTTON1 ? MK_XBUTTON1 : MK_XBUTTON2;
            SendMessageW(Window(), WM_XBUTTONDOWN, MAKEWPARAM(Down, XButton), MAKELPARAM(20, 30));
        }
        ASSERT_EQ(GetCapture(), Window());
        Probe->Received.clear();
        SetCapture(Other);
        std::vector<WORD> Released;
        for (const TMessage& Up : Probe->Of(WM_XBUTTONUP)) Released.push_back(HIWORD(Up.WParam));
        std::vector<WORD> Expected = Case.Held;
        std::sort(Expected.begin(), Expected.end());
        EXPECT_EQ(Released, Expected) << "the side buttons released, as GET_XBUTTON_WPARAM reads them";
        EXPECT_TRUE(Probe->Of(WM_LBUTTONUP).empty() && Probe->Of(WM_RBUTTONUP).empty() &&
                    Probe->Of(WM_MBUTTONUP).empty());
    }
    // The next press in the form takes it back.
    ReleaseCapture();
    SendMessageW(Window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 30));
    EXPECT_EQ(GetCapture(), Window());
    SendMessageW(Window(), WM_LBUTTONUP, 0, MAKELPARAM(20, 30));
    EXPECT_EQ(GetCapture(), nullptr);
    DestroyWindow(Other);

    // A box of the form's, opened during a drag (a real one, closed once it is up), ends it too.
    SendMessageW(Window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 30));
    ASSERT_EQ(GetCapture(), Window());
    Probe->Received.clear();
    bool CapturedWhileUp = true;
    PlatformTesting::OnBoxShown([&](const PlatformTesting::TBoxRecord&) {
        CapturedWhileUp = GetCapture() == Window();
        PlatformTesting::CloseOpenBox();
    });
    EXPECT_EQ(MessageBoxA(Window(), "Przerwa", "Chwytanie", MB_OK), IDOK);
    PlatformTesting::OnBoxShown(nullptr);
    EXPECT_FALSE(CapturedWhileUp) << "the box takes the capture away";
    EXPECT_EQ(Probe->Of(WM_LBUTTONUP).size(), 1u) << "the drag ends with the box";
    EXPECT_NE(GetCapture(), Window());
}

TEST_F(Win32Backend, TimersTickThroughTheLoop) {
    TTimer Timer(nullptr);
    int Ticks = 0;
    struct TCounter {
        int* Ticks;
        void Tick(TObject*) { ++*Ticks; }
    } Counter{&Ticks};
    Timer.OnTimer = MethodOf(&Counter, &TCounter::Tick);
    Timer.Interval = 10;
    Timer.Enabled = true;
    EXPECT_TRUE(PlatformTesting::ProcessMessagesUntil([&] { return Ticks >= 3; }, 10000));
    Timer.Enabled = false;
    const int Stopped = Ticks;
    PlatformTesting::ProcessMessagesFor(100);
    EXPECT_EQ(Ticks, Stopped) << "a disabled timer does not tick";
}

// The calls the backend makes to timeBeginPeriod and timeEndPeriod, taken in the program's own
// import table (the backend calls them through it), in the order made.
struct TResolutionCalls {
    using TCall = TPeriodCall;
    static inline std::vector<std::string> Made;
    static UINT WINAPI Begin(UINT Period) {
        Made.push_back("begin " + std::to_string(Period));
        return 0;
    }
    static UINT WINAPI End(UINT Period) {
        Made.push_back("end " + std::to_string(Period));
        return 0;
    }
    TCall SavedBegin = nullptr, SavedEnd = nullptr;
    TResolutionCalls() {
        SavedBegin = Swap(&ImportedTimeBeginPeriod, &Begin);
        SavedEnd = Swap(&ImportedTimeEndPeriod, &End);
        Made.clear();
    }
    ~TResolutionCalls() {
        Swap(&ImportedTimeBeginPeriod, SavedBegin);
        Swap(&ImportedTimeEndPeriod, SavedEnd);
    }
    static TCall Swap(TCall* Entry, TCall Call) {
        DWORD Was = 0;
        VirtualProtect(Entry, sizeof *Entry, PAGE_READWRITE, &Was);
        const TCall Old = *Entry;
        *Entry = Call;
        VirtualProtect(Entry, sizeof *Entry, Was, &Was);
        return Old;
    }
};

// The fine resolution (1 ms) is held exactly while a timer shorter than the system timer's
// default period (15.6 ms) runs: asked for when the first such timer starts, given back, once,
// when the last one stops, its interval grows, or it is destroyed; longer timers never ask.
TEST_F(Win32Backend, TheSystemTimersFineResolutionIsHeldWhileAShortTimerRuns) {
    TResolutionCalls Calls;
    using TSteps = std::vector<std::string>;
    auto Taken = [] {
        TSteps Made = TResolutionCalls::Made;
        TResolutionCalls::Made.clear();
        return Made;
    };
    {
        // A timer runs from its construction, at 1000 ms.
        TTimer Ten(nullptr), Long(nullptr);
        Ten.Enabled = false;
        Ten.Interval = 10;
        Long.Interval = 100;
        EXPECT_EQ(Taken(), TSteps{}) << "a 1000 ms and a 100 ms timer";
        Long.Interval = 16;
        EXPECT_EQ(Taken(), TSteps{}) << "a 16 ms timer";
        Ten.Enabled = true;
        EXPECT_EQ(Taken(), TSteps{"begin 1"}) << "the 10 ms timer starts";
        Long.Interval = 15;
        EXPECT_EQ(Taken(), TSteps{}) << "a second short timer: held already";
        Ten.Enabled = false;
        EXPECT_EQ(Taken(), TSteps{}) << "the other short timer still runs";
        Long.Interval = 250;
        EXPECT_EQ(Taken(), TSteps{"end 1"}) << "the last short timer becomes a long one";
        Long.Interval = 10;
        EXPECT_EQ(Taken(), TSteps{"begin 1"}) << "a long timer becomes a short one";
        Long.Enabled = false;
        EXPECT_EQ(Taken(), TSteps{"end 1"}) << "the last short timer stops";
        Long.Enabled = false;
        EXPECT_EQ(Taken(), TSteps{}) << "stopped again";
        Ten.Enabled = true;
        EXPECT_EQ(Taken(), TSteps{"begin 1"});
        PlatformTesting::ProcessMessagesFor(50);
        EXPECT_EQ(Taken(), TSteps{}) << "the ticks ask for nothing";
    }
    EXPECT_EQ(Taken(), TSteps{"end 1"}) << "a running short timer destroyed";
}

TEST_F(Win32Backend, BoxesPassTheHooksAndAreTheSystemsOwn) {
    PlatformTesting::RecordBoxes(true);
    EXPECT_EQ(MessageBoxA(Window(), "Zapisany", "Nagłówek", MB_OK), IDOK);
    PlatformTesting::RecordBoxes(false);
    ASSERT_EQ(PlatformTesting::RecordedBoxes().size(), 1u);
    EXPECT_EQ(PlatformTesting::RecordedBoxes()[0].Caption.str(), "Nagłówek");
    PlatformTesting::ClearRecordedBoxes();

    // A real box: its caption and its text, read from the system while it is up.
    std::wstring Caption, Text;
    bool Owned = false;
    PlatformTesting::OnBoxShown([&](const PlatformTesting::TBoxRecord&) {
        const HWND Box = FindWindowW(L"#32770", nullptr);
        if (Box) {
            Caption = WindowText(Box);
            wchar_t Static[256] = {};
            // The text of a message box is its static control 0xFFFF.
            GetDlgItemTextW(Box, 0xFFFF, Static, 256);
            Text = Static;
            Owned = GetWindow(Box, GW_OWNER) == Window();
        }
        PlatformTesting::CloseOpenBox();
    });
    EXPECT_EQ(MessageBoxA(Window(), "Źdźbło, łódź i gęś", "Pytanie: zażółć", MB_OK | MB_ICONQUESTION), IDOK);
    PlatformTesting::OnBoxShown(nullptr);
    EXPECT_EQ(Caption, L"Pytanie: za\u017c\u00f3\u0142\u0107");
    EXPECT_EQ(Text, L"\u0179d\u017ab\u0142o, \u0142\u00f3d\u017a i g\u0119\u015b");
    EXPECT_TRUE(Owned) << "owned by the window given";
}

TEST_F(Win32Backend, TheQuitMessageComesFromTheSystemsQueue) {
    PostQuitMessage(3);
    int Code = 0;
    EXPECT_TRUE(
        PlatformTesting::ProcessMessagesUntil([&] { return PlatformTesting::QuitPosted(&Code); }, 5000));
    EXPECT_EQ(Code, 3);
    PlatformTesting::ResetQuit();
}

bool BoxAnswered = false;
void CALLBACK AnswerTheBox(HWND, UINT, UINT_PTR, DWORD) {
    if (!BoxAnswered) BoxAnswered = PlatformTesting::CloseOpenBox();
}

// A quit message already posted when a box opens (a half-made view's destructor posts one
// before the entry point shows why it failed) leaves the box up until it is answered, and
// comes after it.
TEST_F(Win32Backend, AQuitWaitingWhenABoxOpensComesAfterTheBoxIsAnswered) {
    PostQuitMessage(5);
    // Answered a while after it is up, by a timer of the box's own loop: a box that the quit
    // ends is gone by then.
    BoxAnswered = false;
    const UINT_PTR Timer = SetTimer(nullptr, 0, 300, AnswerTheBox);
    EXPECT_EQ(MessageBoxA(Window(), "Widok nie powstał", "Koniec", MB_OK | MB_ICONERROR), IDOK);
    KillTimer(nullptr, Timer);
    EXPECT_TRUE(BoxAnswered) << "the box closed by itself";
    int Code = 0;
    EXPECT_TRUE(
        PlatformTesting::ProcessMessagesUntil([&] { return PlatformTesting::QuitPosted(&Code); }, 5000))
        << "the quit is gone";
    EXPECT_EQ(Code, 5);
    PlatformTesting::ResetQuit();
}

TEST_F(Win32Backend, FormResourcesAreRcdataNamedAfterTheClass) {
    const HRSRC Found = FindResourceW(nullptr, L"TWIN32PROBE", reinterpret_cast<LPCWSTR>(RT_RCDATA));
    ASSERT_NE(Found, nullptr);
    const auto* Bytes = static_cast<const char*>(LockResource(LoadResource(nullptr, Found)));
    ASSERT_NE(Bytes, nullptr);
    EXPECT_EQ(std::string(Bytes, 4), "TPF0") << "the binary form stream";
}

}  // namespace
