// Thin stand-ins for the Windows calls the game makes: the pack files read
// at an offset, the private font, the message box and Sleep.
// Paths and texts are CP932 bytes; a '\' in a path is read as '/'.
#pragma once

#include <cstddef>

using HANDLE = void*;
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(-1);

enum : unsigned {
  GENERIC_READ = 0x80000000u,
  OPEN_EXISTING = 3,
  FILE_ATTRIBUTE_NORMAL = 0x80,
  MB_OK = 0x0,
  IDOK = 1,
};

// Why the last failed call of this thread failed (GetLastError).
enum : unsigned {
  ERROR_FILE_NOT_FOUND = 2,
  ERROR_ACCESS_DENIED = 5,
  ERROR_SHARING_VIOLATION = 32,  // the file is open without sharing elsewhere
};

// Opens an existing regular file for reading (anything else at the name, a
// pipe or a folder, is refused without waiting). The file is locked for this
// open alone (no sharing): while it is open, a second open of it, from this
// or another process, fails. A file handle, or INVALID_HANDLE_VALUE with
// GetLastError telling why: ERROR_FILE_NOT_FOUND (nothing there),
// ERROR_SHARING_VIOLATION (open elsewhere) or ERROR_ACCESS_DENIED (anything
// else: no permission, not a regular file).
HANDLE CreateFileA(const char* path, unsigned access, unsigned shareMode, void* security,
                   unsigned creation, unsigned flags, HANDLE templateFile);

// The reason the last failed CreateFileA of this thread gave.
unsigned GetLastError();

// The size of an open file in bytes (the high 32 bits to `sizeHigh` when
// given); 0xFFFFFFFF for a bad handle.
unsigned GetFileSize(HANDLE file, unsigned* sizeHigh);

// Reads up to `bytes` bytes of an open file at `offset` into `buffer`, from
// any thread (the file's read position is not used). The count read, which is
// short only where the file ends now (it may have been cut short on disk since
// it was opened), or -1 for a bad handle, arguments or a read error.
long long ReadFileAt(HANDLE file, long long offset, void* buffer, long long bytes);

int CloseHandle(HANDLE handle);         // non-zero on success

// Installs a font file (TrueType or a collection) from memory for the kit's
// fonts; the bytes are copied, so the buffer may be freed at once. `count`
// receives the number of faces. A non-null token, or null on failure.
HANDLE AddFontMemResourceEx(const void* data, unsigned size, void* reserved, unsigned* count);

// Shows `text` (CP932, converted) in a message box and on standard error;
// headless only on standard error. While the box waits, SIGINT and SIGTERM end
// the program; when the window is already closing no box is shown. IDOK.
int MessageBoxA(void* owner, const char* text, const char* caption, unsigned type);

// Waits `ms` milliseconds (headless: advances the virtual clock by exactly that).
void Sleep(unsigned ms);
