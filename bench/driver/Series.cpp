/*
 * Reduces the rounds' values to medians, with NaN as the mark of a missing value throughout: a
 * series starts out all NaN, missing values are skipped, and a result with nothing behind it is
 * NaN again.
 */
#include "Series.h"

#include <cmath>

#include "BenchCommon.h"

namespace Driver {
namespace {

// Combines round by round before taking the median: as ratios, {10, NaN, 12, 8} and {5, 4, 4, 8}
// give 2, 3 and 1, so 2.
template <class Combine>
double PerRound(const std::vector<double>& A, const std::vector<double>& B, Combine Of) {
    std::vector<double> Per;
    for (std::size_t r = 0; r < A.size() && r < B.size(); ++r)
        if (!std::isnan(A[r]) && !std::isnan(B[r])) Per.push_back(Of(A[r], B[r]));
    return Per.empty() ? NAN : Bench::Median(Per);
}

}  // namespace

double MedianOfGood(const std::vector<double>& Values) {
    std::vector<double> Good;
    for (double V : Values)
        if (!std::isnan(V)) Good.push_back(V);
    return Good.empty() ? NAN : Bench::Median(Good);
}

double MedianRatio(const std::vector<double>& A, const std::vector<double>& B) {
    return PerRound(A, B, [](double X, double Y) { return X / Y; });
}

double MedianDifference(const std::vector<double>& A, const std::vector<double>& B) {
    return PerRound(A, B, [](double X, double Y) { return X - Y; });
}

TSeries::TSeries(std::size_t Programs, std::size_t Rounds)
    : Values(Programs, std::vector<double>(Rounds, NAN)) {}

std::vector<double> TSeries::Least(const std::vector<std::size_t>& Among) const {
    std::vector<double> L(Rounds(), NAN);
    for (std::size_t r = 0; r < L.size(); ++r)
        for (std::size_t p : Among)
            if (!std::isnan(Values[p][r]) && !(Values[p][r] >= L[r])) L[r] = Values[p][r];
    return L;
}

}  // namespace Driver
