// Texture loading: every loader on every kind of file at every size, alternately within each
// round. A loader that does not read a kind of file (stb_image: run-length coded bitmaps; the
// JPEG libraries: bitmaps) is not run on it. Each must read the same picture as ours (the top
// half's mean). At the largest side each process loads the file once, and its peak resident
// memory is kept.
#include <cmath>
#include <cstdio>

#include "Measurements.h"

namespace Driver {
namespace {

// The kinds of file, as the loaders read them.
enum TKindBits : unsigned { Bitmap = 1, RleBitmap = 2, Jpeg = 4, AnyKind = Bitmap | RleBitmap | Jpeg };

struct TKind {
    const char *Suffix, *Label;
    unsigned Is;
    bool BesideBaselines;  // has a row in the table beside our own baselines (at 2048 x 2048)
};

const TKind Kinds[] = {{".bmp", "BMP 24-bit", Bitmap, true},
                       {"-p8.bmp", "BMP 8-bit palette", Bitmap, false},
                       {"-rle8.bmp", "BMP RLE8", RleBitmap, false},
                       {".jpg", "JPEG baseline 4:2:0", Jpeg, true},
                       {"-prog.jpg", "JPEG progressive", Jpeg, false}};

struct TLoader {
    const char* Label;
    const char* Program;
    const char* Library;  // the peer loaders' first argument, or null
    unsigned Reads;
    TRole Role;
    const char* AsBaseline;  // its name in the row beside our own baselines
};

// The tables' columns, in this order.
const TLoader Loaders[] = {
    {"ours", "kadrant_bench_texture", nullptr, AnyKind, TRole::Ours, nullptr},
    {"QImage", "kadrant_base_qimage", nullptr, AnyKind, TRole::Baseline, "QImage"},
    {"libjpeg API", "kadrant_base_jpeg", nullptr, Jpeg, TRole::Baseline, "libjpeg-turbo"},
    {"stb_image", "kadrant_peer_loaders", "stb", Bitmap | Jpeg, TRole::Peer, nullptr},
    {"SDL2_image", "kadrant_peer_loaders", "sdl", AnyKind, TRole::Peer, nullptr},
    {"TurboJPEG", "kadrant_peer_loaders", "turbojpeg", Jpeg, TRole::Peer, nullptr}};
constexpr size_t LoaderCount = sizeof Loaders / sizeof Loaders[0];

size_t LoaderOf(TRole Role) {
    for (size_t p = 0; p < LoaderCount; ++p)
        if (Loaders[p].Role == Role) return p;
    return LoaderCount;
}

bool Reads(const TLoader& L, const TKind& K) {
    return (L.Reads & K.Is) != 0;
}

std::vector<std::string> Argv(const TRun& Run, const TLoader& L, const std::string& File,
                              const std::string& Loads) {
    std::vector<std::string> A = {Run.Options.Bin + "/" + L.Program};
    if (L.Library) A.push_back(L.Library);
    A.insert(A.end(), {File, Loads});
    return A;
}

// The rounds on one file: Ms and PeakKb get each loader's time and peak resident memory.
void LoadRounds(TRun& Run, const TKind& K, const std::string& File, const std::string& Loads, TSeries& Ms,
                TSeries& PeakKb) {
    const size_t Ours = LoaderOf(TRole::Ours);
    for (size_t r = 0; r < Ms.Rounds(); ++r) {
        double OursMean = NAN;
        for (size_t p = 0; p < LoaderCount; ++p) {
            const TLoader& L = Loaders[p];
            if (!Reads(L, K)) continue;
            Run.ResetShared();
            const std::vector<std::string> A = Argv(Run, L, File, Loads);
            TChild C = Run.Start(A, {});
            auto V = Run.Finish(C, A[0] + " " + (L.Library ? A[1] + " " : "") + File);
            if (V.count("load_ms") == 0 || V.count("top_mean") == 0) {
                Run.Fail(std::string(L.Label) + " on " + File + ": no time reported");
                continue;
            }
            if (p == Ours) OursMean = V["top_mean"];
            // JPEG decoders may round a little differently; a wrong picture is far off.
            if (p != Ours && !std::isnan(OursMean) && std::fabs(V["top_mean"] - OursMean) > 1.0) {
                char Message[300];
                std::snprintf(Message, sizeof Message, "%s: %s reads another picture (mean %.3f, ours %.3f)",
                              File.c_str(), L.Label, V["top_mean"], OursMean);
                Run.Fail(Message);
                continue;
            }
            Ms.At(p, r) = V["load_ms"];
            PeakKb.At(p, r) = V["peak_rss_kb"];
        }
    }
}

// Among the loaders other than ours that read K, the one of the least median; LoaderCount if none.
size_t Least(const TSeries& Values, const TKind& K) {
    size_t Best = LoaderCount;
    for (size_t p = 0; p < LoaderCount; ++p)
        if (Loaders[p].Role != TRole::Ours && Reads(Loaders[p], K) && !std::isnan(Values.Median(p)) &&
            (Best == LoaderCount || Values.Median(p) < Values.Median(Best)))
            Best = p;
    return Best;
}

// Each loader's median and ours' speed beside it (its time / ours); then the fastest peer and
// ours' speed beside it.
TLine LoadingLine(const std::string& Name, const TKind& K, const TSeries& Ms) {
    const size_t Ours = LoaderOf(TRole::Ours), Best = Least(Ms, K);
    TLine Line = {Name};
    for (size_t p = 0; p < LoaderCount; ++p)
        Line.push_back(!Reads(Loaders[p], K) ? "n/a"
                       : p == Ours           ? Fmt(Ms.Median(p), " ms")
                                   : Fmt(Ms.Median(p), " ms") + " (" + Fmt(Ms.Ratio(p, Ours), "") + ")");
    Line.push_back(Best < LoaderCount ? Loaders[Best].Label : "-");
    Line.push_back(Best < LoaderCount ? Fmt(Ms.Ratio(Best, Ours), "") : "-");
    return Line;
}

// Each loader's peak resident memory beside the least of the peers; the target is two full-size
// images (the bitmap and the result) and a tenth more.
TLine MemoryLine(const std::string& Name, const TKind& K, int Side, const TSeries& PeakKb) {
    const size_t Ours = LoaderOf(TRole::Ours), Best = Least(PeakKb, K);
    TLine Line = {Name};
    for (size_t p = 0; p < LoaderCount; ++p)
        Line.push_back(Reads(Loaders[p], K) ? Fmt(PeakKb.Median(p) / 1024, " MB", 1) : "n/a");
    const double Images = 2.0 * Side * Side * 4 / (1024 * 1024);
    Line.push_back(Best < LoaderCount ? Loaders[Best].Label : "-");
    Line.push_back(Best < LoaderCount ? Fmt(PeakKb.Median(Ours) / 1024 / (PeakKb.Median(Best) / 1024), "")
                                      : "-");
    Line.push_back("<= " + Fmt(Images * 1.1, " MB", 1));
    return Line;
}

// The row beside our own baselines: ours' speed beside the faster of them in each round.
void BaselineRow(TRun& Run, const TKind& K, int Side, const TSeries& Ms) {
    const size_t Ours = LoaderOf(TRole::Ours);
    std::vector<size_t> Baselines;
    std::string Base;
    for (size_t p = 0; p < LoaderCount; ++p)
        if (Loaders[p].Role == TRole::Baseline && Reads(Loaders[p], K)) {
            Baselines.push_back(p);
            Base += (Base.empty() ? "" : ", ") + std::string(Loaders[p].AsBaseline) + " " +
                    Fmt(Ms.Median(p), " ms");
        }
    const std::string S = std::to_string(Side);
    Run.Report.Row("texture " + S + "x" + S + " " + K.Suffix, Fmt(Ms.Median(Ours), " ms"), Base,
                   Fmt(MedianRatio(Ms.Least(Baselines), Ms.Of(Ours)), "") + " (speed)", ">= 0.8");
}

}  // namespace

void Textures(TRun& Run) {
    const bool Quick = Run.Options.Quick;
    const std::vector<int> Sides = Quick ? std::vector<int>{256} : std::vector<int>{256, 2048, 8192};
    std::vector<std::string> Make = {Run.Options.Bin + "/kadrant_base_jpeg", "--make", Run.Options.Work};
    for (int S : Sides) Make.push_back(std::to_string(S));
    TChild Maker = Run.Start(Make, {});
    Run.Finish(Maker, "making the texture files");
    const size_t Rounds = static_cast<size_t>(Quick ? 1 : Run.Options.Rounds);
    TReport& T = Run.Report;
    T.Loading.Head = T.LoadMemory.Head = {"loading"};
    T.LoadMemory.Head[0] = "peak memory of a load";
    for (const TLoader& L : Loaders) {
        T.Loading.Head.push_back(L.Label);
        T.LoadMemory.Head.push_back(L.Label);
    }
    T.Loading.Head.insert(T.Loading.Head.end(), {"fastest peer", "ours' speed / fastest"});
    T.LoadMemory.Head.insert(T.LoadMemory.Head.end(), {"least peer", "ours / least", "target"});
    for (const TKind& K : Kinds)
        for (int S : Sides) {
            const std::string File = Run.Options.Work + "/bench-" + std::to_string(S) + K.Suffix;
            const std::string Loads = Quick ? "1" : S <= 256 ? "40" : S <= 2048 ? "5" : "1";
            TSeries Ms(LoaderCount, Rounds), PeakKb(LoaderCount, Rounds);
            LoadRounds(Run, K, File, Loads, Ms, PeakKb);
            const std::string Name = K.Label + std::string(" ") + std::to_string(S) + "x" + std::to_string(S);
            T.Loading.Lines.push_back(LoadingLine(Name, K, Ms));
            if (S == Sides.back()) T.LoadMemory.Lines.push_back(MemoryLine(Name, K, S, PeakKb));
            if (S == 2048 && K.BesideBaselines) BaselineRow(Run, K, S, Ms);
        }
}

}  // namespace Driver
