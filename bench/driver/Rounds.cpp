/*
 * Plans a frame round: picks the window sizes, lays the windows out in a grid that must fit the X
 * screen, and decides which program holds which slot. MakeSlots fills the TSlots that At reads, so
 * it has to come first.
 */
#include "Rounds.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>

namespace Driver {

std::vector<TSize> Sizes(bool Quick) {
    if (Quick) return {{870, 500, 3}, {1920, 1080, 2}, {3840, 2160, 2}};
    // About 0.5 s of frames a program at the smaller sizes; at 3840x2160, where one batch of
    // frames differs more from the next, 1.5 s.
    return {{870, 500, 500}, {1920, 1080, 200}, {3840, 2160, 200}};
}

std::string SizeText(const TSize& S, const char* Before) {
    char B[64];
    std::snprintf(B, sizeof B, "%s%dx%d", Before, S.W, S.H);
    return B;
}

void TSlots::At(std::size_t k, int& X, int& Y) const {
    X = static_cast<int>(k % static_cast<size_t>(Columns)) * Size.W;
    Y = static_cast<int>(k / static_cast<size_t>(Columns)) * Size.H;
}

bool MakeSlots(TRun& Run, const TSize& S, std::size_t N, const char* What, TSlots& Out) {
    int ScreenW = 0, ScreenH = 0;
    Run.X.DisplaySize(ScreenW, ScreenH);
    Out.Size = S;
    Out.Columns = std::max(1, ScreenW / S.W);
    // Rounded up, so that a part-filled last row counts: 7 windows in 4 columns give (7 + 3) / 4 =
    // 2 rows.
    const int Rows =
        static_cast<int>((N + static_cast<size_t>(Out.Columns) - 1) / static_cast<size_t>(Out.Columns));
    if (ScreenW >= S.W && Rows * S.H <= ScreenH) return true;
    Run.Fail(std::string(What) + " " + SizeText(S) + ": the X screen (" + std::to_string(ScreenW) + "x" +
             std::to_string(ScreenH) + ") cannot hold " + std::to_string(N) +
             " such windows side by side; scripts/bench.sh makes one of 7680x8640");
    return false;
}

std::vector<std::size_t> RoundOrder(int r, std::size_t N) {
    std::vector<size_t> Program(N);
    std::iota(Program.begin(), Program.end(), size_t{0});
    std::mt19937 Shuffle(static_cast<unsigned>(r) + 1);
    std::shuffle(Program.begin(), Program.end(), Shuffle);
    // Rotating keeps the shuffled sequence and only moves its start: in round 5 of 4 programs,
    // program 5 % 4 = 1 goes first, so 2 0 1 3 becomes 1 3 2 0.
    std::rotate(Program.begin(), std::find(Program.begin(), Program.end(), static_cast<size_t>(r) % N),
                Program.end());
    return Program;
}

}  // namespace Driver
