// mvkr-cp932-literals: the copy of a source that a compiler without a CP932
// execution character set builds, with the literals' bytes as GCC makes them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

// The tool sits in the build tree next to the tests.
std::string Cp932ToolPath() {
  fs::path self = fs::read_symlink("/proc/self/exe");
  return (self.parent_path().parent_path() / "tools" / "cp932_literals" / "mvkr-cp932-literals").string();
}

// Converts `source`; the tool's exit code, and the copy in `out`.
int Convert(const std::string& source, std::string* out) {
  TempDir dir;
  const std::string in = dir.path + "/in.cpp", copy = dir.path + "/out.cpp";
  EXPECT_TRUE(WriteWholeFile(in, source));
  std::string command = "'";
  for (const std::string& part : {Cp932ToolPath(), std::string("' '"), in, std::string("' '"), copy})
    command += part;
  command += "' 2>/dev/null";
  const int status = std::system(command.c_str());
  *out = ReadWholeFile(copy);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The sources the tool reads are UTF-8; this file's own literals are CP932,
// so the UTF-8 bytes are spelled out.
#define GEEMU "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0"  // ゲーム
#define AI "\xE6\x84\x9B"                               // 愛
#define HYOU "\xE8\xA1\xA8"                             // 表, whose second CP932 byte is a backslash

TEST(Cp932Literals, SpellsTheLiteralsAndLeavesTheRestAlone) {
  struct Case {
    const char* what;
    std::string source, copy;
  };
  const Case cases[] = {
      {"a string", "f(\"" GEEMU "\");", "f(\"\\203\\121\\201\\133\\203\\200\");"},
      {"three octal digits, so a digit after stays a digit", "\"" HYOU "1\"", "\"\\225\\1341\""},
      {"escapes and quotes inside are kept", "\"a\\\"" AI "\\\\\"", "\"a\\\"\\210\\244\\\\\""},
      {"a character literal", "c = '\xE3\x81\x82';", "c = '\\202\\240';"},
      {"comments stay UTF-8", "// " GEEMU " \"x\n/* " AI " ' */ \"a\"", "// " GEEMU " \"x\n/* " AI " ' */ \"a\""},
      {"a digit separator is no literal", "int n = 1'000; \"" AI "\"", "int n = 1'000; \"\\210\\244\""},
      {"ASCII raw strings pass", "R\"x(\"ab)\")x\" \"" AI "\"", "R\"x(\"ab)\")x\" \"\\210\\244\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string copy;
    ASSERT_EQ(Convert(c.source, &copy), 0);
    EXPECT_EQ(copy, c.copy);
  }
}

TEST(Cp932Literals, RefusesWhatItCannotSpell) {
  // A raw string cannot take escapes; the euro sign has no CP932 form.
  for (const std::string source : {"R\"(" AI ")\"", "\"\xE2\x82\xAC\""}) {
    SCOPED_TRACE(source);
    std::string copy;
    EXPECT_EQ(Convert(source, &copy), 1);
    EXPECT_TRUE(copy.empty());
  }
}

#undef GEEMU
#undef AI
#undef HYOU

}  // namespace
