// The garage's tuning texts: the tuners' comments, the cars' special-tune
// texts and the maintenance text, each line short enough for the box it is
// drawn in.
#pragma once

#include <string>

#include "tools/datagen/manifest.h"

// Kinds: "tunercomment" (tuner=0..2, file=normal|special|maint; or
// file=change for the one tuner-change file): 15 lines, three for each of
// the five groups; "cartext" (car=<id>): six lines, two for each
// special-tune kind 1..3; "mainttext": six lines, two for each maintenance
// item and two more.
bool IsTuningTextKind(const std::string& kind);
// The text in UTF-8 with LF line ends.
bool MakeTuningText(const ManifestEntry& e, std::string& utf8, std::string& error);

// The widest line each kind's box shows, in CP932 bytes: the tuner
// comments' 300-pixel box at the 16-pixel font, and the car and maintenance
// texts' box.
constexpr int kTunerCommentLineBytes = 34;
constexpr int kCarTextLineBytes = 44;
