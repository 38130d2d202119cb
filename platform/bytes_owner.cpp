/*
 * Each scope swaps its owner into a per-thread slot and puts the previous one back on destruction,
 * so nested scopes unwind in order.
 */
#include "platform/bytes_owner.h"

#include <utility>

namespace {

thread_local std::shared_ptr<const void> g_owner;

}  // namespace

KitBytesOwnerScope::KitBytesOwnerScope(std::shared_ptr<const void> owner) : previous_(std::move(g_owner)) {
  g_owner = std::move(owner);
}

KitBytesOwnerScope::~KitBytesOwnerScope() { g_owner = std::move(previous_); }

std::shared_ptr<const void> KitBytesOwner() { return g_owner; }
