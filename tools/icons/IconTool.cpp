// Draws the app's small control icons (white on transparent, anti-aliased) into PNG files:
// play, stop, video, torch on/off, focus. Shapes are tested point by point with 4x4 samples.

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "backends/desktop/FrameRenderer.h"

namespace {

// Pixels along each side of every icon; draw divides by it to turn pixel positions into the 0 to 1
// range the shapes use.
constexpr int kSize = 96;
using Shape = std::function<bool(float x, float y)>;  // x, y in [0, 1], y down

// Takes the side of each edge the point lies on from the sign of a cross product. The point is
// outside only when two edges disagree, so the corners may be given clockwise or anticlockwise,
// and a point exactly on an edge counts as inside.
bool inTriangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
  auto side = [](float px, float py, float x0, float y0, float x1, float y1) {
    return (px - x1) * (y0 - y1) - (x0 - x1) * (py - y1);
  };
  float d1 = side(x, y, ax, ay, bx, by), d2 = side(x, y, bx, by, cx, cy),
        d3 = side(x, y, cx, cy, ax, ay);
  bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
  return !(neg && pos);
}
bool inBox(float x, float y, float x0, float y0, float x1, float y1) {
  return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}
bool inCircle(float x, float y, float cx, float cy, float r) {
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

bool draw(const std::string& file, const Shape& shape) {
  std::vector<std::uint8_t> px(kSize * kSize * 4, 0);
  for (int j = 0; j < kSize; ++j)
    for (int i = 0; i < kSize; ++i) {
      // Coverage becomes alpha: samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel in both
      // directions, so a shape that takes 8 of the 16 gives 8 * 255 / 16 = 127.
      int hits = 0;
      for (int s = 0; s < 16; ++s) {
        float x = (i + (s % 4 + 0.5f) / 4) / kSize, y = (j + (s / 4 + 0.5f) / 4) / kSize;
        hits += shape(x, y);
      }
      std::uint8_t* p = &px[(j * kSize + i) * 4];
      // Clear pixels are white too, so smoothing at the edges blends in no dark colour.
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<std::uint8_t>(hits * 255 / 16);
    }
  // The PNG writer takes rows bottom-up, as frames are read back.
  std::vector<std::uint8_t> flipped(px.size());
  for (int j = 0; j < kSize; ++j)
    std::copy_n(&px[j * kSize * 4], kSize * 4, &flipped[(kSize - 1 - j) * kSize * 4]);
  std::string error;
  if (!el::desktop::writePng(file, flipped.data(), kSize, kSize, error, 4)) {
    std::fprintf(stderr, "icon_tool: %s: %s\n", file.c_str(), error.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]) == "--help") {
    std::fprintf(stderr, "usage: icon_tool OUT_DIR\n");
    return 2;
  }
  std::string dir = argv[1];
  // &= does not short-circuit, so a failed icon still lets the later ones be drawn, and the exit
  // code remembers the failure.
  bool ok = true;
  ok &= draw(dir + "/play.png", [](float x, float y) {
    return inTriangle(x, y, 0.28f, 0.18f, 0.28f, 0.82f, 0.82f, 0.5f);
  });
  ok &= draw(dir + "/stop.png",
             [](float x, float y) { return inBox(x, y, 0.24f, 0.24f, 0.76f, 0.76f); });
  ok &= draw(dir + "/video.png", [](float x, float y) {
    // A film camera: the body and the lens hood.
    return inBox(x, y, 0.1f, 0.3f, 0.64f, 0.7f) ||
           inTriangle(x, y, 0.6f, 0.5f, 0.92f, 0.28f, 0.92f, 0.72f);
  });
  // The circle reaches down to 0.58 and overlaps the neck that starts at 0.5; the gaps after 0.7
  // and 0.8 separate the two base strips.
  auto bulb = [](float x, float y) {
    return inCircle(x, y, 0.5f, 0.36f, 0.22f) || inBox(x, y, 0.38f, 0.5f, 0.62f, 0.7f) ||
           inBox(x, y, 0.4f, 0.74f, 0.6f, 0.8f) || inBox(x, y, 0.43f, 0.84f, 0.57f, 0.88f);
  };
  ok &= draw(dir + "/torch.png", bulb);
  ok &= draw(dir + "/torch-off.png", [bulb](float x, float y) {
    // The two 0.12 offsets cancel, leaving the distance |x - y| from the falling diagonal. The gap
    // is twice as wide as the slash, which keeps a clear margin between slash and bulb.
    bool slash = std::fabs((x - 0.12f) - (y - 0.12f)) < 0.06f && x > 0.1f && x < 0.9f;
    bool gap = std::fabs((x - 0.12f) - (y - 0.12f)) < 0.12f;
    return slash || (bulb(x, y) && !gap);
  });
  ok &= draw(dir + "/focus.png", [](float x, float y) {
    // Corner and edge together leave four L-shaped brackets: (0.14, 0.25) is drawn, (0.14, 0.5) is
    // in no corner and (0.25, 0.25) is too far in.
    bool corner = (x < 0.3f || x > 0.7f) && (y < 0.3f || y > 0.7f);
    bool edge = x < 0.18f || x > 0.82f || y < 0.18f || y > 0.82f;
    bool frame = inBox(x, y, 0.1f, 0.1f, 0.9f, 0.9f) && corner && edge;
    return frame || inCircle(x, y, 0.5f, 0.5f, 0.08f);
  });
  if (ok) std::printf("icons written to %s\n", dir.c_str());
  return ok ? 0 : 1;
}
