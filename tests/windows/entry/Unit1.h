// A stand-in for the demo's unit Unit1, for the entry points under test on Windows (the demo's
// own, demo/KadrantDemo.cpp, and one written as the guide's): its TForm1 is a view, so that a
// constructor that throws leaves a half-made view behind, whose destructor posts the quit
// message. What it does is what KADRANT_TEST_ENTRY says (EntryForm.cpp).
#pragma once

#include "Kadrant.h"
#include "platform/Classes.h"
#include "platform/Forms.h"

class TForm1 : public TKadrant {
public:
    explicit TForm1(TComponent* Owner);
    static const TPublished& Published();

protected:
    // An empty scene: only the start matters here.
    void RysujScene() override {}
};

extern TForm1* Form1;
