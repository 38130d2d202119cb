// Files in memory: text and byte reads over bytes the caller keeps alive.
#pragma once

// Opens a read cursor over `size` bytes at `data` (not copied). Returns a file
// handle, or 0 on failure (null data or size 0).
int OpenMemoryFileHandle(const void* data, int size);
