// A race-like frame through the kit's OpenGL renderer (run under Xvfb; with
// GALLIUM_NOOP=1 Mesa discards the GPU work, which leaves what a machine with
// a graphics card pays on the main thread):
//   a 200,000-triangle course of 64 materials, two 10,000-triangle cars of 30
//   meshes (drawn through a user shader pair), 100 billboards, 50 small
//   triangle draws, a lamp glow pass (the cars into a target,
//   scaled down, blurred, added back), a HUD of 120 pictures and 20 changing
//   text lines.
// Per frame: main-thread CPU (the benchmark's CPU column, one iteration is one
// frame), GL calls, GL objects made or deleted (0 in a steady frame), draw
// calls, state reads, uniform calls and heap allocations. BM_CourseFirstDraw loads a fresh course as a loading screen
// would (asynchronously, polling until nothing is pending) and reports how
// much more the first frame that draws it costs than a steady frame.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <png.h>
#include <time.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/gl_count.h"
#include "platform/camera_light.h"
#include "platform/clock.h"
#include "platform/draw2d.h"
#include "platform/draw_log.h"
#include "platform/font.h"
#include "platform/handles.h"
#include "platform/headless.h"
#include "platform/image.h"
#include "platform/model.h"
#include "platform/renderer.h"
#include "platform/shader.h"

namespace {

// Each benchmark draws at this size: the window, the back buffer, the full-size glow target and
// the eighth-size glow targets all derive from these two values.
constexpr int kW = 960, kH = 540;

// ---- generated content ----------------------------------------------------------------

std::string Tga(int side, unsigned seed) {
  // Builds an uncompressed true-colour TGA (image type 2) with an 18-byte header. Width and height
  // are written little-endian. Bits 16 and 17 declare 32 bits per pixel, 8 alpha bits and a
  // top-left origin. Pixels follow in blue, green, red, alpha order. For side 64 this gives 18 +
  // 64·64·4 = 16,402 bytes.
  std::string t(18, '\0');
  t[2] = 2;
  t[12] = static_cast<char>(side & 255), t[13] = static_cast<char>(side >> 8);
  t[14] = static_cast<char>(side & 255), t[15] = static_cast<char>(side >> 8);
  t[16] = 32, t[17] = 0x28;
  for (int i = 0; i < side * side; ++i) {
    // The shift keeps the top 8 bits of the 32-bit product, so v lies in 0..255. The seed moves
    // the pattern, so each texture differs.
    unsigned v = (static_cast<unsigned>(i) * 2654435761u + seed * 97u) >> 24;
    t += static_cast<char>(v), t += static_cast<char>(255 - v), t += static_cast<char>(seed * 40), t += '\xff';
  }
  return t;
}

// A picture with a transparent margin around an opaque disc.
std::string DiscPng(int w, int h, unsigned colour) {
  // Every pixel starts at zero, which is fully transparent black. Only pixels inside the disc get
  // a colour and alpha 255.
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Offsets are scaled by a quarter of each side. The unit circle is therefore an ellipse half
      // the image wide and high. With w = 32, pixels whose centres lie within 8 px of x = 16 are
      // inside.
      double dx = (x + 0.5 - w / 2.0) / (w / 4.0), dy = (y + 0.5 - h / 2.0) / (h / 4.0);
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      if (dx * dx + dy * dy < 1.0) {
        p[0] = colour >> 16 & 255, p[1] = colour >> 8 & 255, p[2] = colour & 255, p[3] = 255;
      }
    }
  png_image img;
  // The simplified libpng API needs a zeroed png_image before use.
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(w);
  img.height = static_cast<png_uint_32>(h);
  img.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // The first call has no buffer and only reports the needed size. The second call writes into a
  // string of that size. The resize trims to the size actually written.
  png_image_write_to_memory(&img, nullptr, &size, 0, px.data(), 0, nullptr);
  std::string out(size, '\0');
  png_image_write_to_memory(&img, out.data(), &size, 0, px.data(), 0, nullptr);
  out.resize(size);
  return out;
}

