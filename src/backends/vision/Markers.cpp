#include "backends/vision/Markers.h"

#include <apriltag/apriltag.h>
#include <apriltag/tag36h11.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace el::vision {

namespace {

// The family is created once and shared (read-only) by every detector and drawer.
apriltag_family_t* family() {
  static std::unique_ptr<apriltag_family_t, void (*)(apriltag_family_t*)> fam(tag36h11_create(),
                                                                              tag36h11_destroy);
  return fam.get();
}

}  // namespace

static const std::vector<bool>& codeCells();

// Each detector needs a family of its own: the library keeps its decoding table in the family
// and frees it when any detector using the family is destroyed.
apriltag_family_t* createMarkerFamily() { return tag36h11_create(); }
void destroyMarkerFamily(apriltag_family_t* fam) { tag36h11_destroy(fam); }

int markerIdCount() { return int(family()->ncodes); }

bool markerCell(int id, int row, int col) {
  apriltag_family_t* fam = family();
  if (id < 0 || id >= int(fam->ncodes) || row < 0 || col < 0 || row >= kMarkerCodeCells ||
      col >= kMarkerCodeCells)
    return false;
  return codeCells()[size_t(id) * 64 + size_t(row) * 8 + size_t(col)];
}

static const std::vector<bool>& codeCells() {
  // The family's own raster of each code is 10x10 with a one-cell white border; keep the
  // inner 8x8. The library frees its images with free() (no destroy call is exported).
  static const std::vector<bool> cells = [] {
    apriltag_family_t* fam = family();
    std::vector<bool> v(size_t(fam->ncodes) * 64);
    for (int id = 0; id < int(fam->ncodes); ++id) {
      image_u8_t* im = apriltag_to_image(fam, id);
      int off = (im->width - kMarkerCodeCells) / 2;
      for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
          v[size_t(id) * 64 + size_t(r) * 8 + size_t(c)] =
              im->buf[(r + off) * im->stride + c + off] < 128;
      std::free(im->buf);
      std::free(im);
    }
    return v;
  }();
  return cells;
}

Image markerImage(int id, int pixelsPerCell, int marginCells) {
  if (id < 0 || id >= markerIdCount() || pixelsPerCell <= 0 || marginCells < 0) return {};
  int cells = kMarkerCodeCells + 2 * marginCells;
  int side = cells * pixelsPerCell;
  Image img(side, side, 1);
  std::fill(img.pixels.begin(), img.pixels.end(), std::uint8_t(255));
  for (int r = 0; r < kMarkerCodeCells; ++r)
    for (int c = 0; c < kMarkerCodeCells; ++c) {
      if (!markerCell(id, r, c)) continue;
      for (int y = 0; y < pixelsPerCell; ++y) {
        std::uint8_t* row = img.row((r + marginCells) * pixelsPerCell + y);
        std::fill_n(row + (c + marginCells) * pixelsPerCell, pixelsPerCell, std::uint8_t(0));
      }
    }
  return img;
}

}  // namespace el::vision
