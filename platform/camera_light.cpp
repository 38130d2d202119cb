/*
 * Keeps one process-wide scene state, built on first use, holding the camera, the default light,
 * fog, depth flags, the draw material and the list of created light handles. Light objects live
 * behind kit handles: creating one appends its handle to the list, and the handle's destroy
 * callback removes it, so the list stays in creation order and holds only live lights. Every
 * setter that changes the camera, a light or fog increments a serial first, so a reader of
 * KitScene3DSerial can tell that the scene changed. The renderer reads the state back through the
 * Kit accessors, with KitActiveLights3DInto gathering the lights that are switched on.
 */
#include "platform/camera_light.h"

#include <algorithm>
#include <cmath>

#include "platform/handles.h"
#include "platform/render3d.h"
#include "platform/window_internal.h"

namespace {

// The material starts with white diffuse, black ambient, specular and emissive, and power 20;
// diffuse and specular come from the vertices until either switch is turned off.
struct SceneState {
  Camera3D camera;
  Light3D defaultLight;
  Fog3D fog;
  bool depthTest = false, depthWrite = false;
  DrawMaterial material{{1, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 20.0f};
  bool vertexDiffuse = true, vertexSpecular = true;
  std::vector<int> lights;  // live light handles in creation order
};

// Starts at 1 and only grows; each scene change, including the headless reset, adds one.
long long g_sceneSerial = 1;

// The default light gets the header's start values; its handle is -1 because it is no kit handle,
// and the light list starts empty.
SceneState InitialScene() {
  SceneState st;
  st.defaultLight.handle = -1;
  st.defaultLight.type = LightType::Directional;
  st.defaultLight.direction = NormalizeVector(Vec3f{1, -1, 1});
  st.defaultLight.diffuse = ColorF{1, 1, 1, 1};
  st.defaultLight.specular = ColorF{1, 1, 1, 1};
  st.defaultLight.ambient = ColorF{0.33f, 0.33f, 0.33f, 1};
  return st;
}

// Function-local static built from InitialScene on the first call, so the first setter or getter
// to run sets up the defaults.
SceneState& Scene() {
  static SceneState s = InitialScene();
  return s;
}

// Destroy callback given to KitNewHandle: when the handle is released it drops the handle from the
// creation-order list, so KitActiveLights3DInto no longer sees it, then frees the light.
void DestroyLight(void* object) {
  KitScene3DChanged();
  Light3D* l = static_cast<Light3D*>(object);
  auto& list = Scene().lights;
  list.erase(std::remove(list.begin(), list.end(), l->handle), list.end());
  delete l;
}

Light3D* FindLight(int handle) { return KitLookup<Light3D>(handle, HandleType::Light); }

// Copies the prototype to the heap, registers it as a Light handle with DestroyLight as its
// callback, and writes the new handle back into the light so DestroyLight can find its list entry.
int NewLight(const Light3D& proto) {
  KitScene3DChanged();
  Light3D* l = new Light3D(proto);
  int h = KitNewHandle(HandleType::Light, l, DestroyLight);
  l->handle = h;
  Scene().lights.push_back(h);
  return h;
}

// Builds the orthonormal basis; a degenerate view keeps the old one.
void Look(Vec3f eye, Vec3f target, Vec3f up) {
  KitScene3DChanged();
  Camera3D& c = Scene().camera;
  c.eye = eye;
  c.target = target;
  c.up = up;
  // f points from eye to target and r is up x f. A zero length in either (eye on target, or up
  // along the view) returns below after eye, target and up were already stored, so the getters
  // report the new values while the basis stays as it was.
  Vec3f f = NormalizeVector(SubtractVectors(target, eye));
  Vec3f r = NormalizeVector(CrossVectors(up, f));
  if (VectorLength(f) == 0.0f || VectorLength(r) == 0.0f) return;
  c.forward = f;
  c.right = r;
  // upOrtho is rebuilt from f and r instead of taken from up, so the three axes are perpendicular
  // even when the given up is tilted.
  c.upOrtho = CrossVectors(f, r);
}

// Negative cone angles become 0; others pass unchanged.
float ClampCone(float a) { return std::max(0.0f, a); }

}  // namespace

int SetCameraEyeLookAt(Vec3f eye, Vec3f target) {
  Look(eye, target, Vec3f{0, 1, 0});
  return 0;
}
int SetCameraEyeLookAtUp(Vec3f eye, Vec3f target, Vec3f up) {
  Look(eye, target, up);
  return 0;
}
int SetCameraPerspectiveFov(float radians) {
  KitScene3DChanged();
  Scene().camera.fov = radians;
  return 0;
}
int SetCameraClipRange(float nearClip, float farClip) {
  KitScene3DChanged();
  Scene().camera.nearClip = nearClip;
  Scene().camera.farClip = farClip;
  return 0;
}
Vec3f GetCameraEye() { return Scene().camera.eye; }
Vec3f GetCameraLookAt() { return Scene().camera.target; }
Vec3f GetCameraUp() { return Scene().camera.up; }
float GetCameraNearClip() { return Scene().camera.nearClip; }
float GetCameraFarClip() { return Scene().camera.farClip; }
float GetCameraFieldOfView() { return Scene().camera.fov; }

int CreateDirectionalLight(Vec3f direction) {
  Light3D l;
  l.type = LightType::Directional;
  l.direction = NormalizeVector(direction);
  return NewLight(l);
}

int CreatePointLight(Vec3f position, float range, float a0, float a1, float a2) {
  Light3D l;
  l.type = LightType::Point;
  l.position = position;
  l.range = range;
  l.a0 = a0;
  l.a1 = a1;
  l.a2 = a2;
  return NewLight(l);
}

int CreateSpotLight(Vec3f position, Vec3f direction, float outerAngle, float innerAngle, float range,
                    float a0, float a1, float a2) {
  Light3D l;
  l.type = LightType::Spot;
  l.position = position;
  l.direction = NormalizeVector(direction);
  l.outer = ClampCone(outerAngle);
  // Inner never exceeds outer: outer 0.5 and inner 0.8 store inner 0.5, and a negative outer gives
  // 0 for both.
  l.inner = std::min(ClampCone(innerAngle), l.outer);
  l.range = range;
  l.a0 = a0;
  l.a1 = a1;
  l.a2 = a2;
  return NewLight(l);
}

// Releasing the handle runs DestroyLight, which increments the serial and takes the light off the
// list.
int DeleteLight(int light) { return KitReleaseHandleOfType(light, HandleType::Light); }

// Declares l in the calling function, returns -1 for a handle that is not a live light, and
// increments the serial only once the light is found.
#define WITH_LIGHT(h)              \
  Light3D* l = FindLight(h);       \
  if (l == nullptr) return -1;     \
  KitScene3DChanged();

int SetLightOn(int light, int on) {
  WITH_LIGHT(light);
  l->on = on != 0;
  return 0;
}
int SetLightDiffuse(int light, ColorF colour) {
  WITH_LIGHT(light);
  l->diffuse = colour;
  return 0;
}
int SetLightSpecular(int light, ColorF colour) {
  WITH_LIGHT(light);
  l->specular = colour;
  return 0;
}
int SetLightAmbient(int light, ColorF colour) {
  WITH_LIGHT(light);
  l->ambient = colour;
  return 0;
}
int SetLightDirectionVector(int light, Vec3f direction) {
  WITH_LIGHT(light);
  l->direction = NormalizeVector(direction);
  return 0;
}
int SetLightLocation(int light, Vec3f position) {
  WITH_LIGHT(light);
  l->position = position;
  return 0;
}
int SetLightRangeAndAttenuation(int light, float range, float a0, float a1, float a2) {
  WITH_LIGHT(light);
  l->range = range;
  l->a0 = a0;
  l->a1 = a1;
  l->a2 = a2;
  return 0;
}
int SetLightConeAngles(int light, float outerAngle, float innerAngle) {
  WITH_LIGHT(light);
  l->outer = ClampCone(outerAngle);
  l->inner = std::min(ClampCone(innerAngle), l->outer);
  return 0;
}
#undef WITH_LIGHT

int SetDefaultLightOn(int on) {
  KitScene3DChanged();
  Scene().defaultLight.on = on != 0;
  return 0;
}
int SetDefaultLightDiffuse(ColorF colour) {
  KitScene3DChanged();
  Scene().defaultLight.diffuse = colour;
  return 0;
}
int SetDefaultLightSpecular(ColorF colour) {
  KitScene3DChanged();
  Scene().defaultLight.specular = colour;
  return 0;
}
int SetDefaultLightAmbient(ColorF colour) {
  KitScene3DChanged();
  Scene().defaultLight.ambient = colour;
  return 0;
}
int SetDefaultLightDirectionVector(Vec3f direction) {
  KitScene3DChanged();
  Scene().defaultLight.direction = NormalizeVector(direction);
  return 0;
}

int SetFogOn(int on) {
  KitScene3DChanged();
  Scene().fog.on = on != 0;
  return 0;
}
int SetFogRgb(int r, int g, int b) {
  KitScene3DChanged();
  Fog3D& f = Scene().fog;
  // Each channel is clamped on its own: (300, -5, 128) is stored as (255, 0, 128).
  f.r = std::clamp(r, 0, 255);
  f.g = std::clamp(g, 0, 255);
  f.b = std::clamp(b, 0, 255);
  return 0;
}
int SetFogRange(float start, float end) {
  KitScene3DChanged();
  Scene().fog.start = start;
  Scene().fog.end = end;
  return 0;
}

int SetDepthTest3D(int on) {
  Scene().depthTest = on != 0;
  return 0;
}
int SetDepthWrite3D(int on) {
  Scene().depthWrite = on != 0;
  return 0;
}

int SetDrawMaterial(const DrawMaterial& material) {
  Scene().material = material;
  return 0;
}
int SetUseVertexDiffuseAsMaterial(int on) {
  Scene().vertexDiffuse = on != 0;
  return 0;
}
int SetUseVertexSpecularAsMaterial(int on) {
  Scene().vertexSpecular = on != 0;
  return 0;
}

const Camera3D& KitCamera3D() { return Scene().camera; }

// out must have room for kMaxLights3D entries. The default light, when on, takes the first place;
// created lights follow in creation order, those switched off are skipped without using a place,
// and the loop stops once kMaxLights3D are gathered, so later lights are left out.
int KitActiveLights3DInto(Light3D* out) {
  int n = 0;
  const SceneState& s = Scene();
  if (s.defaultLight.on) out[n++] = s.defaultLight;
  for (int h : s.lights) {
    if (n >= kMaxLights3D) break;
    const Light3D* l = FindLight(h);
    if (l != nullptr && l->on) out[n++] = *l;
  }
  return n;
}

// Copies only the n gathered lights out of the fixed stack buffer.
std::vector<Light3D> KitActiveLights3D() {
  Light3D lights[kMaxLights3D];
  int n = KitActiveLights3DInto(lights);
  return std::vector<Light3D>(lights, lights + n);
}

long long KitScene3DSerial() { return g_sceneSerial; }
void KitScene3DChanged() { ++g_sceneSerial; }

const Fog3D& KitFog3D() { return Scene().fog; }
bool KitDepthTest3D() { return Scene().depthTest; }
bool KitDepthWrite3D() { return Scene().depthWrite; }
const DrawMaterial& KitDrawMaterial3D() { return Scene().material; }
bool KitVertexDiffuse3D() { return Scene().vertexDiffuse; }
bool KitVertexSpecular3D() { return Scene().vertexSpecular; }

// Puts every setting back to its start value but keeps the light list, since those lights are
// still live handles whose destroy callbacks remove them later; the serial increment makes the
// reset visible through KitScene3DSerial.
void KitSceneResetHeadless() {
  KitScene3DChanged();
  // Live lights keep their place in the list until their handles go.
  std::vector<int> lights = Scene().lights;
  Scene() = InitialScene();
  Scene().lights = lights;
}
