// The 3D part of a recorded draw.
#pragma once

#include "platform/draw_log.h"
#include "platform/render3d.h"

namespace mvkr_test {

inline const Draw3DDetail& Detail(const DrawRecord& r) { return *static_cast<const Draw3DDetail*>(r.detail.get()); }

}  // namespace mvkr_test
