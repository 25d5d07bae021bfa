// The tables the driver prints, filled by the measurements as they run: the table beside our
// own baselines, the table beside the peers, the loaders' tables; and the frame cost at each size
// for the plot (Plot.cpp).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Programs.h"
#include "Series.h"

namespace Driver {

// V with Digits decimals and Unit after it; "-" for NaN.
std::string Fmt(double V, const char* Unit, int Digits = 2);

// How a row shows its values: times Scale, with Digits decimals and Unit.
struct TUnit {
    double Scale;
    const char* Unit;
    int Digits;
};
inline constexpr TUnit Ms2{1, " ms", 2}, Ms1{1, " ms", 1}, Ms3{1, " ms", 3}, Mb1{1.0 / 1024, " MB", 1};

using TLine = std::vector<std::string>;

struct TTable {
    TLine Head;
    std::vector<TLine> Lines;
};

// A program's median frame cost at one size, for the plot.
struct TPoint {
    std::size_t Program;
    double Pixels, Ms;
};

class TReport {
public:
    explicit TReport(const std::vector<TProgram>& Programs);

    // A row beside our own baselines.
    void Row(const std::string& Name, const std::string& Ours, const std::string& Base,
             const std::string& Ratio, const std::string& Target);
    // A row beside the peers: per program its median over the rounds and, for each other program,
    // in brackets the median of the per-round ratios ours / it; then the fastest of the others and
    // ours beside it (a ratio, or with Difference a difference, which the cells then leave out).
    // The programs are the report's, the first ones of Values.
    void PeerRow(const std::string& Name, const TSeries& Values, TUnit Unit, bool Difference,
                 const std::string& Target);

    TTable Loading, LoadMemory;
    std::vector<TPoint> Plot;
    // Every frame run's median, one line a run (size, round, program, ms), beside the plot.
    std::string RoundsCsv = "size,round,program,frame_ms\n";

    void Print() const;

private:
    const std::vector<TProgram>& Programs;
    TTable Main, Peers;
};

}  // namespace Driver
