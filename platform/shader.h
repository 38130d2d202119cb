// Vertex and pixel shaders (GLSL of our own under the .vso / .pso names) and the cube map.
//
// A .vso holds the body of a GLSL vertex shader and a .pso the body of a
// fragment shader; the kit prepends its prelude (version, uniforms,
// attributes, kitLight / kitFog / kitAlphaTest). The pair is compiled on first
// use; a missing or broken pair draws with the built-in shading. Vertex
// constant register n is kVSUser[n] (register 9: the eye); texture stage 0 is
// the mesh's own texture, stage 1 the cube map set by SetShaderTexture.
#pragma once

// Keep a copy of the text; no compile here. Handle, or -1 (null or empty).
int LoadVertexShaderFromMemory(const void* data, int size);
int LoadPixelShaderFromMemory(const void* data, int size);
// Deletes a shader of either kind (DeleteHandle does the same). 0 / -1.
int DeleteShader(int shader);

// The pair used for models while user shaders are on. An invalid handle
// returns -1 and changes nothing.
int SetActiveVertexShader(int shader);
int SetActivePixelShader(int shader);
// Model drawing through the active pair (1) or the built-in shading (0).
int SetModelUseUserShaders(int on);
// Texture stage `stage` (1..7) of user shaders; image -1 unbinds. 0 / -1.
int SetShaderTexture(int stage, int image);
int SetVertexShaderConstant4f(int reg, float x, float y, float z, float w);
// Zeroes `count` registers from `first`.
int ResetVertexShaderConstants(int first, int count);

// While on, the next CreateRenderTargetImage makes a cube target of six faces.
int SetCreateCubeMapFlag(int on);
// Draws go to face `face` (0..5: +x, -x, +y, -y, +z, -z) of cube target
// `image` (slot 0 only). 0 / -1.
int SetShaderRenderTarget(int slot, int image, int face);
