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
