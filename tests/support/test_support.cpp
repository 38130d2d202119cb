/*
 * Fixtures for the test programs. TempDir makes a fresh folder with mkdtemp and deletes it
 * recursively on destruction, and ScopedWorkingDir switches the working folder and restores it on
 * destruction. The remaining functions read and write whole files in binary and find, check and
 * copy the three built packs. Both destructors use the error_code overloads, so a failed cleanup
 * is silently ignored and never throws.
 */
#include "tests/support/test_support.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "mvkr-test-XXXXXX").string();
  // mkdtemp overwrites the trailing XXXXXX in place, so the template must be writable; data() of a
  // non-const string gives that.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

ScopedWorkingDir::ScopedWorkingDir(const std::string& dir) {
  previous = std::filesystem::current_path().string();
  std::filesystem::current_path(dir);
}

ScopedWorkingDir::~ScopedWorkingDir() {
  std::error_code ec;
  std::filesystem::current_path(previous, ec);
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return {};
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::string BuiltDataSetDir() {
  if (const char* env = std::getenv("MVKR_GAME_DIR")) return env;
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Two parent_path steps turn the running program's file into the folder above its own folder,
  // e.g. build/tests/prog gives build/game; a failed link read gives "".
  return ec ? std::string() : (exe.parent_path().parent_path() / "game").string();
}

bool HasBuiltPacks(const std::string& dir) {
  if (dir.empty()) return false;
  for (const char* pack : {"0001.mvkr", "0002.mvkr", "0003.mvkr"}) {
    // R_OK checks that the pack is readable, not just present.
    if (access((std::filesystem::path(dir) / pack).c_str(), R_OK) != 0) return false;
  }
  return true;
}

bool CopyBuiltPacks(const std::string& from, const std::string& to) {
  std::error_code ec;
  for (const char* pack : {"0001.mvkr", "0002.mvkr", "0003.mvkr"}) {
    if (!std::filesystem::copy_file(std::filesystem::path(from) / pack, std::filesystem::path(to) / pack,
                                    std::filesystem::copy_options::overwrite_existing, ec)) {
      return false;
    }
  }
  return true;
}
