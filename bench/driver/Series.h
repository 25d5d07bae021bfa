// A series of runs: one value for each program in each round, NaN where that run failed or was
// not made. The tables give each program's median over its rounds and, for two programs, the
// median of their per-round ratios or differences: both ran in the same round, so that what the
// machine did then falls on both alike.
#pragma once

#include <cstddef>
#include <vector>

namespace Driver {

// The median of the values that are not NaN; NaN when there are none.
double MedianOfGood(const std::vector<double>& Values);

// The median over the rounds where both have a value of A[r] / B[r] (or A[r] - B[r]).
double MedianRatio(const std::vector<double>& A, const std::vector<double>& B);
double MedianDifference(const std::vector<double>& A, const std::vector<double>& B);

class TSeries {
public:
    TSeries(std::size_t Programs, std::size_t Rounds);

    double& At(std::size_t Program, std::size_t Round) { return Values[Program][Round]; }
    double At(std::size_t Program, std::size_t Round) const { return Values[Program][Round]; }
    const std::vector<double>& Of(std::size_t Program) const { return Values[Program]; }
    std::size_t Programs() const { return Values.size(); }
    std::size_t Rounds() const { return Values.empty() ? 0 : Values[0].size(); }

    double Median(std::size_t Program) const { return MedianOfGood(Values[Program]); }
    double Ratio(std::size_t A, std::size_t B) const { return MedianRatio(Values[A], Values[B]); }
    double Difference(std::size_t A, std::size_t B) const { return MedianDifference(Values[A], Values[B]); }
    // Each round's least value among the given programs (those whose run worked in it).
    std::vector<double> Least(const std::vector<std::size_t>& Among) const;

private:
    std::vector<std::vector<double>> Values;
};

}  // namespace Driver
