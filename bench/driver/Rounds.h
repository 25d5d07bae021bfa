// What the frame and input runs share: the window sizes, and the rounds whose programs run at
// once, each in a window of its own in a slot of the screen, side by side (a window that another
// covers, or the screen's edge, would present fewer pixels), taking turns in a shuffled order.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Run.h"

namespace Driver {

struct TSize {
    int W, H, Frames;  // Frames: the timed frames of a frame run at this size
};

std::vector<TSize> Sizes(bool Quick);
// "870x500", after Before.
std::string SizeText(const TSize& S, const char* Before = "");

// The slots of a screen for windows of one size, filled row by row.
struct TSlots {
    int Columns = 0;
    TSize Size{};

    // Where slot k's window goes.
    void At(std::size_t k, int& X, int& Y) const;
};

// The slots for N windows of size S; false (and a failure) when the X screen cannot hold them.
bool MakeSlots(TRun& Run, const TSize& S, std::size_t N, const char* What, TSlots& Out);

// Which program each slot of round r holds; slot k takes the k-th turn. The order is shuffled
// anew each round (the same shuffles in every run), and each round starts with the next program,
// so that none always goes first or after the same one: what a program leaves behind (the X
// server's work on its last frame, the caches) falls on whichever comes next.
std::vector<std::size_t> RoundOrder(int r, std::size_t N);

}  // namespace Driver
