// Kit-internal: the GLSL prelude of every 3D program and the built-in bodies.
//
// A program is "#version 330 core", a stage define (KIT_VERTEX or KIT_PIXEL),
// the prelude and a body: the built-in one, or the text of a .vso / .pso.
#pragma once

// Uniform interface (matrices are row-vector Mat4f uploaded untransposed, so
// GLSL writes kWVP * vec4(p, 1.0)).
// The scene, one uniform block (binding 0) shared by every program and
// written once per change of the scene:
//   kView, kProj (mat4), kEye (vec3)
//   kLightCount, kLightType[8] (0 dir, 1 spot, 2 point), kLightPos[8],
//   kLightDir[8], kLightDiffuse/Specular/Ambient[8], kLightAtt[8] (range, a0,
//   a1, a2), kLightCone[8] (cos(outer / 2), cos(inner / 2))
//   kFogOn, kFogColor (0..1), kFogStart, kFogEnd
//   kVSUser[32] (vertex constant registers; 9 = the eye)
// Per draw: kWorld, kWVP (mat4), kNormalMatrix (mat3), kDrawFlags (alpha test
// on, alpha test mode, bits: 1 vertex diffuse, 2 vertex specular, 4 unlit,
// 8 opaque out), kTint (brightness x blend factor; a vertex attribute with
// KIT_VERTEX_TINT). Per mesh: kMaterial[5] (diffuse, ambient, specular,
// emissive, (power, opacity, alpha test reference, stage 0 alpha used)).
// The names of the single terms are macros over these:
//   kMatDiffuse, kMatAmbient, kMatSpecular, kMatEmissive, kMatPower, kOpacity,
//   kAlphaTestOn/Mode/Ref, kUseVertexDiffuse/Specular, kUnlit, kOpaqueOut,
//   kTex0UseAlpha.
// Samplers: kTex0 (stage 0, the mesh's texture), kCubeMap (stage 1).
inline const char* kKitPrelude3D = R"GLSL(
#define KIT_LIGHT_DIRECTIONAL 1
#define KIT_LIGHT_SPOT 2
#define KIT_LIGHT_POINT 4
#define KIT_LIGHT_ALL 7
layout(std140) uniform KitScene {
  mat4 kView;
  mat4 kProj;
  vec3 kEye;
  int kLightCount;
  vec3 kFogColor;
  int kFogOn;
  float kFogStart;
  float kFogEnd;
  int kLightType[8];
  vec3 kLightPos[8];
  vec3 kLightDir[8];
  vec4 kLightDiffuse[8];
  vec4 kLightSpecular[8];
  vec4 kLightAmbient[8];
  vec4 kLightAtt[8];
  vec2 kLightCone[8];
  vec4 kVSUser[32];
};
uniform mat4 kWorld;
uniform mat4 kWVP;
uniform mat3 kNormalMatrix;
uniform vec4 kMaterial[5];
uniform ivec4 kDrawFlags;
#define kMatDiffuse kMaterial[0]
#define kMatAmbient kMaterial[1]
#define kMatSpecular kMaterial[2]
#define kMatEmissive kMaterial[3]
#define kMatPower kMaterial[4].x
#define kOpacity kMaterial[4].y
#define kAlphaTestRef kMaterial[4].z
#define kTex0UseAlpha int(kMaterial[4].w)
#define kAlphaTestOn kDrawFlags.x
#define kAlphaTestMode kDrawFlags.y
#define kUseVertexDiffuse (kDrawFlags.z & 1)
#define kUseVertexSpecular (kDrawFlags.z & 2)
#define kUnlit (kDrawFlags.z & 4)
#define kOpaqueOut (kDrawFlags.z & 8)
uniform sampler2D kTex0;
uniform samplerCube kCubeMap;
#ifndef KIT_VERTEX_TINT
uniform vec4 kTint;
#endif

#ifdef KIT_VERTEX
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aTexCoord;
layout(location = 3) in vec4 aDiffuse;
layout(location = 4) in vec4 aSpecular;
invariant gl_Position;
out vec3 vWorldPos;
out vec3 vWorldNormal;
out vec2 vTexCoord;
out vec4 vDiffuse;
out vec4 vSpecular;
out float vViewDepth;
#ifdef KIT_VERTEX_TINT
layout(location = 5) in vec4 aTint;
flat out vec4 vTint;
#endif

// Fills every output the pixel stage reads, the same way for every shader.
void kitStandardVertex() {
  vec4 world = kWorld * vec4(aPosition, 1.0);
  vWorldPos = world.xyz;
  vWorldNormal = kNormalMatrix * aNormal;
  vTexCoord = aTexCoord;
  vDiffuse = aDiffuse;
  vSpecular = aSpecular;
  vViewDepth = (kView * world).z;
  gl_Position = kWVP * vec4(aPosition, 1.0);
#ifdef KIT_VERTEX_TINT
  vTint = aTint;
#endif
}
#endif

#ifdef KIT_PIXEL
in vec3 vWorldPos;
in vec3 vWorldNormal;
in vec2 vTexCoord;
in vec4 vDiffuse;
in vec4 vSpecular;
in float vViewDepth;
#ifdef KIT_VERTEX_TINT
flat in vec4 vTint;
#define kTint vTint
#endif
out vec4 kFragColor;

