// The frame cost of every program against the pixel count, as an ImageMagick drawing (MVG), which
// scripts/bench.sh turns into a PNG picture (convert mvg:FILE frame-cost.png); and every frame
// run's median beside it (frame-rounds.csv).
#pragma once

#include <string>

#include "Run.h"

namespace Driver {

// Writes both beside each other at Path, when there are frame runs; false when it cannot.
bool WritePlot(const TRun& Run, const std::string& Path);

}  // namespace Driver
