// kadrant_formconv <input text form> <output binary form stream>
// kadrant_formconv --to-text <input binary form stream> <output text form>
// Converts a form file at build time; the second form shows what a binary stream holds. On a
// fault it prints "<file>: <message>" and exits with 1, leaving no output file behind.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "core/FormStream.h"

namespace {

std::string ReadFile(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    if (!In) throw Exception("cannot open the file");
    std::string Data((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    if (In.bad()) throw Exception("cannot read the file");
    return Data;
}

void WriteFile(const std::string& Path, const void* Data, std::size_t Size) {
    // Written under a temporary name and renamed, so a failed run never leaves a half-written
    // stream that the build would take as up to date.
    const std::string Temporary = Path + ".tmp";
    {
        std::ofstream Out(Temporary, std::ios::binary | std::ios::trunc);
        if (!Out) throw Exception("cannot create the file");
        Out.write(static_cast<const char*>(Data), static_cast<std::streamsize>(Size));
        Out.close();
        if (!Out) {
            std::remove(Temporary.c_str());
            throw Exception("cannot write the file");
        }
    }
    // std::filesystem::rename replaces a stream that is there already, on Windows too (where
    // std::rename fails instead).
    std::error_code Error;
    std::filesystem::rename(Temporary, Path, Error);
    if (Error) {
        std::remove(Temporary.c_str());
        throw Exception("cannot rename the file into place");
    }
}

int Usage() {
    std::cerr << "usage: kadrant_formconv <input text form> <output binary form stream>\n"
                 "       kadrant_formconv --to-text <input binary form stream> <output text form>\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> Args(argv + 1, argv + argc);
    const bool ToText = !Args.empty() && Args[0] == "--to-text";
    if (Args.size() != (ToText ? 3u : 2u)) return Usage();
    const std::string& Input = Args[ToText ? 1 : 0];
    const std::string& Output = Args[ToText ? 2 : 1];

    std::string Current = Input;
    try {
        const std::string Data = ReadFile(Input);
        if (ToText) {
            const std::string Text = FormatFormText(ReadFormStream(Data.data(), Data.size()));
            Current = Output;
            WriteFile(Output, Text.data(), Text.size());
        } else {
            const std::vector<std::uint8_t> Stream = WriteFormStream(ParseFormText(Data));
            Current = Output;
            WriteFile(Output, Stream.data(), Stream.size());
        }
    } catch (const Exception& E) {
        std::cerr << Current << ": " << E.Message.str() << '\n';
        return 1;
    }
    return 0;
}
