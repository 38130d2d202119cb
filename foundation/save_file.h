// Whole-record save files: read over what the record holds, written through
// a temporary file that replaces the old one only when everything was written.
#pragma once

#include <cstddef>

// Reads up to `size` bytes of the file at `path` into `record`; bytes the file
// lacks keep what the record held. The number of bytes read, or -1 when the
// file cannot be opened.
long ReadSaveFile(const char* path, void* record, size_t size);

// Writes `size` bytes to "<path>.tmp" in the same folder, flushes it to disk
// and renames it over `path`. 0, or -1 on any failure (the old file is then
// left whole and the temporary file removed).
int WriteSaveFile(const char* path, const void* record, size_t size);