// Ambient, diffuse and specular sums of the lights whose type is in `mask`,
// each at most full light (1 per channel). A highlight takes a light at most
// at full strength: a stronger one would only widen it.
void kitLight(vec3 p, vec3 n, int mask, float power, out vec3 amb, out vec3 dif, out vec3 spe) {
  amb = vec3(0.0);
  dif = vec3(0.0);
  spe = vec3(0.0);
  vec3 v = normalize(kEye - p);
  for (int i = 0; i < kLightCount; ++i) {
    int t = kLightType[i];
    if ((mask & (1 << t)) == 0) continue;
    vec3 l;
    float k = 1.0;
    if (t == 0) {
      l = -kLightDir[i];
    } else {
      vec3 d = kLightPos[i] - p;
      float dist = length(d);
      if (dist > kLightAtt[i].x) continue;
      l = d / max(dist, 1e-6);
      float den = kLightAtt[i].y + kLightAtt[i].z * dist + kLightAtt[i].w * dist * dist;
      k = 1.0 / max(den, 1e-12);
      if (t == 1) {
        float c = dot(-l, kLightDir[i]);
        float co = kLightCone[i].x, ci = kLightCone[i].y;
        if (c <= co) continue;
        if (c < ci) k *= (c - co) / (ci - co);
      }
    }
    amb += k * kLightAmbient[i].rgb;
    float nl = dot(n, l);
    if (nl > 0.0) {
      dif += k * kLightDiffuse[i].rgb * nl;
      vec3 h = normalize(l + v);
      spe += min(k, 1.0) * kLightSpecular[i].rgb * pow(max(dot(n, h), 0.0), max(power, 1e-3));
    }
  }
  amb = min(amb, vec3(1.0));
  dif = min(dif, vec3(1.0));
  spe = min(spe, vec3(1.0));
}

// Linear fog on the view depth.
vec3 kitFog(vec3 rgb) {
  float span = kFogEnd - kFogStart;
  float f = span != 0.0 ? clamp((kFogEnd - vViewDepth) / span, 0.0, 1.0) : (vViewDepth < kFogEnd ? 1.0 : 0.0);
  return mix(kFogColor, rgb, f);
}

// The model's alpha test on alpha x 255 (1 never ... 8 always).
bool kitAlphaTest(float a) {
  if (kAlphaTestOn == 0) return true;
  float v = floor(a * 255.0 + 0.5);
  float r = kAlphaTestRef;
  if (kAlphaTestMode == 1) return false;
  if (kAlphaTestMode == 2) return v < r;
  if (kAlphaTestMode == 3) return v == r;
  if (kAlphaTestMode == 4) return v <= r;
  if (kAlphaTestMode == 5) return v > r;
  if (kAlphaTestMode == 6) return v != r;
  if (kAlphaTestMode == 7) return v >= r;
  return true;
}

// Stage 0 as straight colour (the kit's pictures are premultiplied).
vec4 kitTexture0(vec2 uv) {
  vec4 t = texture(kTex0, uv);
  if (t.a > 0.0) t.rgb /= t.a;
  if (kTex0UseAlpha == 0) t.a = 1.0;
  return t;
}

// The kit's shading: texture, lights of `mask`, opacity, alpha test and, with
// `fog`, the fog. Straight colour; discards what the alpha test rejects.
vec4 kitShade(int mask, bool fog) {
  vec4 tex = kitTexture0(vTexCoord);
  vec4 md = kUseVertexDiffuse != 0 ? vDiffuse : kMatDiffuse;
  vec4 ms = kUseVertexSpecular != 0 ? vSpecular : kMatSpecular;
  vec3 rgb;
  float a;
  if (kUnlit != 0) {
    rgb = tex.rgb * vDiffuse.rgb;
    a = tex.a * vDiffuse.a;
  } else {
    vec3 amb, dif, spe;
    kitLight(vWorldPos, normalize(vWorldNormal), mask, kMatPower, amb, dif, spe);
    // Saturates before the texture: a fully lit surface shows its texture.
    vec3 lit = clamp(amb * kMatAmbient.rgb + dif * md.rgb, 0.0, 1.0);
    rgb = (kMatEmissive.rgb + lit) * tex.rgb + spe * ms.rgb;
    a = md.a * tex.a;
  }
  a = clamp(a * kOpacity, 0.0, 1.0);
  rgb = clamp(rgb, 0.0, 1.0);
  if (!kitAlphaTest(a)) discard;
  if (fog && kFogOn != 0) rgb = kitFog(rgb);
  return vec4(rgb, a);
}

// Premultiplies and applies the tint; what a pixel stage writes to kFragColor.
vec4 kitFinish(vec4 c) {
  if (kOpaqueOut != 0) c.a = 1.0;
  vec4 p = vec4(c.rgb * c.a, c.a);
  return p * kTint;
}
#endif
)GLSL";

inline const char* kKitBuiltinVs = R"GLSL(
void main() { kitStandardVertex(); }
)GLSL";

inline const char* kKitBuiltinPs = R"GLSL(
void main() { kFragColor = kitFinish(kitShade(KIT_LIGHT_ALL, true)); }
)GLSL";
