// Every file of the third-party image suites through WczytajTeksture, as MANIFEST.tsv classes
// it: OK files decode and match their reference exactly, FAIL files give the message and null,
// EITHER files do either and match one of their references when they decode.
//   KADRANT_TEXTURE_HASH_FILE=F  writes one line per file (outcome, size, hash of the pixels),
//                                so that two runs under different MALLOC_PERTURB_ fills can be
//                                compared: a pixel the readers never wrote would differ
//   KADRANT_CORPUS_SAMPLE=N      every Nth file only (for quick runs under other tools)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <set>

#include "TextureTestUtil.h"

namespace {

using namespace TextureTest;
namespace fs = std::filesystem;

struct TRow {
    std::string File, Expected, Class, Notes;
    int Width = 0, Height = 0;
};

std::vector<std::string> SplitTabs(const std::string& Line) {
    std::vector<std::string> Fields;
    std::size_t Start = 0;
    for (;;) {
        const std::size_t Tab = Line.find('\t', Start);
        Fields.push_back(Line.substr(Start, Tab - Start));
        if (Tab == std::string::npos) return Fields;
        Start = Tab + 1;
    }
}

std::vector<TRow> ReadManifest(const fs::path& Path) {
    std::vector<TRow> Rows;
    std::ifstream In(Path);
    std::string Line;
    std::getline(In, Line);  // column names
    while (std::getline(In, Line)) {
        const std::vector<std::string> F = SplitTabs(Line);
        if (F.size() < 7 || F[6].empty()) continue;  // reference files have no class
        TRow Row;
        Row.File = F[0];
        Row.Expected = F[3];
        Row.Width = std::atoi(F[4].c_str());
        Row.Height = std::atoi(F[5].c_str());
        Row.Class = F[6];
        Row.Notes = F.size() > 7 ? F[7] : "";
        Rows.push_back(Row);
    }
    return Rows;
}

// The references named in the expected column: the main rendering and any ".alt-*" ones.
std::vector<std::string> References(const std::string& Expected) {
    static const std::regex Name(R"((bmp|jpeg)/reference/[^ \t;\[\]]+\.(pam|ppm))");
    std::vector<std::string> Names;
    for (std::sregex_iterator I(Expected.begin(), Expected.end(), Name), End; I != End; ++I)
        Names.push_back(I->str());
    return Names;
}

int Tolerance(const std::string& Notes) {
    static const std::regex Stated(R"(tolerance\s*([0-9]+))", std::regex::icase);
    std::smatch M;
    return std::regex_search(Notes, M, Stated) ? std::stoi(M[1]) : 0;
}

// The largest difference of a colour channel where the reference is opaque, or -1 when the
// sizes differ; Where says where it was first reached.
int Difference(const TLoad& Got, const TNetpbm& Ref, std::string& Where) {
    if (!Ref.Valid() || Got.Width != Ref.Width || Got.Height != Ref.Height) {
        Where = "size " + std::to_string(Got.Width) + "x" + std::to_string(Got.Height) + ", reference " +
                std::to_string(Ref.Width) + "x" + std::to_string(Ref.Height);
        return -1;
    }
    int Largest = 0;
    const std::size_t Count = std::size_t(Ref.Width) * Ref.Height;
    for (std::size_t I = 0; I < Count; ++I) {
        const unsigned char* R = &Ref.Samples[I * Ref.Depth];
        const unsigned char* G = Got.Bytes(I);
        if (G[3] != 255) {
            Where = "alpha " + std::to_string(G[3]) + " at pixel " + std::to_string(I);
            return 255;
        }
        if (Ref.Depth == 4 && R[3] != 255) continue;  // transparent in the reference: any colour
        for (int C = 0; C < 3; ++C) {
            const int D = std::abs(G[C] - R[C]);
            if (D > Largest) {
                Largest = D;
                Where = "pixel " + std::to_string(I % Ref.Width) + "," + std::to_string(I / Ref.Width) +
                        " channel " + std::to_string(C) + " is " + std::to_string(G[C]) + ", reference " +
                        std::to_string(R[C]);
            }
        }
    }
    return Largest;
}

// Questionable files whose reference cannot be matched by a reader that ignores alpha, as
// textures do; their pixels are still hashed and compared between runs.
const std::map<std::string, const char*> KnownDisagreements = {
    {"bmp/questionable/rgba16-5551.bmp",
     "the reference shows the pixels whose alpha bit is 0 composited over gray (192) yet marks them opaque"},
};

// Every image and reference under the folder has its row in the manifest, and every row names
// a file that is there: a file added without its row, or a row whose file went, is never
// tested silently.
bool ManifestMatchesFolder(const fs::path& Corpora) {
    std::set<std::string> Listed;
    {
        std::ifstream In(Corpora / "MANIFEST.tsv");
        std::string Line;
        std::getline(In, Line);
        while (std::getline(In, Line))
            if (!Line.empty()) Listed.insert(SplitTabs(Line)[0]);
    }
    std::set<std::string> Present;
    for (const char* Format : {"bmp", "jpeg"})
        for (const auto& Entry : fs::recursive_directory_iterator(Corpora / Format))
            if (Entry.is_regular_file()) Present.insert(fs::relative(Entry.path(), Corpora).generic_string());
    bool Same = true;
    for (const std::string& File : Present)
        if (!Listed.count(File)) {
            ADD_FAILURE() << File << " has no row in MANIFEST.tsv";
            Same = false;
        }
    for (const std::string& File : Listed)
        if (!Present.count(File)) {
            ADD_FAILURE() << "MANIFEST.tsv lists " << File << ", which is not there";
            Same = false;
        }
    return Same;
}

std::string Kind(const std::string& File) {
    if (File.find("/good/") != std::string::npos) return "good";
    if (File.find("/questionable/") != std::string::npos) return "questionable";
    return "bad";
}

TEST(TextureCorpus, EveryFileAsItsClassSays) {
    const fs::path Corpora = CorporaDir();
    ASSERT_TRUE(fs::is_regular_file(Corpora / "MANIFEST.tsv"))
        << "The test images are missing: expected " << (Corpora / "MANIFEST.tsv")
        << " (tests/data/images in the source tree, found through KADRANT_SOURCE_DIR)";
    const std::vector<TRow> Rows = ReadManifest(Corpora / "MANIFEST.tsv");
    ASSERT_TRUE(ManifestMatchesFolder(Corpora)) << "MANIFEST.tsv and the image folders disagree";
    for (const char* Kind :
         {"bmp/good", "bmp/questionable", "bmp/bad", "jpeg/good", "jpeg/questionable", "jpeg/bad"})
        EXPECT_TRUE(std::any_of(Rows.begin(), Rows.end(),
                                [Kind](const TRow& R) { return R.File.rfind(Kind, 0) == 0; }))
            << "no file of " << Kind << " is listed";

    int Sample = 1;
    if (const char* S = std::getenv("KADRANT_CORPUS_SAMPLE")) Sample = std::max(1, std::atoi(S));
    std::ofstream Hashes;
    if (const char* H = std::getenv("KADRANT_TEXTURE_HASH_FILE")) Hashes.open(H, std::ios::trunc);

    // format/kind -> counts, for the summary table
    struct TTally {
        int Files = 0, Decoded = 0, Exact = 0, WithinOne = 0, Refused = 0, Wrong = 0, FailClass = 0,
            FailRefused = 0;
    };
    std::map<std::string, TTally> Tally;
    std::map<std::string, TNetpbm> RefCache;

    for (std::size_t Index = 0; Index < Rows.size(); Index += Sample) {
        const TRow& Row = Rows[Index];
        const std::string Path = (Corpora / Row.File).string();
        SCOPED_TRACE(Row.File);
        TLoad Got;
        Load(Path, Got);
        TTally& T = Tally[Row.File.substr(0, Row.File.find('/')) + " " + Kind(Row.File)];
        ++T.Files;
        if (Row.Class == "FAIL") ++T.FailClass;

        if (!Got.Pixels) {
            ++T.Refused;
            if (Row.Class == "FAIL") ++T.FailRefused;
            ASSERT_EQ(Got.Boxes.size(), 1u);
            EXPECT_EQ(Got.Boxes[0].Text.str(), "Brak pliku tekstury " + Path);
            EXPECT_EQ(Got.Width, -7);
            EXPECT_EQ(Got.Height, -9);
            EXPECT_NE(Row.Class, "OK") << "refused a good file";
            if (Hashes.is_open()) Hashes << Row.File << "\trefused\n";
            continue;
        }
        ++T.Decoded;
        EXPECT_TRUE(Got.Boxes.empty());
        EXPECT_NE(Row.Class, "FAIL") << "decoded a file that must fail";
        ASSERT_GT(Got.Width, 0);
        ASSERT_GT(Got.Height, 0);
        const std::size_t Count = std::size_t(Got.Width) * Got.Height;
        if (Hashes.is_open())
            Hashes << Row.File << "\t" << Got.Width << "x" << Got.Height << "\t" << std::hex
                   << Fnv1a(Got.Pixels, Count * 4) << std::dec << "\n";
        if (Row.Class == "OK") {
            EXPECT_EQ(Got.Width, Row.Width);
            EXPECT_EQ(Got.Height, Row.Height);
        }

        const std::vector<std::string> Refs = References(Row.Expected);
        if (Row.Class == "OK") {
            EXPECT_FALSE(Refs.empty()) << "an OK row without a reference";
        }
        if (Refs.empty()) continue;
        // Good files must be exact (or within a tolerance their notes state). Questionable ones
        // are renderings of a source image that the file itself only approximates (channels of
        // 3, 11 or 18 bits): within 1 of a reference is right, as the suites' own comparison
        // of readers counts it.
        const int Allowed = Row.Class == "OK" ? Tolerance(Row.Notes) : std::max(1, Tolerance(Row.Notes));
        std::string Differences;
        int Best = -1;
        for (const std::string& Ref : Refs) {
            auto [It, New] = RefCache.try_emplace(Ref);
            if (New) It->second = ReadNetpbm(Corpora / Ref);
            std::string Where;
            const int D = Difference(Got, It->second, Where);
            if (D >= 0 && (Best < 0 || D < Best)) Best = D;
            if (D != 0)
                Differences += "\n  " + Ref + ": largest difference " + std::to_string(D) + " at " + Where;
        }
        const auto Known = KnownDisagreements.find(Row.File);
        if (Best == 0) {
            ++T.Exact;
        } else if (Best >= 0 && Best <= Allowed) {
            ++T.WithinOne;
        } else {
            ++T.Wrong;
            if (Known != KnownDisagreements.end()) {
                std::printf("%s: known disagreement with its reference (%s):%s\n", Row.File.c_str(),
                            Known->second, Differences.c_str());
                continue;
            }
        }
        EXPECT_TRUE(Known == KnownDisagreements.end() || Best > Allowed)
            << "now matches its reference: take it off the list of known disagreements";
        EXPECT_TRUE(Best >= 0 && Best <= Allowed)
            << "decoded, but matches none of its references:" << Differences;
    }

    std::printf("%-18s %6s %8s %6s %7s %8s %8s %s\n", "corpus", "files", "decoded", "exact", "within1",
                "wrong>1", "refused", "FAIL-class refused");
    for (const auto& [Name, T] : Tally)
        std::printf("%-18s %6d %8d %6d %7d %8d %8d %d of %d\n", Name.c_str(), T.Files, T.Decoded, T.Exact,
                    T.WithinOne, T.Wrong, T.Refused, T.FailRefused, T.FailClass);
}

}  // namespace
