// Number, file-name and text helpers. std::to_chars does the digit work, so the result never
// depends on the C locale (no "12,1" under a Polish LC_NUMERIC).
#include "platform/SysUtils.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#if defined(__GLIBCXX__)
// The standard library's mode that this library was built in (platform/SysUtils.h).
extern "C" const char KADRANT_STDLIB_DEBUG_MODE = 0;
extern "C" const char KADRANT_STDLIB_STRING_ABI = 0;
#endif

namespace {

constexpr int FloatDigits = 15;

}  // namespace

// The general format: the value rounded to 15 significant digits, trailing zeros dropped.
// Fixed notation while the decimal exponent e of the first digit lies in -5 <= e < 15 (at most
// 15 digits before the point, and no smaller than 0.00001); otherwise scientific notation with
// a capital E and the shortest exponent, "1E20", "1.5E-7", "-2.5E15". Not-a-number gives "NAN",
// the infinities "INF" and "-INF"; negative zero is "0".
AnsiString FloatToStr(long double Value) {
    if (std::isnan(Value)) return "NAN";
    if (std::isinf(Value)) return Value < 0 ? "-INF" : "INF";
    if (Value == 0) return "0";

    // "d.dddddddddddddde+XX": one digit, the point, 14 digits, the exponent, rounded correctly.
    char Buffer[64];
    const auto Result =
        std::to_chars(Buffer, Buffer + sizeof Buffer, Value, std::chars_format::scientific, FloatDigits - 1);
    const std::string Scientific(Buffer, Result.ptr);

    std::string::size_type Pos = 0;
    const bool Negative = Scientific[0] == '-';
    if (Negative) ++Pos;
    std::string Digits;
    const std::string::size_type E = Scientific.find('e');
    for (std::string::size_type I = Pos; I < E; ++I)
        if (Scientific[I] != '.') Digits += Scientific[I];
    const int Exponent = std::atoi(Scientific.c_str() + E + 1);
    while (Digits.size() > 1 && Digits.back() == '0') Digits.pop_back();

    std::string Text = Negative ? "-" : "";
    if (Exponent >= -5 && Exponent < FloatDigits) {
        if (Exponent < 0) {
            Text += "0.";
            Text.append(static_cast<std::size_t>(-Exponent - 1), '0');
            Text += Digits;
        } else {
            const auto Whole = static_cast<std::size_t>(Exponent) + 1;
            if (Digits.size() <= Whole) {
                Text += Digits;
                Text.append(Whole - Digits.size(), '0');
            } else {
                Text += Digits.substr(0, Whole);
                Text += '.';
                Text += Digits.substr(Whole);
            }
        }
    } else {
        Text += Digits[0];
        if (Digits.size() > 1) {
            Text += '.';
            Text += Digits.substr(1);
        }
        Text += 'E';
        Text += std::to_string(Exponent);
    }
    return AnsiString(std::move(Text));
}

AnsiString IntToStr(int Value) {
    return AnsiString(std::to_string(Value));
}

// The extension starts at the last dot of the last path component, '/' and '\' both ending
// folders. A name that is all extension (".hidden") gives the whole name, and a trailing dot
// gives ".", so that the result plus the rest always spells the name again.
AnsiString ExtractFileExt(const AnsiString& FileName) {
    const std::string& Name = FileName.str();
    const std::string::size_type Dot = Name.find_last_of("./\\");
    if (Dot == std::string::npos || Name[Dot] != '.') return "";
    return AnsiString(Name.substr(Dot));
}

bool SameText(std::string_view A, std::string_view B) {
    if (A.size() != B.size()) return false;
    for (std::size_t I = 0; I < A.size(); ++I) {
        char X = A[I], Y = B[I];
        if (X >= 'A' && X <= 'Z') X = static_cast<char>(X - 'A' + 'a');
        if (Y >= 'A' && Y <= 'Z') Y = static_cast<char>(Y - 'A' + 'a');
        if (X != Y) return false;
    }
    return true;
}

std::string UpperCase(std::string_view Text) {
    std::string Result(Text);
    for (char& C : Result)
        if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
    return Result;
}

void AppendUtf8(std::string& Text, std::uint32_t Code) {
    if (Code < 0x80) {
        Text += static_cast<char>(Code);
    } else if (Code < 0x800) {
        Text += static_cast<char>(0xC0 | (Code >> 6));
        Text += static_cast<char>(0x80 | (Code & 0x3F));
    } else if (Code < 0x10000) {
        Text += static_cast<char>(0xE0 | (Code >> 12));
        Text += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
        Text += static_cast<char>(0x80 | (Code & 0x3F));
    } else {
        Text += static_cast<char>(0xF0 | (Code >> 18));
        Text += static_cast<char>(0x80 | ((Code >> 12) & 0x3F));
        Text += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
        Text += static_cast<char>(0x80 | (Code & 0x3F));
    }
}
