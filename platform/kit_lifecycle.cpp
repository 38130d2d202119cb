/*
 * Keeps one list of hook functions per phase and runs them on demand. Registration skips a null
 * pointer and one already in its list, so each hook runs once per run; start-up, pump and present
 * lists run front to back, the shutdown list back to front.
 */
#include "platform/kit_lifecycle.h"

#include <algorithm>
#include <vector>

namespace {
struct Hooks {
  std::vector<KitHookFn> startup, pump, present, shutdown;
};
Hooks& TheHooks() {
  static Hooks hooks;
  return hooks;
}
void Add(std::vector<KitHookFn>& list, KitHookFn fn) {
  if (fn && std::find(list.begin(), list.end(), fn) == list.end()) list.push_back(fn);
}
}  // namespace

void KitOnStartup(KitHookFn fn) { Add(TheHooks().startup, fn); }
void KitOnPump(KitHookFn fn) { Add(TheHooks().pump, fn); }
void KitOnPresent(KitHookFn fn) { Add(TheHooks().present, fn); }
void KitOnShutdown(KitHookFn fn) { Add(TheHooks().shutdown, fn); }

void KitRunStartupHooks() {
  for (KitHookFn fn : TheHooks().startup) fn();
}
void KitRunPumpHooks() {
  for (KitHookFn fn : TheHooks().pump) fn();
}
void KitRunPresentHooks() {
  for (KitHookFn fn : TheHooks().present) fn();
}
void KitRunShutdownHooks() {
  auto& list = TheHooks().shutdown;
  for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)();
}
