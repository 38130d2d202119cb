// Kit-internal: the 3D state carried by each 3D draw record, and the links
// between the 3D side and the 2D side of the kit.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/camera_light.h"
#include "platform/draw_log.h"
#include "platform/math3d.h"
#include "platform/model.h"

struct ModelGeometry;

struct Camera3D {
  Vec3f eye{0, 0, 0};
  Vec3f target{0, 0, 1};
  Vec3f up{0, 1, 0};       // as given (GetCameraUp)
  Vec3f forward{0, 0, 1};  // orthonormal view basis
  Vec3f right{1, 0, 0};
  Vec3f upOrtho{0, 1, 0};
  float fov = 1.04719755f;  // vertical, radians
  float nearClip = 10.0f;
  float farClip = 10000.0f;
};

enum class LightType : int { Directional = 0, Spot = 1, Point = 2 };

struct Light3D {
  int handle = -1;  // -1: the default light
  LightType type = LightType::Directional;
  bool on = true;
  Vec3f position{0, 0, 0};
  Vec3f direction{0, -1, 0};  // unit
  ColorF diffuse{1, 1, 1, 1};
  ColorF specular{0, 0, 0, 0};
  ColorF ambient{0, 0, 0, 0};
  float range = 1e30f;
  float a0 = 1.0f, a1 = 0.0f, a2 = 0.0f;
  float outer = 0.0f, inner = 0.0f;  // full cone angles, inner <= outer
};

struct Fog3D {
  bool on = false;
  int r = 255, g = 255, b = 255;
  float start = 0.0f, end = 10000.0f;
};

constexpr int kShaderConstantCount = 32;
constexpr int kShaderTextureStages = 8;
constexpr int kMaxLights3D = 8;

struct ShaderState3D {
  bool useUserShaders = false;
  int vertexShader = -1;  // the active pair (handles; -1 none)
  int pixelShader = -1;
  float constants[kShaderConstantCount][4] = {};
  int textures[kShaderTextureStages] = {-1, -1, -1, -1, -1, -1, -1, -1};
};

// The scene state 3D records draw with. One snapshot is made per change of
// the camera, the lights, the fog or the vertex constants, and the records
// drawn until the next change share it; `serial` names the state (equal
// serials, equal contents).
struct Scene3D {
  long long serial = 0;
  Camera3D camera;
  Light3D lights[kMaxLights3D];  // as handed to shading: default light first, on lights only
  int lightCount = 0;
  Fog3D fog;
  float constants[kShaderConstantCount][4] = {};
  void Recycle() { *this = Scene3D{}; }
};

// The shader choice of a model draw (its constants are part of the scene).
struct ShaderPick3D {
  bool useUserShaders = false;
  int vertexShader = -1, pixelShader = -1;
  int textures[kShaderTextureStages] = {-1, -1, -1, -1, -1, -1, -1, -1};
};

// A mesh as drawn by a model record.
struct DrawnMesh {
  int frame = 0, mesh = 0, material = -1;
  float opacity = 1.0f;  // model x frame
  ColorF diffuse{1, 1, 1, 1}, ambient{0, 0, 0, 1}, specular{0, 0, 0, 1};
  ColorF emissive{0, 0, 0, 1};  // already multiplied by the emissive scale
  float power = 5.0f;
  int texture = -1;      // texture slot
  int image = -1;        // image drawn for the slot (-1: white)
  bool textureAlpha = true;
  bool translucent = false;
};

// The payload of a 3D record (DrawRecord::detail), from a pool
// (platform/draw_pool.h).
struct Draw3DDetail {
  // Scene state at the time of the draw.
  std::shared_ptr<const Scene3D> scene;
  bool depthTest = false, depthWrite = false;  // the 3D primitive flags
  ShaderPick3D shader;
  int cubeFace = -1;  // face of a cube target being rendered, -1 none

  // Models.
  int drawKind = 0;  // 0 whole, 1 frame, 2 mesh
  int argument = -1; // the frame or mesh asked for
  Mat4f world{};
  float opacity = 1.0f;
  int alphaTestOn = 1, alphaTestMode = 5, alphaTestRef = 0;
  int textureFilter = 1;  // 1 bilinear, 0 nearest
  std::vector<DrawnMesh> meshes;  // opaque first, then translucent, each in mesh order
  std::shared_ptr<const ModelGeometry> geometry;

  // Billboards.
  Vec3f point{0, 0, 0};
  float anchorX = 0.5f, anchorY = 0.5f, size = 0.0f, angle = 0.0f;
  int flip = 0;

  // 3D triangles.
  std::vector<Vertex3D> vertices;
  std::vector<unsigned short> indices;
  DrawMaterial material{};
  bool vertexDiffuse = true, vertexSpecular = true;

  // Back to a fresh detail; the vectors keep their capacity.
  void Recycle();
};

// The scene state every 3D record takes (platform/camera_light.cpp, shader.cpp).
const Camera3D& KitCamera3D();
std::vector<Light3D> KitActiveLights3D();
// The same into `out` (at most kMaxLights3D); the count.
int KitActiveLights3DInto(Light3D* out);
const Fog3D& KitFog3D();
bool KitDepthTest3D();
bool KitDepthWrite3D();
const DrawMaterial& KitDrawMaterial3D();
bool KitVertexDiffuse3D();
bool KitVertexSpecular3D();
const ShaderState3D& KitShaderState3D();
// Counts changes of the camera, the lights, the fog and the vertex constants.
long long KitScene3DSerial();
void KitScene3DChanged();


// The renderer plays these records through KitRender3DRecord
// (platform/renderer.h, defined in platform/render3d.cpp).

// Compiles and links a (vertex, pixel) shader pair with the kit prelude; GL
// only. False with the compiler's log.
bool KitCompileShaderPair(int vertexShader, int pixelShader, std::string* log);

// A shader was deleted: the programs linked from it go (with their GL
// programs), so a race that loads its shaders again does not add to them.
void KitRender3DForgetShader(int shader);

// Forgets the 3D side's GL objects (programs, buffers, samplers), so a later
// renderer start builds them again; called at kit shutdown. Deletes nothing:
// the GL context may already be gone.
void KitRender3DShutdown();
