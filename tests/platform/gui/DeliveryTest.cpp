// Window messages that reach the form without real input: creation, the form resource,
// geometry, resizes, window commands, closing, boxes and the box seams.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include "ProbeForm.h"
#include "platform/Dialogs.h"
#include "platform/PlatformTesting.h"

namespace {

// Checks what the probe form records and reports when it is created, resized, commanded and
// closed, and what the message box seams record. Most window tests note the length of
// Form->Received, cause something, let messages run and search from that mark, so that earlier
// messages do not count. The quit state and the box recorder are shared by the tests in a process,
// so the fixture clears them around each one. The form is made by the test itself and deleted in
// TearDown.
class Delivery : public ::testing::Test {
protected:
    void SetUp() override {
        Application->Initialize();
        PlatformTesting::ResetQuit();
    }
    void TearDown() override {
        // Form stays null in tests that open no window, and delete then does nothing.
        delete Form;
        PlatformTesting::ResetQuit();
        PlatformTesting::RecordBoxes(false);
        PlatformTesting::ClearRecordedBoxes();
    }
    TProbeForm* Form = nullptr;
};

TEST_F(Delivery, FormResourceIsAppliedBeforeTheWindowExists) {
    Form = CreateProbe("Resource");
    EXPECT_EQ(Application->MainForm(), Form);
    // Asked this way because reading Handle would itself create the window.
    EXPECT_FALSE(Form->HandleAllocated());
    EXPECT_EQ(Form->Name, "Probe");
    EXPECT_EQ(Form->Left(), 194);
    EXPECT_EQ(Form->Top(), 168);
    EXPECT_EQ(Form->Width(), 870);
    EXPECT_EQ(Form->Height(), 500);
    EXPECT_EQ(Form->Color, clBtnFace);
    EXPECT_EQ(Form->Font.Charset, DEFAULT_CHARSET);
    EXPECT_EQ(Form->Font.Color, clWindowText);
    // A negative height measures the characters without internal leading: 11 pixels at 96 per inch
    // is 11 * 72 / 96, about 8 points.
    EXPECT_EQ(Form->Font.Height, -11);
    EXPECT_EQ(Form->Font.Name, "MS Sans Serif");
    EXPECT_TRUE(Form->Font.Style.empty());
    EXPECT_TRUE(Form->KeyPreview);
    EXPECT_EQ(Form->PixelsPerInch, 96);
    EXPECT_EQ(Form->TextHeight, 13);
    EXPECT_TRUE(Form->OnKeyDown);
    EXPECT_TRUE(Form->OnClose);
    EXPECT_TRUE(Form->Received.empty());
}

TEST_F(Delivery, CreatingTheWindowSendsTheClientSizeAndPlacesItAtTheResourceGeometry) {
    Form = CreateProbe("Creation");
    const HWND Handle = Form->Handle;
    ASSERT_NE(Handle, nullptr);
    // Sent from inside Handle, as the window was made.
    ASSERT_FALSE(Form->Received.empty());
    const TMessage& First = Form->Received.front().Message;
    EXPECT_EQ(First.Msg, WM_SIZE);
    EXPECT_EQ(First.WParam, SIZE_RESTORED);
    // The client size is packed into LParam, width in the low word and height in the high word.
    EXPECT_EQ(LOWORD(First.LParam), 870);
    EXPECT_EQ(HIWORD(First.LParam), 500);
    // Noted while the message was being handled: the form already has its handle then, so a size
    // handler can use it.
    EXPECT_TRUE(Form->Received.front().HandleAllocated);
    EXPECT_EQ(Form->Received.front().ClientWidth, 870);
    // A second read returns the same window and does not make another.
    EXPECT_EQ(HWND(Form->Handle), Handle);

    const TOnScreen Shown = ShowAndFind(Form, "Creation");
    ASSERT_NE(Shown.Window, 0ul);
    // No window manager: the client area is the whole window.
    EXPECT_EQ(Shown.X, 194);
    EXPECT_EQ(Shown.Y, 168);
    EXPECT_EQ(Shown.Width, 870);
    EXPECT_EQ(Shown.Height, 500);
    EXPECT_EQ(Form->ClientWidth(), 870);
    EXPECT_EQ(Form->ClientHeight(), 500);
    ExpectScreenIsTheDisplay();
}

TEST_F(Delivery, AResizeFromOutsideSendsSizingWithTheOldSizeThenSize) {
    Form = CreateProbe("Resize");
    ASSERT_TRUE(ShowAndWaitForPaint(Form));
    const XClient::TWindow W = XClient::FindByCaption("Resize");
    ASSERT_NE(W, 0ul);
    // Marks the end of the messages from creation and showing, which include a WM_SIZE of their
    // own.
    const std::size_t Before = Form->Received.size();
    XClient::Resize(W, 600, 400);
    ASSERT_TRUE(
        PlatformTesting::ProcessMessagesUntil([&] { return Form->IndexOf(WM_SIZE, Before) >= 0; }, 30000));
    const int Sizing = Form->IndexOf(WM_SIZING, Before);
    const int Size = Form->IndexOf(WM_SIZE, Before);
    // IndexOf gives -1 when nothing is found. That would pass the comparison below and then be
    // used as an index, so the test must stop here.
    ASSERT_GE(Sizing, 0);
    EXPECT_LT(Sizing, Size);
    // At WM_SIZING the form still reports the old 870 x 500; the new size is in place once WM_SIZE
    // has been handled.
    EXPECT_EQ(Form->Received[Sizing].ClientWidth, 870);
    EXPECT_EQ(Form->Received[Sizing].ClientHeight, 500);
    const TMessage& M = Form->Received[Size].Message;
    EXPECT_EQ(M.WParam, SIZE_RESTORED);
    EXPECT_EQ(LOWORD(M.LParam), 600);
    EXPECT_EQ(HIWORD(M.LParam), 400);
    EXPECT_EQ(Form->ClientWidth(), 600);
    EXPECT_EQ(Form->ClientHeight(), 400);
}

TEST_F(Delivery, TheProgramsOwnResizeSendsSizeAtOnceWithoutSizing) {
    Form = CreateProbe("OwnResize");
    ASSERT_TRUE(ShowAndWaitForPaint(Form));
    const std::size_t Before = Form->Received.size();
    Form->ClientWidth = 500;
    // Checked before any messages are processed, so the WM_SIZE must have come from inside the
    // assignment.
    ASSERT_GE(Form->IndexOf(WM_SIZE, Before), 0);
    EXPECT_EQ(Form->ClientWidth(), 500);
    // Gives a late echo of the resize from the X server time to arrive, which must not turn into a
    // WM_SIZING.
    PlatformTesting::ProcessMessagesFor(200);
    EXPECT_EQ(Form->IndexOf(WM_SIZING, Before), -1);
    // The low word is the new width and the high word the height, which was 500 before and has not
    // changed.
    EXPECT_EQ(Form->Of(WM_SIZE).back().LParam, MAKELPARAM(500, 500));
}

TEST_F(Delivery, WindowCommandsChangeTheStateWithSizeMessagesAndNoSystemCommandEcho) {
    Form = CreateProbe("Commands");
    ASSERT_TRUE(ShowAndWaitForPaint(Form));
    // The first size message that the call brings, or one with code 0 when none comes.
    auto SizeAfter = [&](const std::function<void()>& Call) {
        const std::size_t Before = Form->Received.size();
        Call();
        PlatformTesting::ProcessMessagesFor(100);
        const int Size = Form->IndexOf(WM_SIZE, Before);
        EXPECT_GE(Size, 0) << "no size message";
        return Size >= 0 ? Form->Received[Size].Message : TMessage{};
    };
    // As DefWindowProc would: the base window procedure carries the command out.
    const TMessage Maximised = SizeAfter([&] { SendMessage(Form->Handle, WM_SYSCOMMAND, SC_MAXIMIZE, 0); });
    // The one sent here is recorded; carrying it out must not send another.
    EXPECT_EQ(Form->Of(WM_SYSCOMMAND).size(), 1u);
    EXPECT_EQ(Maximised.Msg, WM_SIZE);
    EXPECT_EQ(Maximised.WParam, SIZE_MAXIMIZED);

    const TMessage Minimised = SizeAfter([&] { ShowWindow(Form->Handle, SW_MINIMIZE); });
    EXPECT_EQ(Minimised.Msg, WM_SIZE);
    EXPECT_EQ(Minimised.WParam, SIZE_MINIMIZED);
    // A minimised window reports a client area of 0 x 0, so code that divides by the height has to
    // expect zero.
    EXPECT_EQ(Minimised.LParam, 0);
    EXPECT_EQ(Form->ClientWidth(), 0);

    const TMessage Restored = SizeAfter([&] { ShowWindow(Form->Handle, SW_RESTORE); });
    EXPECT_EQ(Restored.Msg, WM_SIZE);
    EXPECT_EQ(Restored.WParam, SIZE_RESTORED);
    // Restoring goes back to the size from before the maximise, not to the maximised one.
    EXPECT_EQ(Restored.LParam, MAKELPARAM(870, 500));
    EXPECT_EQ(Form->Of(WM_SYSCOMMAND).size(), 1u);
}

TEST_F(Delivery, TheCloseBoxRunsTheCloseProtocolAndClosingTheMainFormEndsTheLoop) {
    Form = CreateProbe("CloseBox");
    ASSERT_TRUE(ShowAndWaitForPaint(Form));
    const XClient::TWindow W = XClient::FindByCaption("CloseBox");
    ASSERT_NE(W, 0ul);
    // Asks the window to close as a window manager does, with a message to the client, so the form
    // can still refuse.
    auto Close = [&] { XClient::SendDeleteWindow(W); };
    // With caNone the handler turns the close down: WM_CLOSE arrives and OnClose runs, but the
    // form stays visible and no quit is posted.
    Form->CloseAction = caNone;
    Close();
    ASSERT_TRUE(PlatformTesting::ProcessMessagesUntil([&] { return Form->Closes == 1; }, 30000));
    EXPECT_TRUE(Form->Has(WM_CLOSE));
    EXPECT_FALSE(PlatformTesting::QuitPosted());
    EXPECT_TRUE(Form->Visible());

    Form->CloseAction = caHide;
    Close();
    ASSERT_TRUE(PlatformTesting::ProcessMessagesUntil([&] { return Form->Closes == 2; }, 30000));
    // Starts at -1, so that the 0 checked below must have been written by QuitPosted.
    int Code = -1;
    EXPECT_TRUE(PlatformTesting::QuitPosted(&Code));
    EXPECT_EQ(Code, 0);
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(Delivery, RunShowsTheMainFormAndReturnsOnQuit) {
    Form = CreateProbe("Run");
    Form->OnMessage = [](TMessage& M) {
        // Painting needs a visible window, so quitting from the first paint ends the loop and also
        // shows that Run put the form on screen.
        if (M.Msg == WM_PAINT) PostQuitMessage(3);
    };
    Application->Run();
    EXPECT_TRUE(Form->Visible());
    int Code = 0;
    EXPECT_TRUE(PlatformTesting::QuitPosted(&Code));
    EXPECT_EQ(Code, 3);
}

TEST_F(Delivery, KeyMessagesReachOnKeyDownAndCarryTheKeyItLeaves) {
    Form = CreateProbe("Keys");
    Form->Handle();
    Form->OnKeyDown = [](TObject*, WORD& Key, TShiftState) {
        // A handler sets Key to 0 to say that it has dealt with the key.
        if (Key == 'X') Key = 0;
    };
    TMessage M{WM_KEYDOWN, 'X', 0, 0};
    // WndProc takes the message by reference and writes the handler's key back into WParam: 'X'
    // becomes 0 here, while VK_F1 below passes through unchanged.
    Form->WndProc(M);
    EXPECT_EQ(M.WParam, 0u);
    M = TMessage{WM_KEYDOWN, VK_F1, 0, 0};
    Form->WndProc(M);
    EXPECT_EQ(M.WParam, VK_F1);
}

// Publishes a class name that has no form resource, so that CreateForm has nothing to load.
class NoResourceForm : public TForm {
public:
    explicit NoResourceForm(TComponent* AOwner) : TForm(AOwner) {}
    static const TPublished& Published() {
        static const TPublished Table("TNoResourceForm", &TForm::Published(), {});
        return Table;
    }
};

TEST_F(Delivery, AFormWithoutResourceOrOutsideCreateFormRaisesAnException) {
    NoResourceForm* Missing = nullptr;
    try {
        Application->CreateForm(ClassOf<NoResourceForm>, &Missing);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& E) {
        // The message names the resource in upper case, although the table spells the class in
        // mixed case.
        EXPECT_NE(E.Message.str().find("TNORESOURCEFORM"), std::string::npos) << E.Message.str();
    }
    // A failed CreateForm must not leave the caller's pointer on a form that was not completed.
    EXPECT_EQ(Missing, nullptr);
    EXPECT_THROW(new TProbeForm(Application), Exception);
    // The second constructor reads nothing.
    auto* Bare = new TForm(Application, 0);
    EXPECT_EQ(Bare->Caption(), "");
    delete Bare;
}

TEST_F(Delivery, TheRecorderRecordsTextCaptionAndStyleAndAnswersOk) {
    PlatformTesting::RecordBoxes(true);
    Application->Title = "Tytuł";
    ShowMessage("Nie udało się\nustalić");
    EXPECT_EQ(MessageBoxA(nullptr, "About", "TKadrant", MB_ICONINFORMATION), IDOK);
    const auto Boxes = PlatformTesting::RecordedBoxes();
    ASSERT_EQ(Boxes.size(), 2u);
    EXPECT_EQ(Boxes[0].Text, "Nie udało się\nustalić");
    EXPECT_EQ(Boxes[0].Caption, "Tytuł");
    EXPECT_EQ(Boxes[0].Style, MB_OK);
    EXPECT_EQ(Boxes[1].Text, "About");
    EXPECT_EQ(Boxes[1].Caption, "TKadrant");
    EXPECT_EQ(Boxes[1].Style, MB_ICONINFORMATION);
    // Application outlives the test, and the real box test below expects the default caption.
    Application->Title = "";
}

TEST_F(Delivery, TheBoxLogHasOneLinePerBox) {
    PlatformTesting::RecordBoxes(true);
    const std::string Path = ::testing::TempDir() + "boxes-" + std::to_string(getpid()) + ".log";
    std::remove(Path.c_str());
    // Set just around one call, so that other boxes in this process write nothing to the file.
    setenv("KADRANT_TEST_BOX_LOG", Path.c_str(), 1);
    MessageBoxA(nullptr, "line one\nline two", "Caption", MB_ICONWARNING | MB_OK);
    unsetenv("KADRANT_TEST_BOX_LOG");
    std::ifstream File(Path);
    std::stringstream Text;
    Text << File.rdbuf();
    // Caption, style and text are separated by tabs. The style is MB_ICONWARNING (48) with MB_OK
    // (0), and the line break in the text is written as a backslash and n, which keeps the box on
    // one line.
    EXPECT_EQ(Text.str(), "Caption\t48\tline one\\nline two\n");
    std::remove(Path.c_str());
}

TEST_F(Delivery, ARealBoxIsShownUntilClosedAndItsTitleDefaultsToTheProgramName) {
    Form = CreateProbe("Owner");
    ASSERT_TRUE(ShowAndWaitForPaint(Form));
    std::vector<PlatformTesting::TBoxRecord> Shown;
    // Runs while ShowMessage is blocked, so it has to close the box or ShowMessage would not
    // return.
    PlatformTesting::OnBoxShown([&](const PlatformTesting::TBoxRecord& Box) {
        Shown.push_back(Box);
        EXPECT_NE(XClient::FindByCaption(Box.Caption.str()), 0u);
        EXPECT_TRUE(PlatformTesting::CloseOpenBox());
    });
    ShowMessage("Real box");
    // The callback refers to the local Shown, so it is removed before that goes out of scope.
    PlatformTesting::OnBoxShown(nullptr);
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Caption, "kadrant");  // tests start without a command line
    EXPECT_FALSE(PlatformTesting::CloseOpenBox());
}

}  // namespace
