// Files in memory: text and byte reads over bytes the caller keeps alive (or
// hands over with their owner, platform/bytes_owner.h).
#pragma once

// Opens a read cursor over `size` bytes at `data` (not copied). Returns a file
// handle, or 0 on failure (null data or size 0). While asynchronous loading
// is on the open completes like a load (IsHandleLoading); reads wait for it.
int OpenMemoryFileHandle(const void* data, int size);

// Reads the next line into `buffer` (`bufSize` bytes, NUL-terminated) and
// returns the number of bytes stored:
// - a line ends with LF or CR LF; the end is consumed and not stored; a lone
//   CR is data; NUL bytes inside a line are copied;
// - an empty line gives 0 and "";
// - a line longer than bufSize - 1 bytes comes in parts, one per call; a
//   part never ends between the two bytes of a CP932 character (it is one
//   byte shorter instead), and a line of exactly bufSize - 1 bytes takes its
//   line end with it, so no empty line follows it;
// - a buffer of 1 byte holds no text: the call skips the whole line with its
//   end and gives 0 and "", so every call moves on and a read loop ends;
// - the last line is returned even without a line end;
// - at the end of the file: -1 and buffer[0] = 0;
// - a bad handle, a null buffer or bufSize < 1: -1, the buffer untouched.
int ReadTextLine(char* buffer, int bufSize, int handle);

// Reads up to `size` bytes; fewer at the end of the file. The count, or -1
// for a bad handle or arguments.
int ReadFileBytes(void* buffer, int size, int handle);

// The read position in bytes from the start, or -1 for a bad handle.
int GetFileReadPosition(int handle);
