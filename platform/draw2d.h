// 2D drawing: pictures, boxes, gauges, blend, brightness, filter, render targets, filters, masks.
//
// The draw state (blend mode and factor, brightness, filter, clip circle, draw
// target) is global: it persists across draws, targets and presents, and 3D drawing
// reads it too. Positions are target pixels with y pointing down; angles are
// radians, a positive angle turning clockwise on screen. Every draw returns 0,
// or -1 without drawing for a bad handle.
#pragma once

enum {
  BlendNone = 0,      // the factor is ignored; the picture's alpha still applies
  BlendAlpha = 1,
  BlendAdd = 2,
  BlendSubtract = 3,
};

// The kit's own screen, kept between presents.
constexpr int DrawTargetBackBuffer = -2;

// Image filter kinds of ApplyImageFilter / ApplyImageFilterTo.
enum {
  ImageFilterMonochrome = 0,  // p1 = cb, p2 = cr (-255..255)
  ImageFilterGaussian = 1,    // p1 = kernel width in pixels, p2 = strength 0..100
  ImageFilterDownScale = 2,   // p1 = divisor (1..64); dst is usually a smaller target
  ImageFilterInvert = 6,      // 255 - c on the colour, alpha kept
};

// Where the following draws go: a render-target image or DrawTargetBackBuffer.
// 0, or -1 (the target stays as it was).
int SetDrawTarget(int target);
// Clears the current target to black (and transparent), and its depth.
int ClearDrawTarget();

// mode BlendNone / BlendAlpha / BlendAdd / BlendSubtract; factor clamped to
// 0..255. An unknown mode gives -1 and changes nothing.
int SetDrawBlend(int mode, int factor);
// Clips the following 2D draws (pictures, gauges, boxes, text) to the circle
// of `radius` pixels about (cx, cy) on whatever target they go to: a pixel
// shows when its centre lies inside, the rim pixel by how much of it does.
// 3D draws ignore it. 0; -1 for a radius <= 0 (the clip stays as it was).
int SetDrawClipCircle(int cx, int cy, int radius);
// Ends the clip: the following draws show wherever they land. 0.
int ClearDrawClip();
// Multiplies pictures, boxes and text; each component clamped to 0..255.
int SetDrawBrightness(int r, int g, int b);
// 0 nearest, 1 bilinear.
int SetDrawFilter(int filter);
// 0x00RRGGBB with each component clamped to 0..255.
int MakeScreenColor(int r, int g, int b);

// The picture centred on (x, y), scaled (negative flips), turned by `angle`;
// `mirror` flips it left-right about its centre before the turn.
int DrawImageRotated(int x, int y, double scale, double angle, int image, int transparent,
                     int mirror = 0);
// Pixel (px, py) of the picture lands on (x, y); scale and turn are about it.
int DrawImageRotatedAboutPoint(int x, int y, int px, int py, double scale, double angle, int image,
                               int transparent);
// As above with separate x and y scales (negative flips); `turn` mirrors the
// picture left-right about the pivot.
int DrawImageRotatedAboutPointScaledXY(int x, int y, int px, int py, double sx, double sy,
                                       double angle, int image, int transparent, int turn);
// The picture fills the box between the corners, (x2, y2) exclusive. Reversed
// corners mirror or flip it; zero width or height draws nothing.
int DrawImageStretched(int x1, int y1, int x2, int y2, int image, int transparent);
// The sector of the picture centred on (cx, cy) from `startPercent` to
// `percent` of a turn, from 12 o'clock clockwise (each clamped to 0..100).
int DrawImageCircularGauge(int cx, int cy, double percent, int image, double startPercent = 0.0,
                           double scale = 1.0);
// A box from (x1, y1) to (x2, y2) exclusive, filled or as a 1-pixel outline.
int DrawBoxArea(int x1, int y1, int x2, int y2, int colour, int fill);

// A w x h view of the parent's pixels at (srcX, srcY); texels outside the
// parent are transparent. A handle, or -1.
int CreateSubImage(int srcX, int srcY, int w, int h, int parent);
// A picture that can be drawn into (SetDrawTarget), black at first. A handle, or -1.
int CreateRenderTargetImage(int w, int h, int alpha);

int ApplyImageFilter(int image, int filter, int p1 = 0, int p2 = 0, int p3 = 0);
// src may equal dst. 0, or -1.
int ApplyImageFilterTo(int src, int dst, int filter, int p1 = 0, int p2 = 0, int p3 = 0);

int ReleaseMaskScreen();
int DeleteAllMasks();
// Deletes every picture, tile, sub-image and render target (never the back buffer).
int DeleteAllImages();
