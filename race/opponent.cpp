#include "race/opponent.h"

#include <type_traits>

OpponentDriverRecord OpponentDriver;

static_assert(std::is_trivially_copyable_v<OpponentDriverRecord>, "a snapshot of the opponent is a copy");
