// Camera, lights, fog and depth.
//
// Lights and the default light are D3D-style: each light gives att x spot x
// its ambient and its diffuse x max(0, N.L), with att = 1 / (a0 + a1 d +
// a2 d^2), 0 beyond the range, and min(1, att) x spot x its specular x
// max(0, N.H)^power. What a surface receives saturates at full light: each of
// the three sums is at most 1 per channel (a light whose a0 is below 1, as a
// headlight's, is that much stronger near it, but lights no more than full
// light, and its highlight spreads no wider than in full light). The colour
// is then (emissive + min(1, ambient x mat.ambient + diffuse x mat.diffuse))
// x texture + specular x mat.specular, clamped: the lit colour saturates
// before the texture as the fixed pipeline's does, so a surface in full light
// shows its texture and material colour and never washes out to white or to
// a lighter hue; an emissive glow (a lamp) adds on top. Cone angles are full
// angles; inner is clamped to outer.
#pragma once

#include "platform/math3d.h"

// View from eye towards target with up (0, 1, 0). A degenerate view (eye ==
// target, up along the view) keeps the previous orientation.
int SetCameraEyeLookAt(Vec3f eye, Vec3f target);
int SetCameraEyeLookAtUp(Vec3f eye, Vec3f target, Vec3f up);
// Vertical field of view in radians; the aspect is the draw target's.
int SetCameraPerspectiveFov(float radians);
int SetCameraClipRange(float nearClip, float farClip);
Vec3f GetCameraEye();
Vec3f GetCameraLookAt();
Vec3f GetCameraUp();
float GetCameraNearClip();
float GetCameraFarClip();
float GetCameraFieldOfView();

// Light handles; -1 on failure. Every setter returns 0, or -1 for a bad handle.
int CreateDirectionalLight(Vec3f direction);
int CreatePointLight(Vec3f position, float range, float a0, float a1, float a2);
int CreateSpotLight(Vec3f position, Vec3f direction, float outerAngle, float innerAngle, float range,
                    float a0, float a1, float a2);
int DeleteLight(int light);
int SetLightOn(int light, int on);
int SetLightDiffuse(int light, ColorF colour);
int SetLightSpecular(int light, ColorF colour);
int SetLightAmbient(int light, ColorF colour);
int SetLightDirectionVector(int light, Vec3f direction);  // normalised here
int SetLightLocation(int light, Vec3f position);
int SetLightRangeAndAttenuation(int light, float range, float a0, float a1, float a2);
int SetLightConeAngles(int light, float outerAngle, float innerAngle);

// The default light: directional, on, direction (1, -1, 1), diffuse and
// specular white, ambient 0.33 at start.
int SetDefaultLightOn(int on);
int SetDefaultLightDiffuse(ColorF colour);
int SetDefaultLightSpecular(ColorF colour);
int SetDefaultLightAmbient(ColorF colour);
int SetDefaultLightDirectionVector(Vec3f direction);

// Linear fog on view depth, colour 0..255 per channel, range in world units.
int SetFogOn(int on);
int SetFogRgb(int r, int g, int b);
int SetFogRange(float start, float end);

// Depth test and write of billboards and 3D triangles (both off at start;
// models always test and write).
int SetDepthTest3D(int on);
int SetDepthWrite3D(int on);

// The material of DrawIndexedTriangles3D.
struct DrawMaterial {
  ColorF diffuse;
  ColorF ambient;
  ColorF specular;
  ColorF emissive;
  float power;
};
int SetDrawMaterial(const DrawMaterial& material);
// 1 (start): DrawIndexedTriangles3D takes diffuse / specular from the
// vertices; 0: from the draw material.
int SetUseVertexDiffuseAsMaterial(int on);
int SetUseVertexSpecularAsMaterial(int on);
