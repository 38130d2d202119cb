// Whole-record save files: read over what the record holds, written through
// a temporary file that replaces the old one only when everything was written.
//
// A file that exists but cannot be read (no permission, a folder or a pipe at
// its name, a read error) is held for the rest of the run: nothing writes
// over it, so a player's file that could not be read this time is never
// replaced by the defaults. Only a file that does not exist counts as missing.
//
// Failures are told. A problem goes to the log when it meets a file for the
// first time since that file was last saved (a held file's, once in the run),
// and a problem logged so shows a message box unless a box was shown and no
// file has been saved since. So a run of failed saves of a file is told once,
// one pair save shows at most one box, and a save that fails after one went
// through is told again.
#pragma once

#include <cstddef>

// ReadSaveFile's results besides a byte count.
constexpr long SaveFileMissing = -1;     // nothing exists at the path
constexpr long SaveFileUnreadable = -2;  // something is there but cannot be read: now held

// Reads up to `size` bytes of the file at `path` into `record`; bytes the file
// lacks keep what the record held. The number of bytes read, SaveFileMissing,
// or SaveFileUnreadable (the record may then hold part of the file: the caller
// puts its defaults back). Never waits on a pipe.
long ReadSaveFile(const char* path, void* record, size_t size);

// Writes `size` bytes to "<path>.tmp" in the same folder, flushes it to disk
// and renames it over `path`. 0, or -1 on any failure (the old file is then
// left whole and the temporary file removed) and for a held file.
int WriteSaveFile(const char* path, const void* record, size_t size);

// Two files written as a pair, in three steps: stage both (each written whole
// to its temporary file and flushed; the files themselves untouched), then
// commit both (each temporary renamed over its file). When a staging fails,
// the other staged file is discarded, so both files stay as they were.

// Stages `record` for `path`. 0, or -1 (the temporary removed; a held file,
// or something other than a regular file at `path`, is refused).
int StageSaveFile(const char* path, const void* record, size_t size);
// Renames the staged temporary over `path`. 0, or -1 (the temporary removed).
int CommitSaveFile(const char* path);
// Removes a staged temporary that will not be committed.
void DiscardSaveFile(const char* path);
// Logs that `saved` was committed but `notSaved` was not, so the two files
// are from different moments (and tells the player, as a failed save).
void ReportSaveFilesApart(const char* saved, const char* notSaved);

// True when the file at `path` is held for the run (it could not be read).
bool SaveFileHeld(const char* path);

// While on, saves write nothing and succeed (staging, committing and
// discarding touch no file): a tool that runs the game's code on a player's
// folder (the headless race runner) reads the save files and leaves them as
// they were. Off at the start of a run.
void SetSaveFilesLeftAlone(bool on);

// Forgets the held files and the problems already told, and lets saves write
// again, as at the start of a run (for tests that run the program more than
// once).
void ResetSaveFileState();
