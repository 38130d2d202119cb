// Helpers for the test programs.
#pragma once

#include <string>

// A fresh temporary folder, removed with everything in it when the object
// goes. `path` has no trailing slash.
struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string path;
};

// Makes `dir` the working folder for the object's life.
struct ScopedWorkingDir {
  explicit ScopedWorkingDir(const std::string& dir);
  ~ScopedWorkingDir();
  ScopedWorkingDir(const ScopedWorkingDir&) = delete;
  ScopedWorkingDir& operator=(const ScopedWorkingDir&) = delete;
  std::string previous;
};

// Whole-file helpers.
bool WriteWholeFile(const std::string& path, const std::string& bytes);
std::string ReadWholeFile(const std::string& path);  // "" when missing

// The folder of the demo data set the build generated: MVKR_GAME_DIR when set,
// else the build's own "game" folder next to the test programs' folder. ""
// when it cannot be told.
std::string BuiltDataSetDir();
// True when `dir` holds the three packs.
bool HasBuiltPacks(const std::string& dir);
// Copies the three packs from `from` to the folder `to`: a pack is opened for
// the game's own use, and other tests running at the same time read the
// built ones. False when a copy fails.
bool CopyBuiltPacks(const std::string& from, const std::string& to);