// Objects of grid quads: `objects` objects of cols x rows quads, each object
// using `materialsPerObject` materials in column bands.
std::string GridMqo(int objects, int cols, int rows, int materialsPerObject, float spacing, float height,
                    int textures, bool wrap) {
  // Writes a Metasequoia text model. The material block comes first, then one Object block per
  // object, each listing its vertex grid and its quad faces.
  std::string s = "Metasequoia Document\nFormat Text Ver 1.0\n\n";
  int materials = objects * materialsPerObject;
  s += "Material " + std::to_string(materials) + " {\n";
  char buf[256];
  for (int m = 0; m < materials; ++m) {
    // Colours vary with m so neighbouring materials differ. Each material names texture m %
    // textures, so the callers' texture counts (8 for the course, 4 for the cars) must stay within
    // the 8 in g_modelTextures.
    std::snprintf(buf, sizeof buf,
                  "\t\"m%d\" col(%.3f %.3f %.3f 1.000) dif(0.800) amb(0.600) emi(0.000) spc(0.200) "
                  "power(8.00) tex(\"Tex\\t%d.tga\")\n",
                  m, 0.5 + (m % 5) * 0.1, 0.6 + (m % 3) * 0.1, 0.7, m % textures);
    s += buf;
  }
  s += "}\n";
  for (int o = 0; o < objects; ++o) {
    s += "Object \"obj" + std::to_string(o) + "\" {\n\tvisible 15\n\tfacet 59.5\n";
    // A grid of cols × rows quads needs (cols+1)(rows+1) shared corner vertices.
    s += "\tvertex " + std::to_string((cols + 1) * (rows + 1)) + " {\n";
    for (int r = 0; r <= rows; ++r)
      for (int c = 0; c <= cols; ++c) {
        float x, y, z;
        if (wrap) {
          // In wrap mode, columns go once round an ellipse in x/y, giving a tube along z. Column
          // cols lands on column 0's position, so the seam vertices are duplicated. Objects are
          // stacked along z by rows·spacing.
          float a = 6.2831853f * static_cast<float>(c) / static_cast<float>(cols);
          x = std::cos(a) * height;
          y = std::sin(a) * height * 0.5f + height * 0.6f;
          z = (static_cast<float>(r) - rows / 2.0f) * spacing + o * rows * spacing;
        } else {
          // Flat mode lays objects out two across (o % 2) and then onward in z (o / 2). Heights
          // follow a sine/cosine swell scaled by height, so a height of 0 is flat.
          x = (static_cast<float>(c) - cols / 2.0f) * spacing + (o % 2) * cols * spacing;
          z = static_cast<float>(r) * spacing + (o / 2) * rows * spacing;
          y = height * std::sin(c * 0.07f) * std::cos(r * 0.05f);
        }
        std::snprintf(buf, sizeof buf, "\t\t%.4f %.4f %.4f\n", x, y, z);
        s += buf;
      }
    s += "\t}\n\tface " + std::to_string(cols * rows) + " {\n";
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        // a, b, d and e are the quad's four corners: a and b in row r, d and e one row further.
        // Faces list them as a, d, e, b.
        int a = r * (cols + 1) + c, b = a + 1, d = a + cols + 1, e = d + 1;
        // Columns are split into equal material bands. For the course, column 249 gives 249·16/250
        // = 15, the object's last material.
        int m = o * materialsPerObject + c * materialsPerObject / cols;
        // UVs step 0.25 per quad, so coordinates exceed 1 past the fourth quad.
        float u0 = c * 0.25f, u1 = (c + 1) * 0.25f, v0 = r * 0.25f, v1 = (r + 1) * 0.25f;
        std::snprintf(buf, sizeof buf, "\t\t4 V(%d %d %d %d) M(%d) UV(%.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f)\n", a, d,
                      e, b, m, u0, v0, u0, v1, u1, v1, u1, v0);
        s += buf;
      }
    s += "\t}\n}\n";
  }
  s += "Eof\n";
  return s;
}

