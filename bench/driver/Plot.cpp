/*
 * Draws the measured medians as text drawing commands and writes the per-round CSV in the same
 * folder. WritePlot first finds the largest pixel count and cost and rounds them up to grid steps,
 * since the X and Y of TFrame divide by those limits. The grid is drawn before the curves so that
 * they lie on top of it, and a program's index picks its colour and its legend row.
 */
#include "Plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Driver {
namespace {

// Maps data to picture coordinates, with y growing downwards. With MaxX 9, the 2.0736 million
// pixels of 1920x1080 fall at 70 + 460 * 2.0736 / 9, about 176; with MaxY 12, a cost of 3 ms falls
// at 400 - 370 * 3 / 12 = 307.5.
struct TFrame {
    double W = 760, H = 460, L = 70, R = 230, T = 30, B = 60;  // the picture and its margins
    double MaxX = 0, MaxY = 0, StepY = 2;
    double X(double V) const { return L + (W - L - R) * V / MaxX; }
    double Y(double V) const { return H - B - (H - T - B) * V / MaxY; }
};

// A line, and a label in black without an outline.
void Line(FILE* F, double X1, double Y1, double X2, double Y2, const char* Colour, double Width) {
    std::fprintf(F, "stroke '%s' stroke-width %.1f fill none line %.1f,%.1f %.1f,%.1f\n", Colour, Width, X1,
                 Y1, X2, Y2);
}

void Label(FILE* F, double Lx, double Ly, const char* Anchor, const std::string& Text) {
    std::fprintf(F, "stroke none fill black text-anchor %s text %.1f,%.1f '%s'\n", Anchor, Lx, Ly,
                 Text.c_str());
}

void Axes(FILE* F, const TFrame& P) {
    char Number[32];
    for (double V = 0; V <= P.MaxY + 1e-9; V += P.StepY) {
        Line(F, P.L, P.Y(V), P.W - P.R, P.Y(V), "#dddddd", 1);
        std::snprintf(Number, sizeof Number, "%.0f", V);
        Label(F, P.L - 6, P.Y(V) + 4, "end", Number);
    }
    for (double V = 0; V <= P.MaxX + 1e-9; V += 1) {
        Line(F, P.X(V), P.T, P.X(V), P.H - P.B, "#dddddd", 1);
        std::snprintf(Number, sizeof Number, "%.0f", V);
        Label(F, P.X(V), P.H - P.B + 16, "middle", Number);
    }
    Label(F, (P.L + P.W - P.R) / 2, P.H - 18, "middle", "pixels (millions): 870x500, 1920x1080, 3840x2160");
    // The rotation would turn everything drawn later too, so it is kept between push and pop; the
    // label's 0,0 is the translated point.
    std::fprintf(F, "push graphic-context\ntranslate 18,%.1f rotate -90\n", (P.T + P.H - P.B) / 2);
    Label(F, 0, 0, "middle", "frame cost (ms, median)");
    std::fprintf(F, "pop graphic-context\n");
}

// Program p's line (ours the thicker), its points and its entry in the legend.
void Curve(FILE* F, const TFrame& P, const std::vector<TPoint>& Plot, size_t p, const TProgram& Program) {
    const char* Colours[] = {"#d62728", "#7f7f7f", "#1f77b4", "#2ca02c", "#9467bd", "#ff7f0e", "#17becf"};
    const char* Colour = Colours[p % 7];
    std::string Points;
    // Points are joined in the order they stand in Plot; a NaN median is left out and its
    // neighbours are joined directly.
    for (const TPoint& Q : Plot)
        if (Q.Program == p && !std::isnan(Q.Ms)) {
            char Text[64];
            std::snprintf(Text, sizeof Text, " %.1f,%.1f", P.X(Q.Pixels / 1e6), P.Y(Q.Ms));
            Points += Text;
        }
    if (!Points.empty())
        std::fprintf(F, "stroke '%s' stroke-width %s fill none polyline%s\n", Colour,
                     Program.Role == TRole::Ours ? "2.5" : "1.5", Points.c_str());
    // An MVG circle is given by its centre and a point on its rim, here 3 to the right.
    for (const TPoint& Q : Plot)
        if (Q.Program == p && !std::isnan(Q.Ms))
            std::fprintf(F, "stroke none fill '%s' circle %.1f,%.1f %.1f,%.1f\n", Colour, P.X(Q.Pixels / 1e6),
                         P.Y(Q.Ms), P.X(Q.Pixels / 1e6) + 3, P.Y(Q.Ms));
    const double Ly = P.T + 10 + 20 * static_cast<double>(p);
    Line(F, P.W - P.R + 20, Ly, P.W - P.R + 45, Ly, Colour, 2.5);
    Label(F, P.W - P.R + 52, Ly + 4, "start", Program.Label);
}

}  // namespace

bool WritePlot(const TRun& Run, const std::string& Path) {
    const std::vector<TPoint>& Plot = Run.Report.Plot;
    // Nothing to draw counts as success, and the CSV is then not written either.
    if (Path.empty() || Plot.empty()) return true;
    TFrame P;
    for (const TPoint& Q : Plot) {
        P.MaxX = std::max(P.MaxX, Q.Pixels / 1e6);
        if (!std::isnan(Q.Ms)) P.MaxY = std::max(P.MaxY, Q.Ms);
    }
    P.MaxX = std::ceil(P.MaxX);
    // A largest cost of 23.4 ms gives a step of 5 and a top of 25, so the highest grid line is the
    // top edge.
    P.StepY = P.MaxY > 40 ? 10 : P.MaxY > 20 ? 5 : 2;
    P.MaxY = std::ceil(P.MaxY / P.StepY) * P.StepY;
    FILE* F = std::fopen(Path.c_str(), "w");
    if (!F) return false;
    std::fprintf(F, "viewbox 0 0 %.0f %.0f\nfill white rectangle 0,0 %.0f,%.0f\nfont-size 12\n", P.W, P.H,
                 P.W, P.H);
    Axes(F, P);
    for (size_t p = 0; p < Run.Programs.size(); ++p) Curve(F, P, Plot, p, Run.Programs[p]);
    std::fclose(F);
    // out/cost.mvg puts the CSV at out/frame-rounds.csv; a path without a slash puts it in the
    // current folder.
    const size_t Slash = Path.rfind('/');
    const std::string Csv =
        (Slash == std::string::npos ? std::string() : Path.substr(0, Slash + 1)) + "frame-rounds.csv";
    if (FILE* C = std::fopen(Csv.c_str(), "w")) {
        std::fputs(Run.Report.RoundsCsv.c_str(), C);
        std::fclose(C);
    }
    return true;
}

}  // namespace Driver
