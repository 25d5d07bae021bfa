// A stand-in for the demo's unit Unit1, for testing the demo's entry point (demo/KadrantDemo.cpp)
// on its failure paths: its TForm1 throws from its constructor what KADRANT_TEST_ENTRY says,
// "exception" an Exception with a message, "other" an object of another type.
#pragma once

#include "platform/Classes.h"
#include "platform/Forms.h"

class TForm1 : public TForm {
public:
    explicit TForm1(TComponent* Owner);
    static const TPublished& Published();
};

extern TForm1* Form1;
