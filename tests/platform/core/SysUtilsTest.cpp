// FloatToStr, IntToStr and ExtractFileExt against tables of cases.
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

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

// Finds or makes a locale whose decimal separator is a comma. Without one installed, it builds
// pl_PL into a temporary folder with localedef when the locale sources are there.
const char* CommaLocale() {
    static const char* const Names[] = {"pl_PL.UTF-8", "pl_PL.utf8",  "de_DE.UTF-8",
                                        "de_DE.utf8",  "fr_FR.UTF-8", "fr_FR.utf8"};
    auto Installed = [&]() -> const char* {
        for (const char* Name : Names) {
            if (std::setlocale(LC_NUMERIC, Name)) return Name;
        }
        return nullptr;
    };
    if (const char* Name = Installed()) return Name;
    const std::filesystem::path Dir = std::filesystem::temp_directory_path() / "kadrant_locales";
    const std::string Command =
        "localedef -i pl_PL -f UTF-8 \"" + (Dir / "pl_PL.UTF-8").string() + "\" >/dev/null 2>&1";
    std::filesystem::create_directories(Dir);
    if (std::system(Command.c_str()) != 0 && !std::filesystem::exists(Dir / "pl_PL.UTF-8")) return nullptr;
    setenv("LOCPATH", Dir.c_str(), 1);
    return Installed();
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

}  // namespace
