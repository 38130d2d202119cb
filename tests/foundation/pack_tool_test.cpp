/*
 * Runs the built pack command-line tool as a child process and checks its build, list and extract
 * commands against the pack parser. Each test gets a temporary folder, and Put writes source files
 * into it, creating folders as needed. RunTool spawns the tool with standard output sent to a file
 * and standard error discarded. It returns the exit code, or -1 when the spawn fails or the child
 * does not exit normally. Builds from a folder and from a list of files are checked for stored
 * names, unchanged bytes, UTF-8 to CP932 name conversion, and refusals that leave no output file
 * behind.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "foundation/pack_format.h"

// Passed to posix_spawn so that the tool runs with the tests' own environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The tool sits in the build tree next to the tests: <build>/tools/pack/mvkr-pack.
std::string ToolPath() {
  // Linux-only: the test binary's own path, whose grandparent is taken as the build tree.
  fs::path self = fs::read_symlink("/proc/self/exe");
  return (self.parent_path().parent_path() / "tools" / "pack" / "mvkr-pack").string();
}

// Runs the tool with `args`; its standard output goes to `out` when given.
int RunTool(const std::vector<std::string>& args, const std::string& out = "/dev/null") {
  std::string tool = ToolPath();
  // posix_spawn wants mutable char pointers, so the arguments are copied into strings that live
  // until the spawn; argv[0] is the tool path and a null pointer ends the list.
  std::vector<char*> argv{tool.data()};
  std::vector<std::string> copy = args;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard output is truncated on open, so each run replaces what the previous one wrote to the
  // same file.
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  int rc = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by a signal counts as -1, which every non-zero check also treats as failure.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// UTF-8 bytes whatever the execution character set.
std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

class PackTool : public ::testing::Test {
 protected:
  TempDir dir;
  std::string Path(const std::string& name) { return dir.path + "/" + name; }
  void Put(const std::string& relative, const std::string& bytes) {
    fs::create_directories(fs::path(Path(relative)).parent_path());
    ASSERT_TRUE(WriteWholeFile(Path(relative), bytes));
  }
  // Stops each test at once, with the path shown, when the tool has not been built.
  void SetUp() override { ASSERT_TRUE(fs::exists(ToolPath())) << ToolPath(); }
};

TEST_F(PackTool, RoundTripsCp932NamesFromAFolder) {
  const std::string kanji = "\x96\xb3\x96\xbc\x82\xcc\x91\x96\x82\xe8\x89\xae.txt";  // 無名の走り屋.txt
  // The PNG-like bytes hold a zero, so the length is given explicitly.
  Put("src/Graph/Race/Num.png", std::string("\x89PNG\0\x01\x02", 7));
  Put("src/Text/" + kanji, "\x83\x65\x83\x58\x83\x67\r\n");
  Put("src/empty.dat", "");
  // A size above 65535, so sizes are not held in 16 bits anywhere.
  Put("src/Font/msgothic.ttc", std::string(70000, 'f'));
  // A folder build stores bare file names without their subfolders, as the extract list below
  // shows.
  ASSERT_EQ(RunTool({"build", Path("out.mvkr"), Path("src")}), 0);

  std::string pack = ReadWholeFile(Path("out.mvkr"));
  PackDirectory d = ParsePackDirectory(reinterpret_cast<const unsigned char*>(pack.data()), pack.size());
  ASSERT_TRUE(d.ok);
  ASSERT_EQ(d.entries.size(), 4u);

  ASSERT_EQ(RunTool({"list", Path("out.mvkr")}, Path("list.txt")), 0);
  std::string listing = ReadWholeFile(Path("list.txt"));
  for (const char* name : {"Num.png", "empty.dat", "msgothic.ttc"})
    EXPECT_NE(listing.find(name), std::string::npos) << name;
  // The listing prints the CP932 name bytes unchanged.
  EXPECT_NE(listing.find(kanji), std::string::npos);

  const std::pair<std::string, std::string> files[] = {
      {"Num.png", "src/Graph/Race/Num.png"},
      {kanji, "src/Text/" + kanji},
      {"empty.dat", "src/empty.dat"},
      {"msgothic.ttc", "src/Font/msgothic.ttc"}};
  for (const auto& [name, source] : files) {
    SCOPED_TRACE(name);
    ASSERT_EQ(RunTool({"extract", Path("out.mvkr"), name, Path("x.bin")}), 0);
    EXPECT_EQ(ReadWholeFile(Path("x.bin")), ReadWholeFile(Path(source)));
  }
  // Lookup is case-sensitive: "num.png" does not find "Num.png".
  EXPECT_NE(RunTool({"extract", Path("out.mvkr"), "num.png", Path("x.bin")}), 0);
}

// With --utf8 the tool takes UTF-8 names on the command line and stores them as CP932, both when
// building and when extracting.
TEST_F(PackTool, Utf8NamesAreStoredAsCp932) {
  Put(U8(u8"src/無名.txt"), "abc");
  ASSERT_EQ(RunTool({"build", "--utf8", Path("out.mvkr"), Path(U8(u8"src/無名.txt"))}), 0);
  std::string pack = ReadWholeFile(Path("out.mvkr"));
  PackDirectory d = ParsePackDirectory(reinterpret_cast<const unsigned char*>(pack.data()), pack.size());
  ASSERT_TRUE(d.ok);
  ASSERT_EQ(d.entries.size(), 1u);
  EXPECT_EQ(d.entries[0].name, "\x96\xb3\x96\xbc.txt");
  ASSERT_EQ(RunTool({"extract", "--utf8", Path("out.mvkr"), U8(u8"無名.txt"), Path("x.bin")}), 0);
  EXPECT_EQ(ReadWholeFile(Path("x.bin")), "abc");
}

// The same file given twice is stored once, names lose their folders, and entries keep the order
// of the arguments.
TEST_F(PackTool, ListOfFilesStoresBareNamesAndTheSameFileOnce) {
  Put("a/one.ogg", "1");
  Put("b/two.ogg", "22");
  ASSERT_EQ(RunTool({"build", Path("out.mvkr"), Path("a/one.ogg"), Path("b/two.ogg"), Path("a/one.ogg")}), 0);
  std::string pack = ReadWholeFile(Path("out.mvkr"));
  PackDirectory d = ParsePackDirectory(reinterpret_cast<const unsigned char*>(pack.data()), pack.size());
  ASSERT_EQ(d.entries.size(), 2u);
  EXPECT_EQ(d.entries[0].name, "one.ogg");
  EXPECT_EQ(d.entries[1].name, "two.ogg");
}

TEST_F(PackTool, Refusals) {
  struct Case {
    const char* what;
    std::vector<std::string> files;  // relative to the test folder
  };
  // The 128-byte name is 124 bytes plus ".png"; the last case is two different files whose bare
  // names clash.
  const Case cases[] = {
      {"ampersand", {"r1/a&b.png"}},
      {"DEL", {"r2/a\x7f.png"}},
      {"128-byte name", {"r3/" + std::string(124, 'n') + ".png"}},
      {"backslash trail byte", {"r4/\x83\x5c.png"}},
      {"one bare name in two folders", {"r5/x/Intro_Sky.ogg", "r5/y/Intro_Sky.ogg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"build", Path("bad.mvkr")};
    for (const std::string& f : c.files) {
      Put(f, "data");
      args.push_back(Path(f));
    }
    // A refused build must exit non-zero and must not leave a partial pack behind.
    EXPECT_NE(RunTool(args), 0);
    EXPECT_FALSE(fs::exists(Path("bad.mvkr")));
    // A whole folder holding the same files is refused as well.
    std::string folder = c.files[0].substr(0, c.files[0].find('/'));
    EXPECT_NE(RunTool({"build", Path("bad.mvkr"), Path(folder)}), 0);
    EXPECT_FALSE(fs::exists(Path("bad.mvkr")));
  }
  // A missing pack and an unknown command must both fail.
  EXPECT_NE(RunTool({"list", Path("missing.mvkr")}), 0);
  EXPECT_NE(RunTool({"frobnicate"}), 0);
}

}  // namespace
