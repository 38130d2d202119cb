// Kit-internal: stored shader text.
#pragma once

#include <string>

struct ShaderSource {
  bool pixel = false;
  std::string text;  // the body as stored in the pack
};

// The shader behind a vertex or pixel shader handle, or null.
const ShaderSource* KitShaderSource(int handle);

// The cube face being rendered when `target` is the cube target last chosen by
// SetShaderRenderTarget, else -1.
int KitCubeFaceForTarget(int target);
