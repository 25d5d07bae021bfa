/*
 * Collects rows of finished text in tables and prints them in Markdown form, with the columns
 * padded to a common width. Row and PeerRow only store lines; the tables come out when Print is
 * called. Rounding and the dash for a missing value happen in Fmt, before a cell is stored.
 */
#include "Report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Driver {
namespace {

void PrintTable(const TTable& T) {
    // At least three wide, so that the rule under the head has three dashes even for a short
    // column. Cells beyond the head's columns are dropped, and missing ones print empty.
    std::vector<size_t> W(T.Head.size(), 3);
    for (size_t c = 0; c < T.Head.size(); ++c) W[c] = std::max(W[c], T.Head[c].size());
    for (const TLine& R : T.Lines)
        for (size_t c = 0; c < R.size() && c < W.size(); ++c) W[c] = std::max(W[c], R[c].size());
    auto Line = [&](const TLine& Cells) {
        std::printf("|");
        for (size_t c = 0; c < W.size(); ++c)
            std::printf(" %-*s |", static_cast<int>(W[c]), c < Cells.size() ? Cells[c].c_str() : "");
        std::printf("\n");
    };
    Line(T.Head);
    TLine Rule;
    for (size_t c = 0; c < W.size(); ++c) Rule.push_back(std::string(W[c], '-'));
    Line(Rule);
    for (const TLine& R : T.Lines) Line(R);
}

}  // namespace

// NaN stands for a value that is missing and prints as a dash without its unit; 1.5 with " ms" and
// two digits gives 1.50 ms.
std::string Fmt(double V, const char* Unit, int Digits) {
    if (std::isnan(V)) return "-";
    char B[64];
    std::snprintf(B, sizeof B, "%.*f%s", Digits, V, Unit);
    return B;
}

TReport::TReport(const std::vector<TProgram>& Programs) : Programs(Programs) {
    Main.Head = {"benchmark", "ours", "baseline", "ratio", "target"};
    // Each peer's cell holds its median and, in brackets, the median of the per-round ratios
    // ours / peer.
    Peers.Head = {"beside the peers"};
    // PeerRow must push its cells to match this head: the name, one for each program, then three.
    for (const TProgram& P : Programs) Peers.Head.push_back(P.Label);
    Peers.Head.insert(Peers.Head.end(), {"fastest peer", "ours / fastest", "target"});
}

void TReport::Row(const std::string& Name, const std::string& Ours, const std::string& Base,
                  const std::string& Ratio, const std::string& Target) {
    Main.Lines.push_back({Name, Ours, Base, Ratio, Target});
}

void TReport::PeerRow(const std::string& Name, const TSeries& Values, TUnit Unit, bool Difference,
                      const std::string& Target) {
    const size_t Ours = IndexOf(Programs, TRole::Ours);
    auto Versus = [&](size_t p) { return Difference ? Values.Difference(Ours, p) : Values.Ratio(Ours, p); };
    TLine Line = {Name};
    // Ours here means none found yet. The lowest median among the others wins, the bare loop
    // included; a NaN is passed over and a tie keeps the earlier program.
    size_t Best = Ours;
    for (size_t p = 0; p < Programs.size(); ++p) {
        const double Median = Values.Median(p);
        std::string Cell = Fmt(Median * Unit.Scale, Unit.Unit, Unit.Digits);
        if (p != Ours && !Difference) Cell += " (" + Fmt(Versus(p), "") + ")";
        Line.push_back(Cell);
        if (p != Ours && !std::isnan(Median) && (Best == Ours || Median < Values.Median(Best))) Best = p;
    }
    std::string Fastest, Beside;
    if (Best != Ours) {
        Fastest = Programs[Best].Label;
        const double V = Versus(Best);
        // A difference carries its sign: 0.05 with scale 1 and three digits reads +0.050, while a
        // negative brings its own minus. A ratio has no unit, so it is not scaled.
        Beside = Difference ? (V >= 0 ? "+" : "") + Fmt(V * Unit.Scale, Unit.Unit, Unit.Digits) : Fmt(V, "");
    }
    Line.insert(Line.end(), {Fastest, Beside, Target});
    Peers.Lines.push_back(Line);
}

void TReport::Print() const {
    PrintTable(Main);
    if (!Peers.Lines.empty()) {
        std::printf("\n");
        PrintTable(Peers);
    }
    // The lines of Loading alone decide whether both loading tables are printed; the blank lines
    // keep Markdown from joining neighbouring tables.
    if (!Loading.Lines.empty()) {
        std::printf("\n");
        PrintTable(Loading);
        std::printf("\n");
        PrintTable(LoadMemory);
    }
}

}  // namespace Driver