// Index N holds the bytes served for the texture name Tex\tN.tga. SetUp fills it before any model
// loads.
std::vector<std::string> g_modelTextures;

// Model texture reader. It parses N from the name and hands back a pointer into g_modelTextures,
// not a copy. Any name that does not parse, or an index outside the vector, returns -1.
int ReadModelTexture(const char* path, const void** data, int* size, void*) {
  int n = -1;
  if (std::sscanf(path, "Tex\\t%d.tga", &n) != 1 || n < 0 || n >= static_cast<int>(g_modelTextures.size()))
    return -1;
  *data = g_modelTextures[static_cast<size_t>(n)].data();
  *size = static_cast<int>(g_modelTextures[static_cast<size_t>(n)].size());
  return 0;
}

// Our own user pair: per-pixel light from every light, with the fog.
const char kCarVs[] = "void main() { kitStandardVertex(); }\n";
const char kCarPs[] = "void main() { kFragColor = kitFinish(kitShade(KIT_LIGHT_ALL, true)); }\n";

// The one shared scene for all benchmarks. It is built by the first successful SetUp and then
// reused, so later benchmarks pay no setup cost.
struct Scene {
  bool ready = false;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::string courseText, carText;
  int course = -1, car1 = -1, car2 = -1;
  int vs = -1, ps = -1;
  // Holds the PNG bytes behind every picture for the scene's lifetime. The reserve in SetUp keeps
  // these strings from moving while pictures are added.
  std::vector<std::string> pngs;
  std::vector<int> hud;
  int smoke = -1, spark = -1, skid = -1;
  int font = -1;
  int spot1 = -1, spot2 = -1;
  // The glow targets are made here, once, rather than in each frame.
  int glow = -1, glowSmall = -1, glowBlur = -1;  // the lamp glow's targets, made once
  // Keeps the registered font bytes alive as long as the scene.
  std::string fontBytes;
};
Scene g_scene;

// Callers pass strings that outlive the call: scene members or a function-local static.
int LoadModelNow(const std::string& text) {
  return LoadModelFromMemory(text.data(), static_cast<int>(text.size()), ReadModelTexture, nullptr, nullptr);
}

int Picture(const std::string& png) {
  g_scene.pngs.push_back(png);
  return CreateImageFromMemory(g_scene.pngs.back().data(), static_cast<int>(g_scene.pngs.back().size()), nullptr,
                               0, 1, 0);
}

