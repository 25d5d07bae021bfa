// The measurements, one file each, in the order they run and their rows stand in the tables;
// --only picks among them by name.
#pragma once

#include "Run.h"

namespace Driver {

void FrameCost(TRun& Run);  // FrameCost.cpp
void Input(TRun& Run);      // Input.cpp
void StartUp(TRun& Run);    // StartUp.cpp
void Textures(TRun& Run);   // Textures.cpp
void Memory(TRun& Run);     // Memory.cpp
void UnderWine(TRun& Run);  // Wine.cpp

struct TMeasurement {
    const char* Name;  // as --only names it
    const char* What;
    void (*Measure)(TRun& Run);
    bool NeedsWine;  // without --only, run only when the Windows programs are given
};

inline constexpr TMeasurement Measurements[] = {
    {"frame", "frame cost at three sizes, every program at once, taking turns", FrameCost, false},
    {"interactive", "the rotation timer, and input to frame on the running programs", Input, false},
    {"startup", "start-up to the first frame, by stage, with its memory", StartUp, false},
    {"texture", "texture loading, ours beside the baselines and the peer loaders", Textures, false},
    {"memory", "resident memory over many frames", Memory, false},
    {"wine", "the Windows demo beside a bare Win32/WGL program under Wine (--wine-demo, --wine-bare)",
     UnderWine, true},
};

}  // namespace Driver
