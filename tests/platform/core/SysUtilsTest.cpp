// FloatToStr, IntToStr, ExtractFileExt and the text helpers against tables of cases.
#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/SysUtils.h"

namespace {

struct TFloatCase {
    long double Value;
    const char* Text;
};

TEST(FloatToStr, GeneralFormatTable) {
    const TFloatCase Cases[] = {
        // Single-precision values widened exactly show the digits of the stored value.
        {12.1f, "12.1000003814697"},
        {0.03f, "0.0299999993294477"},
        {-0.5f, "-0.5"},
        {10, "10"},
        {-15, "-15"},
        {0, "0"},
        {-0.0L, "0"},
        {12.1, "12.1"},
        {0.1, "0.1"},
        {1.0L / 3, "0.333333333333333"},
        {2.0L / 3, "0.666666666666667"},
        {123456.789, "123456.789"},
        // Rounding to 15 digits can carry into a new leading digit.
        {9.9999999999999999L, "10"},
        {0.99999999999999999L, "1"},
        // Fixed notation up to 15 digits before the point...
        {1e14L, "100000000000000"},
        {999999999999999.0L, "999999999999999"},
        {123456789012345.6L, "123456789012346"},
        // ...scientific from 16.
        {1e15L, "1E15"},
        {1234567890123456.0L, "1.23456789012346E15"},
        {1e20L, "1E20"},
        {-2.5e300L, "-2.5E300"},
        {1e4000L, "1E4000"},
        // Fixed notation down to 0.00001, scientific below.
        {0.00001L, "0.00001"},
        {0.000123L, "0.000123"},
        {0.0000099L, "9.9E-6"},
        {1.5e-7L, "1.5E-7"},
        {-1.5e-7L, "-1.5E-7"},
        {1e-300L, "1E-300"},
        {std::numeric_limits<long double>::infinity(), "INF"},
        {-std::numeric_limits<long double>::infinity(), "-INF"},
        {std::numeric_limits<long double>::quiet_NaN(), "NAN"},
    };
    for (const TFloatCase& Case : Cases) EXPECT_EQ(FloatToStr(Case.Value).str(), Case.Text) << Case.Text;
}

// Sets Category to the first of Names that is installed; without one, builds Source in the
// character map Charmap into a temporary folder with localedef, when the locale sources are
// there, and sets that. Returns the name set, or null.
const char* SetLocale(int Category, std::vector<const char*> Names, const char* Source, const char* Charmap) {
    static std::list<std::string> Built;  // stable addresses for the names returned
    auto Installed = [&]() -> const char* {
        for (const char* Name : Names) {
            if (std::setlocale(Category, Name)) return Name;
        }
        return nullptr;
    };
    if (const char* Name = Installed()) return Name;
    const std::filesystem::path Dir = std::filesystem::temp_directory_path() / "kadrant_locales";
    const std::string Made = std::string(Source) + "." + Charmap;
    const std::string Command = std::string("localedef -i ") + Source + " -f " + Charmap + " \"" +
                                (Dir / Made).string() + "\" >/dev/null 2>&1";
    std::filesystem::create_directories(Dir);
    if (std::system(Command.c_str()) != 0 && !std::filesystem::exists(Dir / Made)) return nullptr;
    setenv("LOCPATH", Dir.c_str(), 1);
    Names.push_back(Built.emplace_back(Made).c_str());
    return Installed();
}

// A locale whose decimal separator is a comma.
const char* CommaLocale() {
    return SetLocale(LC_NUMERIC,
                     {"pl_PL.UTF-8", "pl_PL.utf8", "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"},
                     "pl_PL", "UTF-8");
}

TEST(FloatToStr, IgnoresTheCNumericLocale) {
    const std::string Saved = std::setlocale(LC_NUMERIC, nullptr);
    const char* Chosen = CommaLocale();
    if (!Chosen) GTEST_SKIP() << "no locale with a decimal comma is installed and localedef cannot make one";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    const std::string Text = FloatToStr(12.1f).str();
    const std::string Small = FloatToStr(1.5e-7L).str();
    std::setlocale(LC_NUMERIC, Saved.c_str());
    EXPECT_EQ(Text, "12.1000003814697") << "under " << Chosen;
    EXPECT_EQ(Small, "1.5E-7") << "under " << Chosen;
}

TEST(IntToStr, Table) {
    EXPECT_EQ(IntToStr(0).str(), "0");
    EXPECT_EQ(IntToStr(-15).str(), "-15");
    EXPECT_EQ(IntToStr(2147483647).str(), "2147483647");
    EXPECT_EQ(IntToStr(-2147483647 - 1).str(), "-2147483648");
}

TEST(ExtractFileExt, Table) {
    const std::pair<const char*, const char*> Cases[] = {
        {"a.bmp", ".bmp"},
        {"a.JPG", ".JPG"},
        {"tekstura1.jpeg", ".jpeg"},
        {"a", ""},
        {"", ""},
        {"dir.x/a", ""},
        {"dir.x\\a", ""},
        {"dir.x/a.jpeg", ".jpeg"},
        {"c:\\dir.x\\a.Jpe", ".Jpe"},
        {"dir/sub.d\\a.b/c.gz", ".gz"},
        // A name that is all extension is taken as one.
        {".hidden", ".hidden"},
        {"dir/.hidden", ".hidden"},
        {"a.", "."},
        {"a.tar.gz", ".gz"},
        {"dir.x/", ""},
        // UTF-8 names pass through as bytes.
        {"zdjęcie.jpg", ".jpg"},
        {"a.żółw", ".żółw"},
    };
    for (const auto& [Name, Ext] : Cases)
        EXPECT_EQ(ExtractFileExt(Name).str(), Ext) << "name \"" << Name << '"';
}

TEST(SameText, Table) {
    struct TCase {
        const char* A;
        const char* B;
        bool Same;
    };
    const TCase Cases[] = {
        {"", "", true},
        {"object", "OBJECT", true},
        {"Font.Name", "font.name", true},
        {"OnKeyDown", "onkeydown", true},
        {"True", "Truth", false},
        {"end", "en", false},
        {"a", "b", false},
        // Only ASCII letters fold: '@' and '`' sit next to 'A' and 'a', '[' and '{' next to 'Z'
        // and 'z'.
        {"@", "`", false},
        {"[", "{", false},
        {"Z", "z", true},
        // UTF-8 bytes compare exactly: no folding of Polish letters.
        {"zółw", "zółw", true},
        {"Żółw", "żółw", false},
        {"ż", "Ż", false},
    };
    for (const TCase& Case : Cases) {
        EXPECT_EQ(SameText(Case.A, Case.B), Case.Same) << '"' << Case.A << "\" vs \"" << Case.B << '"';
        EXPECT_EQ(SameText(Case.B, Case.A), Case.Same) << '"' << Case.B << "\" vs \"" << Case.A << '"';
    }
}

TEST(UpperCase, Table) {
    const std::pair<const char*, const char*> Cases[] = {
        {"", ""},
        {"TForm1", "TFORM1"},
        {"tmyview_2", "TMYVIEW_2"},
        {"ABC", "ABC"},
        {"a-z@`{", "A-Z@`{"},
        // Bytes from 0x80 on pass unchanged, whatever the locale.
        {"tŻółw", "TŻółW"},
    };
    for (const auto& [Text, Upper] : Cases) EXPECT_EQ(UpperCase(Text), Upper) << '"' << Text << '"';
}

TEST(UpperCase, IgnoresTheCTypeLocale) {
    // In a single-byte Latin locale the C library would upper-case 0xE0 (a with grave) to 0xC0.
    const std::string Saved = std::setlocale(LC_CTYPE, nullptr);
    const char* Chosen = SetLocale(LC_CTYPE, {"fr_FR.ISO-8859-1", "fr_FR", "de_DE.ISO-8859-1", "de_DE"},
                                   "fr_FR", "ISO-8859-1");
    if (!Chosen) GTEST_SKIP() << "no single-byte Latin locale is installed and localedef cannot make one";
    // First, that the locale is the one meant: the C library folds the letter there. The
    // letter is volatile because the compiler folds toupper of a constant as in the C locale.
    volatile int Letter = 0xE0;
    const int Folded = std::toupper(Letter);
    const std::string Upper = UpperCase("t\xE0");
    std::setlocale(LC_CTYPE, Saved.c_str());
    ASSERT_EQ(Folded, 0xC0) << "under " << Chosen;
    EXPECT_EQ(Upper, "T\xE0") << "under " << Chosen;
}

TEST(AppendUtf8, EncodingsAtEveryLengthBoundary) {
    const std::pair<std::uint32_t, const char*> Cases[] = {
        {0x00, "\x00"},
        {0x41, "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x17C, "ż"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xFFFD, "\xEF\xBF\xBD"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x1F600, "\xF0\x9F\x98\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& [Code, Bytes] : Cases) {
        std::string Text = "x";
        AppendUtf8(Text, Code);
        // The NUL case spells its one byte explicitly.
        const std::string Expected =
            std::string("x") + (Code == 0 ? std::string(1, '\0') : std::string(Bytes));
        EXPECT_EQ(Text, Expected) << std::hex << "U+" << Code;
    }
}

}  // namespace
