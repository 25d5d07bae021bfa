// The fixtures of the tests of TKadrant in a real window, one file for each part of the view
// (ConstructionTest.cpp, PropertiesTest.cpp, FrameTest.cpp, KeysTest.cpp, MouseCameraTest.cpp,
// FreeRotationTest.cpp, LongRunTest.cpp), all in one executable. KadrantSetUp starts the
// application and records the message boxes; KadrantForm adds a shown TTestView and the
// messages a user's mouse and keys would send it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "TestView.h"
#include "platform/Forms.h"
#include "platform/PlatformTesting.h"

// Outside an unnamed namespace: GoogleTest requires every file's tests of one suite to share
// the one fixture class.
class KadrantSetUp : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Application->Initialize();
        PlatformTesting::RecordBoxes(true);
    }
    void SetUp() override { PlatformTesting::ClearRecordedBoxes(); }
    void TearDown() override { PlatformTesting::ResetQuit(); }
};

class KadrantForm : public KadrantSetUp {
protected:
    void SetUp() override {
        KadrantSetUp::SetUp();
        Application->CreateForm(ClassOf<TTestView>, &Form);
        Form->Show();
        PlatformTesting::ProcessMessagesFor(30);
        W = Form->ClientWidth;
        H = Form->ClientHeight;
        Form->FrameCount = 0;
    }
    void TearDown() override {
        delete Form;
        KadrantSetUp::TearDown();
    }

    void Send(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0) { ::Send(*Form, Msg, WParam, LParam); }
    void Press(bool IsLeft, int X, int Y) {
        Send(IsLeft ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, IsLeft ? MK_LBUTTON : MK_RBUTTON, MAKELPARAM(X, Y));
    }
    void Move(WPARAM Buttons, int X, int Y) { Send(WM_MOUSEMOVE, Buttons, MAKELPARAM(X, Y)); }
    void Release(bool IsLeft, int X, int Y) {
        Send(IsLeft ? WM_LBUTTONUP : WM_RBUTTONUP, 0, MAKELPARAM(X, Y));
    }
    void Wheel(int Delta, int KeyFlags = 0) {
        Send(WM_MOUSEWHEEL, MAKEWPARAM(KeyFlags, Delta), MAKELPARAM(10, 10));
    }
    void PressKey(WORD Key) { Send(WM_KEYDOWN, Key, 0); }
    TFrame Frame() {
        Form->Rysuj();
        return ReadFrame(*Form);
    }
    std::string Caption() const { return Form->Caption().str(); }
    TTimer& Timer() const { return *TKadrantTestAccess::TimerObrotow(*Form); }

    TTestView* Form = nullptr;
    int W = 0, H = 0;
};
