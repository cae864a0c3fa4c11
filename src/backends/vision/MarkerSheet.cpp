#include "backends/vision/MarkerSheet.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "backends/vision/Markers.h"

namespace el::vision {

namespace {

constexpr float kHeaderMm = 8;
constexpr float kLabelMm = 11;
constexpr float kGapMm = 4;
constexpr double kPointsPerMm = 72.0 / 25.4;

// Cairo surface of a part's picture (RGB24), or null. The caller destroys it.
cairo_surface_t* pictureSurface(const SheetPart& part) {
  if (!part.picture.empty()) {
    const Image& im = part.picture;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, im.width, im.height);
    cairo_surface_flush(s);
    unsigned char* dst = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < im.height; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(dst + size_t(y) * stride);
      const std::uint8_t* src = im.pixels.data() + size_t(y) * im.width * im.channels;
      for (int x = 0; x < im.width; ++x) {
        const std::uint8_t* p = src + size_t(x) * im.channels;
        std::uint32_t b = p[0], g = im.channels >= 3 ? p[1] : p[0],
                      r = im.channels >= 3 ? p[2] : p[0];
        row[x] = (r << 16) | (g << 8) | b;
      }
    }
    cairo_surface_mark_dirty(s);
    return s;
  }
  if (part.pictureFile.empty()) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create_from_png(part.pictureFile.c_str());
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  return s;
}

float pictureAspect(const SheetPart& part) {  // height / width
  if (!part.picture.empty()) return float(part.picture.height) / float(part.picture.width);
  cairo_surface_t* s = pictureSurface(part);
  if (!s) return 0;
  float a = float(cairo_image_surface_get_height(s)) / float(cairo_image_surface_get_width(s));
  cairo_surface_destroy(s);
  return a;
}

// Places cells of `cellW` x `cellH` in rows on pages from `page`, returning the positions.
struct Flow {
  const SheetOptions& o;
  int page;
  float x, y, rowH = 0;
  Flow(const SheetOptions& opt, int firstPage)
      : o(opt), page(firstPage), x(opt.pageMarginMm), y(opt.pageMarginMm + kHeaderMm) {}
  void place(float w, float h, int& outPage, float& outX, float& outY) {
    if (x + w > o.pageWidthMm - o.pageMarginMm + 0.01f && x > o.pageMarginMm) {
      x = o.pageMarginMm;
      y += rowH + kGapMm;
      rowH = 0;
    }
    if (y + h > o.pageHeightMm - o.pageMarginMm + 0.01f && y > o.pageMarginMm + kHeaderMm) {
      ++page;
      x = o.pageMarginMm;
      y = o.pageMarginMm + kHeaderMm;
      rowH = 0;
    }
    outPage = page;
    outX = x;
    outY = y;
    x += w + kGapMm;
    rowH = std::max(rowH, h);
  }
  int nextPage() const {
    return x == o.pageMarginMm && y == o.pageMarginMm + kHeaderMm ? page : page + 1;
  }
};

void drawLabel(cairo_t* cr, const SheetPart& part, float cx, float top) {
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 4.6);
  cairo_text_extents_t e;
  std::string first = std::to_string(part.id) + ". " + part.english;
  cairo_text_extents(cr, first.c_str(), &e);
  cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, top + 5);
  cairo_show_text(cr, first.c_str());
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_ITALIC, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 4.2);
  cairo_text_extents(cr, part.malay.c_str(), &e);
  cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, top + 9.5);
  cairo_show_text(cr, part.malay.c_str());
}

void drawMarker(cairo_t* cr, int id, const SheetItem& it) {
  double cell = it.width / kMarkerCodeCells;
  // One path for every black cell, so neighbouring cells show no anti-aliased seam.
  for (int r = 0; r < kMarkerCodeCells; ++r)
    for (int c = 0; c < kMarkerCodeCells; ++c)
      if (markerCell(id, r, c)) cairo_rectangle(cr, it.x + c * cell, it.y + r * cell, cell, cell);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_fill(cr);
}

void drawPage(cairo_t* cr, const std::vector<SheetPart>& parts, const SheetOptions& o,
              const SheetLayout& layout, int page) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0.25, 0.25, 0.25);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 3.5);
  char header[160];
  std::snprintf(
      header, sizeof header,
      "EngineLab  -  print at 100%% / cetak pada 100%%  -  markers %.0f mm  -  page %d/%d",
      double(o.markerSizeMm), page + 1, layout.pages);
  cairo_move_to(cr, o.pageMarginMm, o.pageMarginMm + 4);
  cairo_show_text(cr, header);
  for (const SheetItem& it : layout.items) {
    if (it.page != page) continue;
    const SheetPart& part = parts[it.part];
    float labelTop;
    if (it.kind == SheetItem::Marker) {
      drawMarker(cr, part.id, it);
      labelTop = it.y + it.height + it.width / kMarkerCodeCells * kMarkerMarginCells;
    } else {
      cairo_surface_t* s = pictureSurface(part);
      if (!s) continue;
      cairo_save(cr);
      cairo_translate(cr, it.x, it.y);
      cairo_scale(cr, it.width / cairo_image_surface_get_width(s),
                  it.height / cairo_image_surface_get_height(s));
      cairo_set_source_surface(cr, s, 0, 0);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
      cairo_paint(cr);
      cairo_restore(cr);
      cairo_surface_destroy(s);
      labelTop = it.y + it.height + 1;
    }
    drawLabel(cr, part, it.x + it.width / 2, labelTop);
  }
}

}  // namespace

