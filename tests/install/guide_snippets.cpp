// guide_snippets <guide.md> <source>...
// guide_snippets --extract <guide.md> <folder>
// Keeps a guide's code in step with sources that the build compiles. Every fenced block of the
// guide must be, character for character, either a marked region of one of the sources or one
// whole source file; every marked region must be quoted by the guide at least once. A region
// runs from a line that ends in "[guide:<name>]" (after "//" or "#") to the next line that ends
// in "[guide:end]"; the marker lines themselves are not part of it. Prints what does not match
// and exits with 1. Shell blocks (```sh) are commands to type, not code, and are left alone.
//
// --extract writes the program that the guide's blocks make, from the guide alone, into
// <folder>: the cmake blocks one after the other as CMakeLists.txt, the C++ blocks as the source
// that its add_executable names, the text blocks as the form file that its kadrant_add_forms
// names. A block that is none of these, or names that cannot be found, fail it.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ReadLines(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    if (!In) throw std::runtime_error(Path + ": cannot open the file");
    std::vector<std::string> Lines;
    for (std::string Line; std::getline(In, Line);) {
        if (!Line.empty() && Line.back() == '\r') Line.pop_back();
        Lines.push_back(Line);
    }
    return Lines;
}

std::string Join(const std::vector<std::string>& Lines, std::size_t From, std::size_t To) {
    std::string Text;
    for (std::size_t I = From; I < To; ++I) Text += Lines[I] + "\n";
    return Text;
}

// The name in "... [guide:<name>]" at the end of a comment line, or empty.
std::string Marker(const std::string& Line) {
    const std::size_t Open = Line.rfind("[guide:");
    if (Open == std::string::npos || Line.back() != ']') return {};
    const std::string Before = Line.substr(0, Open);
    if (Before.find("//") == std::string::npos && Before.find('#') == std::string::npos) return {};
    return Line.substr(Open + 7, Line.size() - Open - 8);
}

struct TBlock {
    std::string Language;
    std::string Text;
};

// The fenced blocks of a markdown file, shell blocks included.
std::vector<TBlock> Blocks(const std::string& Path) {
    const std::vector<std::string> Lines = ReadLines(Path);
    std::vector<TBlock> Found;
    for (std::size_t I = 0; I < Lines.size(); ++I) {
        if (Lines[I].rfind("```", 0) != 0) continue;
        std::size_t End = I + 1;
        while (End < Lines.size() && Lines[End] != "```") ++End;
        if (End == Lines.size())
            throw std::runtime_error(Path + ":" + std::to_string(I + 1) + ": unterminated code block");
        Found.push_back({Lines[I].substr(3), Join(Lines, I + 1, End)});
        I = End;
    }
    return Found;
}

// The first argument of Command(...) in Text that ends in Suffix: "Kwadryki.cpp" from
// "add_executable(kwadryki Kwadryki.cpp)".
std::string ArgumentOf(const std::string& Text, const std::string& Command, const std::string& Suffix) {
    const std::size_t Open = Text.find(Command + "(");
    if (Open == std::string::npos) throw std::runtime_error("the CMake block has no " + Command + "()");
    const std::size_t Close = Text.find(')', Open);
    std::istringstream Arguments(Text.substr(Open + Command.size() + 1, Close - Open - Command.size() - 1));
    for (std::string Word; Arguments >> Word;)
        if (Word.size() > Suffix.size() &&
            Word.compare(Word.size() - Suffix.size(), Suffix.size(), Suffix) == 0)
            return Word;
    throw std::runtime_error(Command + "() in the CMake block names no " + Suffix + " file");
}

void WriteFile(const std::filesystem::path& Path, const std::string& Text) {
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    Out << Text;
    if (!Out.flush()) throw std::runtime_error(Path.string() + ": cannot write the file");
}

