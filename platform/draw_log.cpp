/*
 * Holds the draw list of the frame being built and the last closed frame. KitDrawLogClose swaps
 * them, so appends go into a list that keeps its capacity, and it can also copy closed frames into
 * a bounded history for tests.
 */
#include "platform/draw_log.h"

#include <utility>

namespace {
DrawFrame g_current;
DrawFrame g_last;
bool g_haveLast = false;
int g_keep = 0;
std::vector<DrawFrame> g_kept;
}  // namespace

void KitDrawLogAppend(DrawRecord record) { g_current.records.push_back(std::move(record)); }

std::vector<DrawRecord>& KitDrawLogCurrent() { return g_current.records; }

void KitDrawLogClose(int frameIndex, int timeMs) {
  g_current.index = frameIndex;
  g_current.timeMs = timeMs;
  std::swap(g_last, g_current);
  g_current.records.clear();
  g_haveLast = true;
  if (g_keep > 0) {
    g_kept.push_back(g_last);
    // Past the limit the oldest frame, at the front, goes: with keep 3, the fourth close drops the
    // first frame kept.
    if (static_cast<int>(g_kept.size()) > g_keep) g_kept.erase(g_kept.begin());
  }
}

const DrawFrame* KitDrawLogLastFrame() { return g_haveLast ? &g_last : nullptr; }

void KitDrawLogSetKeepFrames(int count) {
  g_keep = count < 0 ? 0 : count;
  g_kept.clear();
}

const std::vector<DrawFrame>& KitDrawLogKeptFrames() { return g_kept; }

void KitDrawLogClear() {
  g_current = DrawFrame{};
  g_last = DrawFrame{};
  g_haveLast = false;
  g_kept.clear();
}
