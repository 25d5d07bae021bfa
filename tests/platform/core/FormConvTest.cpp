// The build-time converter run as the build runs it, on real files.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "StreamTestUtil.h"
#include "core/FormStream.h"
#include "support/DemoForm.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, not an error, so a comparison with expected
// text fails instead. Binary mode keeps line endings and stream bytes as stored.
std::string ReadAll(const fs::path& Path) {
    std::ifstream In(Path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
}

class FormConv : public ::testing::Test {
protected:
    void SetUp() override {
        // The test name keeps tests of this fixture apart when they run in parallel. The folder is
        // removed before use because an aborted run never reaches TearDown.
        Dir = fs::temp_directory_path() /
              ("kadrant_formconv_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    void TearDown() override { fs::remove_all(Dir); }

    // Returns the converter's exit code, or -1 when it did not exit normally, for instance on a
    // signal. The shell truncates the stderr file at each run, so reading it shows the latest
    // run's messages only. Args goes through the shell, so paths need Quoted.
    int Run(const std::string& Args) {
        const std::string Command =
            std::string("\"") + KADRANT_FORMCONV + "\" " + Args + " 2>\"" + (Dir / "stderr").string() + "\"";
        const int Status = std::system(Command.c_str());
        return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    }
    std::string Quoted(const fs::path& Path) { return "\"" + Path.string() + "\""; }

    fs::path Dir;
};

TEST_F(FormConv, ConvertsTheDemoFormFile) {
    const fs::path Input = KadrantTest::DemoFormPath();
    ASSERT_TRUE(fs::exists(Input)) << Input;
    const fs::path Output = Dir / "TFORM1";
    ASSERT_EQ(Run(Quoted(Input) + " " + Quoted(Output)), 0) << ReadAll(Dir / "stderr");

    const std::string Stream = ReadAll(Output);
    ASSERT_EQ(Stream.substr(0, 4), "TPF0");
    const TStreamObject Object = ReadFormStream(Stream.data(), Stream.size());
    EXPECT_EQ(Object.ClassName, "TForm1");
    EXPECT_EQ(Object.Properties.size(), 17u);
    EXPECT_EQ(Describe(Object), Describe(ParseFormText(ReadAll(Input))));

    // And back: the binary stream shown as text is the file we started from.
    const fs::path Text = Dir / "Form1.txt";
    ASSERT_EQ(Run("--to-text " + Quoted(Output) + " " + Quoted(Text)), 0) << ReadAll(Dir / "stderr");
    EXPECT_EQ(ReadAll(Text), ReadAll(Input));
}

TEST_F(FormConv, FaultNamesTheFileAndLineAndLeavesNoOutput) {
    const fs::path Input = Dir / "Broken.txt";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the converter opens it.
    std::ofstream(Input) << "object Form1: TForm1\n  Left = 193\n  Caption = 'unterminated\nend\n";
    const fs::path Output = Dir / "TFORM1";
    EXPECT_EQ(Run(Quoted(Input) + " " + Quoted(Output)), 1);
    EXPECT_EQ(ReadAll(Dir / "stderr"), Input.string() + ": Form text line 3: unterminated string\n");
    EXPECT_FALSE(fs::exists(Output));

    EXPECT_EQ(Run(Quoted(Dir / "missing.txt") + " " + Quoted(Output)), 1);
    EXPECT_EQ(ReadAll(Dir / "stderr"), (Dir / "missing.txt").string() + ": cannot open the file\n");
    // One argument without an output path is a usage error with exit code 2, distinct from the 1
    // of a failed conversion.
    EXPECT_EQ(Run(Quoted(Input)), 2);
}

}  // namespace