int Extract(const std::string& Guide, const std::filesystem::path& Folder) {
    std::string Cmake, Cpp, Form;
    for (const TBlock& Block : Blocks(Guide)) {
        if (Block.Language == "sh") continue;
        if (Block.Language == "cmake")
            Cmake += Block.Text;
        else if (Block.Language == "cpp")
            Cpp += (Cpp.empty() ? "" : "\n") + Block.Text;
        else if (Block.Language == "text")
            Form += Block.Text;
        else
            throw std::runtime_error(Guide + ": a block of language '" + Block.Language +
                                     "' belongs to no file");
    }
    if (Cmake.empty() || Cpp.empty() || Form.empty())
        throw std::runtime_error(Guide + ": the guide lacks a cmake, cpp or text block");
    std::filesystem::create_directories(Folder);
    WriteFile(Folder / "CMakeLists.txt", Cmake);
    WriteFile(Folder / ArgumentOf(Cmake, "add_executable", ".cpp"), Cpp);
    WriteFile(Folder / ArgumentOf(Cmake, "kadrant_add_forms", ".form"), Form);
    std::cout << "wrote CMakeLists.txt, " << ArgumentOf(Cmake, "add_executable", ".cpp") << " and "
              << ArgumentOf(Cmake, "kadrant_add_forms", ".form") << " into " << Folder.string() << "\n";
    return 0;
}

struct TRegion {
    std::string Where;  // file:line of the opening marker
    std::string Text;
    bool Quoted = false;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: guide_snippets <guide.md> <source>...\n"
                     "       guide_snippets --extract <guide.md> <folder>\n";
        return 2;
    }
    try {
        if (std::string(argv[1]) == "--extract") {
            if (argc != 4) {
                std::cerr << "usage: guide_snippets --extract <guide.md> <folder>\n";
                return 2;
            }
            return Extract(argv[2], argv[3]);
        }
        std::vector<TRegion> Regions;
        std::vector<std::string> WholeFiles;
        bool Failed = false;
        for (int A = 2; A < argc; ++A) {
            const std::vector<std::string> Lines = ReadLines(argv[A]);
            WholeFiles.push_back(Join(Lines, 0, Lines.size()));
            for (std::size_t I = 0; I < Lines.size(); ++I) {
                const std::string Name = Marker(Lines[I]);
                if (Name.empty() || Name == "end") {
                    if (Name == "end") {
                        std::cerr << argv[A] << ":" << I + 1 << ": [guide:end] without a region\n";
                        Failed = true;
                    }
                    continue;
                }
                std::size_t End = I + 1;
                while (End < Lines.size() && Marker(Lines[End]).empty()) ++End;
                if (End == Lines.size() || Marker(Lines[End]) != "end") {
                    std::cerr << argv[A] << ":" << I + 1 << ": region " << Name << " has no [guide:end]\n";
                    Failed = true;
                    continue;
                }
                Regions.push_back({std::string(argv[A]) + ":" + std::to_string(I + 1) + " (" + Name + ")",
                                   Join(Lines, I + 1, End), false});
                I = End;
            }
        }

        const std::vector<std::string> Guide = ReadLines(argv[1]);
        int Blocks = 0;
        for (std::size_t I = 0; I < Guide.size(); ++I) {
            if (Guide[I].rfind("```", 0) != 0) continue;
            const std::string Language = Guide[I].substr(3);
            std::size_t End = I + 1;
            while (End < Guide.size() && Guide[End] != "```") ++End;
            if (End == Guide.size()) {
                std::cerr << argv[1] << ":" << I + 1 << ": unterminated code block\n";
                return 1;
            }
            if (Language == "sh") {
                I = End;
                continue;
            }
            ++Blocks;
            const std::string Block = Join(Guide, I + 1, End);
            bool Found = false;
            for (TRegion& Region : Regions)
                if (Region.Text == Block) Found = Region.Quoted = true;
            for (const std::string& File : WholeFiles)
                if (File == Block) Found = true;
            if (!Found) {
                std::cerr << argv[1] << ":" << I + 1 << ": this block is no marked region of the sources:\n"
                          << Block;
                Failed = true;
            }
            I = End;
        }
        for (const TRegion& Region : Regions)
            if (!Region.Quoted) {
                std::cerr << Region.Where << ": region not quoted in the guide (or it has changed):\n"
                          << Region.Text;
                Failed = true;
            }
        if (Blocks == 0) {
            std::cerr << argv[1] << ": no code blocks\n";
            Failed = true;
        }
        std::cout << Blocks << " blocks, " << Regions.size() << " regions\n";
        return Failed ? 1 : 0;
    } catch (const std::exception& E) {
        std::cerr << E.what() << "\n";
        return 1;
    }
}
