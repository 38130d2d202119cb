// Sound voices (OpenAL Soft), decoded from Ogg Vorbis and WAV in memory.
#pragma once

// Decodes a sound from `size` bytes at `data` (kept alive by the caller).
// `shareCount` -1 means no sharing. Returns a sound handle, or -1.
int LoadSoundFromMemory(const void* data, int size, int shareCount);