// The ready flag makes repeated calls return at once. The GL 3.3 core context must exist before
// the counters are installed and the renderer is initialised. Benchmarks diff counter snapshots,
// so setup's own GL calls do not reach the counters.
bool SetUp(std::string* error) {
  Scene& s = g_scene;
  if (s.ready) return true;
  KitSetHeadless(false);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    *error = "no display";
    return false;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  s.window = SDL_CreateWindow("race frame", 0, 0, kW, kH, SDL_WINDOW_OPENGL);
  s.context = s.window ? SDL_GL_CreateContext(s.window) : nullptr;
  if (!s.context) {
    *error = "no GL 3.3 context";
    return false;
  }
  InstallGlCounters();
  if (KitRendererInit(kW, kH) != 0) {
    *error = "no back buffer";
    return false;
  }
  s.pngs.reserve(64);
  // Eight 64×64 textures are created before any model loads, because the reader looks them up by
  // index during loading.
  for (unsigned i = 0; i < 8; ++i) g_modelTextures.push_back(Tga(64, i));
  // The course: 4 objects × 250 × 100 quads = 100,000 quads, or 200,000 triangles, with 4 × 16 =
  // 64 materials.
  s.courseText = GridMqo(4, 250, 100, 16, 200.0f, 800.0f, 8, false);
  // The cars: 3 objects × 50 × 33 = 1,650 quads each, which is 4,950 quads or 9,900 triangles per
  // car, with 3 × 10 = 30 materials.
  s.carText = GridMqo(3, 50, 33, 10, 60.0f, 900.0f, 4, true);
  s.course = LoadModelNow(s.courseText);
  s.car1 = LoadModelNow(s.carText);
  s.car2 = DuplicateModel(s.car1);
  // sizeof − 1 leaves out the terminating null of each source array.
  s.vs = LoadVertexShaderFromMemory(kCarVs, sizeof kCarVs - 1);
  s.ps = LoadPixelShaderFromMemory(kCarPs, sizeof kCarPs - 1);
  const unsigned colours[12] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
                                0xFFFFFF, 0x808080, 0xFF8000, 0x80FF00, 0x0080FF, 0x8000FF};
  // HUD pictures cycle widths 32/48/64/80 and heights 32/40/48. For example, i = 5 gives 48 × 48.
  for (int i = 0; i < 12; ++i) s.hud.push_back(Picture(DiscPng(32 + 16 * (i % 4), 32 + 8 * (i % 3), colours[i])));
  s.smoke = Picture(DiscPng(64, 64, 0xC0C0C0));
  s.spark = Picture(DiscPng(32, 32, 0xFFC040));
  s.skid = Picture(DiscPng(16, 64, 0x202020));
  // If the file is absent, the bytes stay empty and nothing is registered. A -1 font handle then
  // fails the check below.
  std::ifstream f("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", std::ios::binary);
  s.fontBytes.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  if (!s.fontBytes.empty()) KitFontRegisterMemory(s.fontBytes.data(), static_cast<int>(s.fontBytes.size()));
  s.font = CreateFontToHandle("\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E", 20, -1, 3);
  // Both spotlights start identical. DrawCourseAndCars moves them beside the car every frame.
  s.spot1 = CreateSpotLight({0, 500, 0}, {0, -0.2f, 1}, 0.8f, 0.5f, 30000, 1, 0, 0);
  s.spot2 = CreateSpotLight({0, 500, 0}, {0, -0.2f, 1}, 0.8f, 0.5f, 30000, 1, 0, 0);
  s.glow = CreateRenderTargetImage(kW, kH, 0);
  // Integer division makes the small targets 120 × 67.
  s.glowSmall = CreateRenderTargetImage(kW / 8, kH / 8, 0);
  s.glowBlur = CreateRenderTargetImage(kW / 8, kH / 8, 0);
  // Only the models and the font are checked here. Shader, picture, light and target handles are
  // not.
  if (s.course == -1 || s.car1 == -1 || s.car2 == -1 || s.font == -1) {
    *error = "content did not load";
    return false;
  }
  s.ready = true;
  return true;
}

// ---- the frame --------------------------------------------------------------------------

void DrawCourseAndCars(int frame, bool cars) {
  Scene& s = g_scene;
  // The car's x swings ±2000 with sin(t), and z advances 30 per frame. For example, frame 100
  // gives t = 1, x ≈ 1683, z = 7000. The camera sits 1500 above and 6000 behind, looking 2000
  // ahead.
  float t = static_cast<float>(frame) * 0.01f;
  Vec3f car{std::sin(t) * 2000.0f, 300.0f, 4000.0f + frame * 30.0f};
  SetCameraPerspectiveFov(1.0f);
  SetCameraClipRange(50.0f, 200000.0f);
  SetCameraEyeLookAt({car.x, car.y + 1500.0f, car.z - 6000.0f}, {car.x, car.y, car.z + 2000.0f});
  SetFogOn(1);
  SetFogRgb(40, 50, 80);
  SetFogRange(10000.0f, 60000.0f);
  SetDefaultLightDirectionVector({0.3f, -1.0f, 0.5f});
  SetLightLocation(s.spot1, {car.x - 600, car.y + 500, car.z});
  SetLightLocation(s.spot2, {car.x + 600, car.y + 500, car.z});
  DrawWholeModel(s.course);
  // With cars false, only the course is drawn. BM_CourseFirstDraw relies on this.
  if (!cars) return;
  SetActiveVertexShader(s.vs);
  SetActivePixelShader(s.ps);
  // User shaders are on only for the two car draws and are turned off at the end. The glow pass
  // and later draws therefore use the built-in shaders.
  SetModelUseUserShaders(1);
  SetModelPosition(s.car1, car);
  SetModelRotationXYZ(s.car1, {0, t, 0});
  DrawWholeModel(s.car1);
  SetModelPosition(s.car2, {car.x + 3000.0f, car.y, car.z + 5000.0f});
  DrawWholeModel(s.car2);
  SetModelUseUserShaders(0);
}

