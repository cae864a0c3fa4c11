// Draws the program's icon for the desktop's menus into PNG files of the given sizes: the logo's
// piston mark, a white piston and rod on an orange rounded square.
//   appicon_tool OUT_FOLDER SIZE...   writes OUT_FOLDER/SIZExSIZE/enginelab.png

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "backends/desktop/FrameRenderer.h"

namespace {

struct Rgba {
  float r, g, b, a;
};

bool inRoundedBox(float x, float y, float x0, float y0, float x1, float y1, float radius) {
  if (x < x0 || x > x1 || y < y0 || y > y1) return false;
  float cx = std::fmin(std::fmax(x, x0 + radius), x1 - radius);
  float cy = std::fmin(std::fmax(y, y0 + radius), y1 - radius);
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

// The colour at (x, y), both in [0, 1] with y down; alpha 0 outside the square.
Rgba colourAt(float x, float y) {
  const Rgba orange{0.91f, 0.45f, 0.16f, 1}, white{1, 1, 1, 1}, ring{0.78f, 0.36f, 0.10f, 1};
  if (!inRoundedBox(x, y, 0.04f, 0.04f, 0.96f, 0.96f, 0.18f)) return {0, 0, 0, 0};
  // The crank pin at the bottom, the rod up to the piston, the piston with two rings.
  float dx = x - 0.5f, dy = y - 0.74f;
  if (dx * dx + dy * dy <= 0.09f * 0.09f) return white;
  float half = 0.045f + (y - 0.45f) * 0.05f;
  if (y >= 0.45f && y <= 0.74f && std::fabs(x - 0.5f) <= half) return white;
  if (inRoundedBox(x, y, 0.27f, 0.16f, 0.73f, 0.50f, 0.05f)) {
    if ((y > 0.23f && y < 0.26f) || (y > 0.30f && y < 0.33f)) return ring;
    return white;
  }
  return orange;
}

bool draw(const std::filesystem::path& file, int size, std::string& error) {
  std::vector<std::uint8_t> px(static_cast<size_t>(size) * size * 4, 0);
  for (int j = 0; j < size; ++j)
    for (int i = 0; i < size; ++i) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int s = 0; s < 16; ++s) {
        Rgba c = colourAt((i + (s % 4 + 0.5f) / 4) / size, (j + (s / 4 + 0.5f) / 4) / size);
        r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
      }
      std::uint8_t* p = &px[(static_cast<size_t>(j) * size + i) * 4];
      // Straight alpha: the colour averaged over the covered samples only.
      p[0] = static_cast<std::uint8_t>(a > 0 ? std::lround(255 * r / a) : 0);
      p[1] = static_cast<std::uint8_t>(a > 0 ? std::lround(255 * g / a) : 0);
      p[2] = static_cast<std::uint8_t>(a > 0 ? std::lround(255 * b / a) : 0);
      p[3] = static_cast<std::uint8_t>(std::lround(255 * a / 16));
    }
  return el::desktop::writePng(file.string(), px.data(), size, size, error, 4);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: appicon_tool OUT_FOLDER SIZE...\n");
    return 2;
  }
  std::filesystem::path out = argv[1];
  for (int k = 2; k < argc; ++k) {
    int size = std::atoi(argv[k]);
    if (size < 16 || size > 1024) {
      std::fprintf(stderr, "appicon_tool: a size between 16 and 1024, not \"%s\"\n", argv[k]);
      return 2;
    }
    std::string dir = std::to_string(size) + "x" + std::to_string(size), error;
    std::error_code ec;
    std::filesystem::create_directories(out / dir, ec);
    if (!draw(out / dir / "enginelab.png", size, error)) {
      std::fprintf(stderr, "appicon_tool: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