SheetLayout layoutMarkerSheet(const std::vector<SheetPart>& parts, const SheetOptions& o) {
  SheetLayout layout;
  float margin = o.markerSizeMm / kMarkerCodeCells * kMarkerMarginCells;
  Flow flow(o, 0);
  if (o.markers) {
    for (size_t i = 0; i < parts.size(); ++i) {
      if (parts[i].id < 0 || parts[i].id >= markerIdCount()) continue;
      float cellW = o.markerSizeMm + 2 * margin;
      SheetItem it{SheetItem::Marker, parts[i].id, 0, 0, 0, o.markerSizeMm, o.markerSizeMm, i};
      flow.place(cellW, cellW + kLabelMm, it.page, it.x, it.y);
      it.x += margin;
      it.y += margin;
      layout.items.push_back(it);
    }
  }
  if (o.pictures) {
    // Pictures start on a page of their own so the marker pages stay free of texture.
    Flow pflow(o, o.markers && !layout.items.empty() ? flow.nextPage() : 0);
    for (size_t i = 0; i < parts.size(); ++i) {
      float aspect = pictureAspect(parts[i]);
      if (aspect <= 0) continue;
      float h = o.pictureWidthMm * aspect;
      SheetItem it{SheetItem::Picture, parts[i].id, 0, 0, 0, o.pictureWidthMm, h, i};
      pflow.place(o.pictureWidthMm, h + kLabelMm, it.page, it.x, it.y);
      layout.items.push_back(it);
    }
  }
  for (const SheetItem& it : layout.items) layout.pages = std::max(layout.pages, it.page + 1);
  return layout;
}

namespace {
// Page `page` drawn on an RGB image surface of `pixelsPerMm`; the caller destroys it.
cairo_surface_t* drawPageImage(const std::vector<SheetPart>& parts, const SheetOptions& o,
                               const SheetLayout& layout, int page, float pixelsPerMm) {
  int w = int(std::lround(o.pageWidthMm * pixelsPerMm));
  int h = int(std::lround(o.pageHeightMm * pixelsPerMm));
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_scale(cr, pixelsPerMm, pixelsPerMm);
  drawPage(cr, parts, o, layout, page);
  cairo_destroy(cr);
  return s;
}
}  // namespace

bool renderMarkerSheet(const std::vector<SheetPart>& parts, const SheetOptions& o,
                       const std::string& path, std::string* error, float pngPixelsPerMm) {
  auto fail = [&](const std::string& why) {
    if (error) *error = path + ": " + why;
    return false;
  };
  SheetLayout layout = layoutMarkerSheet(parts, o);
  if (layout.pages == 0) return fail("no marker or picture to print");
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
  if (ext == ".pdf") {
    cairo_surface_t* s = cairo_pdf_surface_create(path.c_str(), o.pageWidthMm * kPointsPerMm,
                                                  o.pageHeightMm * kPointsPerMm);
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, kPointsPerMm, kPointsPerMm);
    for (int p = 0; p < layout.pages; ++p) {
      drawPage(cr, parts, o, layout, p);
      cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(s);
    cairo_status_t st = cairo_surface_status(s);
    cairo_surface_destroy(s);
    if (st != CAIRO_STATUS_SUCCESS)
      return fail(std::string("cannot write: ") + cairo_status_to_string(st));
    return true;
  }
  if (ext == ".png") {
    std::filesystem::path stem = std::filesystem::path(path).replace_extension();
    for (int p = 0; p < layout.pages; ++p) {
      cairo_surface_t* s = drawPageImage(parts, o, layout, p, pngPixelsPerMm);
      std::string file = p == 0 ? path : stem.string() + "-" + std::to_string(p + 1) + ".png";
      cairo_status_t st = cairo_surface_write_to_png(s, file.c_str());
      cairo_surface_destroy(s);
      if (st != CAIRO_STATUS_SUCCESS)
        return fail(std::string("cannot write: ") + cairo_status_to_string(st));
    }
    return true;
  }
  return fail("expected a file name ending in .pdf or .png");
}

Image renderSheetPage(const std::vector<SheetPart>& parts, const SheetOptions& o, int page,
                      float pixelsPerMm) {
  cairo_surface_t* s = drawPageImage(parts, o, layoutMarkerSheet(parts, o), page, pixelsPerMm);
  cairo_surface_flush(s);
  int w = cairo_image_surface_get_width(s);
  int h = cairo_image_surface_get_height(s);
  Image out(w, h, 1);
  const unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<const std::uint32_t*>(data + size_t(y) * stride);
    std::uint8_t* dst = out.row(y);
    for (int x = 0; x < w; ++x) {
      std::uint32_t p = row[x];
      dst[x] =
          std::uint8_t((((p >> 16) & 255) * 77 + ((p >> 8) & 255) * 150 + (p & 255) * 29) >> 8);
    }
  }
  cairo_surface_destroy(s);
  return out;
}

}  // namespace el::vision