void DrawRaceFrame(int frame) {
  Scene& s = g_scene;
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  DrawCourseAndCars(frame, true);
  // This is the look-at point, 2000 ahead of the car in z. Skid marks and smoke below are placed
  // relative to it.
  Vec3f car = GetCameraLookAt();

  // A lamp glow pass: the cars into a target of the screen's size, scaled
  // down, blurred and added back twice.
  SetDrawTarget(s.glow);
  ClearDrawTarget();
  DrawWholeModel(s.car1);
  DrawWholeModel(s.car2);
  // The screen-size glow is shrunk by 8 into the small target, then blurred into the third target.
  ApplyImageFilterTo(s.glow, s.glowSmall, ImageFilterDownScale, 8);
  ApplyImageFilterTo(s.glowSmall, s.glowBlur, ImageFilterGaussian, 8, 100);
  SetDrawTarget(DrawTargetBackBuffer);
  SetDrawFilter(1);
  SetDrawBlend(BlendAdd, 255);
  // Drawn at the screen centre at scale 8, the 120 × 67 blur covers the screen again. Additive
  // blend with filtering brightens the scene, and two passes double the effect.
  for (int pass = 0; pass < 2; ++pass) DrawImageRotated(kW / 2, kH / 2, 8.0, 0.0, s.glowBlur, 1);
  // Blend and filter are reset so the skid, billboard and HUD draws start from known state.
  SetDrawBlend(BlendNone, 255);
  SetDrawFilter(0);

  // Skid marks: small world-space quads.
  SetDepthTest3D(1);
  // Depth writes stay off, so the translucent quads are hidden by the course but never hide the
  // billboards drawn after them.
  SetDepthWrite3D(0);
  SetDrawBlend(BlendAlpha, 200);
  for (int i = 0; i < 50; ++i) {
    Vertex3D v[4] = {};
    // Marks alternate ±700 either side of the look-at line and step 120 back. Each is an 80 × 100
    // quad lifted 2 above the ground.
    float z = car.z - 3000.0f - i * 120.0f, x = car.x + (i % 2 ? 700.0f : -700.0f);
    const Vec3f corners[4] = {{x - 40, 2, z}, {x + 40, 2, z}, {x + 40, 2, z - 100}, {x - 40, 2, z - 100}};
    for (int k = 0; k < 4; ++k) {
      v[k].position = corners[k];
      v[k].normal = {0, 1, 0};
      v[k].diffuse = {255, 255, 255, 255};
      v[k].specular = {0, 0, 0, 0};
      v[k].u = k == 1 || k == 2 ? 1.0f : 0.0f;
      v[k].v = k >= 2 ? 1.0f : 0.0f;
    }
    // Two triangles, 0-1-2 and 2-3-0, cover the quad. Corners 1 and 2 take u = 1, and corners 2
    // and 3 take v = 1.
    const unsigned short idx[6] = {0, 1, 2, 2, 3, 0};
    DrawIndexedTriangles3D(v, 4, idx, 2, s.skid, 1);
  }
  // Smoke and sparks.
  for (int i = 0; i < 100; ++i) {
    // The first 60 billboards are alpha-blended smoke and the last 40 are additive sparks. The
    // blend value 120 + i stays within 120..219.
    SetDrawBlend(i < 60 ? BlendAlpha : BlendAdd, 120 + i);
    Vec3f p{car.x + std::sin(i * 0.7f + frame * 0.05f) * 800.0f, 200.0f + i * 10.0f, car.z - 1500.0f - i * 40.0f};
    DrawImageBillboard(p, 0.5f, 0.5f, 300.0f + i * 3.0f, i * 0.1f, i < 60 ? s.smoke : s.spark, 1, i % 2);
  }
  // Depth testing is turned off so the HUD draws over the 3D scene.
  SetDepthTest3D(0);

  // The HUD.
  for (int i = 0; i < 120; ++i) {
    // Every fourth picture is opaque. The rest blend with values from 100 + i, at most 219.
    SetDrawBlend(i % 4 == 0 ? BlendNone : BlendAlpha, 100 + i);
    int image = s.hud[static_cast<size_t>(i % 12)];
    // Every fifth picture is stretched, the others rotated. For example, i = 5 stretches from
    // (205, 285) to (245, 315), a 40 × 30 box. The x positions stay within 20..919 and y within
    // 20..499.
    if (i % 5 == 0)
      DrawImageStretched(20 + (i * 37) % 900, 20 + (i * 53) % 480, 60 + (i * 37) % 900, 50 + (i * 53) % 480, image, 1);
    else
      DrawImageRotated(20 + (i * 37) % 900, 20 + (i * 53) % 480, 0.5 + (i % 4) * 0.25, i * 0.05, image, 1);
  }
  SetDrawBlend(BlendNone, 255);
  // The numbers change each frame, so the text is new every frame. For example, frame 3700 yields
  // 1, 1 and 200 for the last three fields.
  for (int i = 0; i < 20; ++i)
    DrawTextFormattedWithFont(600, 20 + i * 24, MakeScreenColor(255, 255, 255), s.font,
                              "\x83\x89\x83\x62\x83\x76 %d  %3d km/h  %d'%02d\"%03d", i, (frame * 7 + i) % 300,
                              frame / 3600, frame / 60 % 60, frame * 16 % 1000);
}

