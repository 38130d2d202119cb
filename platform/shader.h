// Vertex and pixel shaders (GLSL of our own under the .vso / .pso names) and the cube map.
#pragma once

int LoadVertexShaderFromMemory(const void* data, int size);
int LoadPixelShaderFromMemory(const void* data, int size);