void Present(int frame) {
  // The frame's draw log must be closed before KitDrawLogLastFrame can return it for the renderer
  // to play.
  KitDrawLogClose(frame, frame * 16);
  KitRendererPresent(*KitDrawLogLastFrame(), kW, kH);
  // glFinish makes the driver finish the frame inside the iteration, so its cost is not carried
  // into the next one.
  glFinish();
}

// CPU time of the calling thread only, so work on other threads is not counted.
double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

double WallMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void BM_RaceFrame(benchmark::State& state) {
  std::string error;
  if (!SetUp(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  int frame = 0;
  // Warm up: the first frames upload textures and build what is built lazily.
  for (int i = 0; i < 5; ++i) {
    DrawRaceFrame(frame);
    Present(frame++);
  }
  // Snapshots are taken after warm-up, so the counters reflect steady frames only. Each counter is
  // the difference divided by the number of iterations.
  GlCounts before = g_glCounts;
  long long allocBefore = g_allocations.load();
  for (auto _ : state) {
    DrawRaceFrame(frame);
    Present(frame++);
  }
  double n = static_cast<double>(state.iterations());
  state.counters["gl_calls"] = static_cast<double>(g_glCounts.calls - before.calls) / n;
  state.counters["gl_objects"] = static_cast<double>(g_glCounts.objects - before.objects) / n;
  state.counters["draw_calls"] = static_cast<double>(g_glCounts.draws - before.draws) / n;
  state.counters["gl_get"] = static_cast<double>(g_glCounts.gets - before.gets) / n;
  state.counters["gl_uniform"] = static_cast<double>(g_glCounts.uniforms - before.uniforms) / n;
  state.counters["allocs"] = static_cast<double>(g_allocations.load() - allocBefore) / n;
}
BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// One model mesh, drawn alone: the GL calls one mesh costs.
void BM_OneMeshModel(benchmark::State& state) {
  std::string error;
  if (!SetUp(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  // One object of 2 × 1 flat quads with one material. Being static, the text is built only once
  // across runs.
  static const std::string text = GridMqo(1, 2, 1, 1, 100.0f, 0.0f, 1, false);
  int model = LoadModelNow(text);
  int frame = 0;
  auto draw = [&] {
    SetDrawTarget(DrawTargetBackBuffer);
    SetCameraEyeLookAt({0, 500, -1000}, {0, 0, 0});
    DrawWholeModel(model);
    DrawWholeModel(model);
    Present(frame++);
  };
  // One warm-up draw comes before the snapshot, so first-draw work is not counted.
  draw();
  GlCounts before = g_glCounts;
  for (auto _ : state) draw();
  // Two draws of the model per frame; the frame's own calls (blit, finish) are included.
  state.counters["gl_calls_per_draw"] =
      static_cast<double>(g_glCounts.calls - before.calls) / static_cast<double>(state.iterations()) / 2.0;
  // The model is deleted so repeated runs do not accumulate models.
  DeleteModel(model);
}
BENCHMARK(BM_OneMeshModel)->Unit(benchmark::kMicrosecond);

void BM_CourseFirstDraw(benchmark::State& state) {
  std::string error;
  if (!SetUp(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  double loadMs = 0, firstMs = 0, steadyMs = 0, firstCpuMs = 0, steadyCpuMs = 0;
  int frame = 0;
  for (auto _ : state) {
    // The loading screen: asynchronous load, polled until nothing is pending.
    double t0 = WallMs();
    SetAsyncLoading(1);
    // Each iteration loads a fresh copy of the course text, so its first draw does the full
    // first-use work again.
    int course = LoadModelNow(g_scene.courseText);
    while (GetPendingAsyncLoadCount() > 0) SDL_Delay(1);
    SetAsyncLoading(0);
    loadMs += WallMs() - t0;
    double times[5], cpu[5];
    for (int i = 0; i < 5; ++i) {
      double w0 = WallMs(), c0 = ThreadCpuMs();
      // The fresh model is swapped in only while the frame is logged. It is swapped back before
      // Present, so the scene keeps its own course.
      std::swap(g_scene.course, course);
      SetDrawTarget(DrawTargetBackBuffer);
      ClearDrawTarget();
      DrawCourseAndCars(frame, false);
      std::swap(g_scene.course, course);
      Present(frame++);
      times[i] = WallMs() - w0;
      cpu[i] = ThreadCpuMs() - c0;
    }
    firstMs += times[0];
    firstCpuMs += cpu[0];
    // Frame 0 is the first draw. Frames 2 to 4 are averaged as the steady cost, and frame 1 is
    // left out. For example, a first frame of 30 ms against a steady 10 ms gives first_extra_ms =
    // 20.
    steadyMs += (times[2] + times[3] + times[4]) / 3;
    steadyCpuMs += (cpu[2] + cpu[3] + cpu[4]) / 3;
    // The log is cleared before DeleteModel, so no logged frame is left referring to the deleted
    // course.
    KitDrawLogClear();
    DeleteModel(course);
  }
  double n = static_cast<double>(state.iterations());
  state.counters["load_ms"] = loadMs / n;
  state.counters["first_frame_ms"] = firstMs / n;
  state.counters["steady_frame_ms"] = steadyMs / n;
  state.counters["first_extra_ms"] = (firstMs - steadyMs) / n;
  state.counters["first_extra_cpu_ms"] = (firstCpuMs - steadyCpuMs) / n;
}
BENCHMARK(BM_CourseFirstDraw)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
