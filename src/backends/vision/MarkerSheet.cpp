/*
 * Arranges markers and picture cards on pages and draws them with cairo as a PDF, as PNG files or
 * as a grey image. A layout pass fixes the page and place of each item first, and drawing then
 * only follows it, so the instruction text can quote the real page numbers. Layout items refer to
 * parts by index, so both passes need the same parts in the same order. Lengths are in millimetres
 * throughout; each output sets a scale on its cairo context before a page is drawn.
 */
#include "backends/vision/MarkerSheet.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "backends/vision/Markers.h"

namespace el::vision {

namespace {

constexpr float kHeaderMm = 8;
constexpr float kLabelMm = 11;
constexpr float kGapMm = 4;
// Cut marks reach 1 + 3 = 4 mm out from each cell, so two neighbours take 8 of these 12 mm.
constexpr float kMarkerGapMm = 12;
// Cards: the gap between two stacked ones, the least white below the last, and the strip on
// their right that holds the name.
constexpr float kCardGapMm = 8, kCardMarginMm = 5, kCardLabelStripMm = 14;
// Two 135 mm cards fit an A4 page only with the page's header close to its top edge.
constexpr float kCardTopMm = 12, kCardHeaderBaselineMm = 8;
// Cut marks: short lines on the lines to cut along, just outside each corner.
constexpr float kCutMarkOffsetMm = 1, kCutMarkMm = 3;
// Cairo measures PDF pages in points, 72 to the inch of 25.4 mm: 210 mm is about 595.3 points.
constexpr double kPointsPerMm = 72.0 / 25.4;

// Cairo surface of a part's picture (RGB24), or null. The caller destroys it.
cairo_surface_t* pictureSurface(const SheetPart& part) {
  // A picture in memory wins over a file. Its rows are packed without padding, while cairo's rows
  // are stepped by cairo's own stride.
  if (!part.picture.empty()) {
    const Image& im = part.picture;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, im.width, im.height);
    // Direct writes to the pixels need this flush before them and the mark_dirty after them, or
    // cairo may work from stale contents.
    cairo_surface_flush(s);
    unsigned char* dst = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < im.height; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(dst + size_t(y) * stride);
      const std::uint8_t* src = im.pixels.data() + size_t(y) * im.width * im.channels;
      for (int x = 0; x < im.width; ++x) {
        const std::uint8_t* p = src + size_t(x) * im.channels;
        // Pixels come in blue, green, red order. With fewer than three channels the first one
        // serves as grey, and a fourth is ignored.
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
  // Cairo reports a failed load through the status of a surface object, not through a null
  // pointer, so the status has to be tested.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  return s;
}

// Returns 0 when there is no picture to load, which the layout takes as "no card". A picture of
// 400 x 300 pixels gives 0.75. A picture file is decoded here just for its size and again when it
// is drawn.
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
  // Held by reference, so the options must outlive the Flow.
  const SheetOptions& o;
  int page;
  // Top-left corner of the next cell, and the height of the tallest cell so far in the current
  // row.
  float x, y, rowH = 0;
  float gapX = kGapMm;
  Flow(const SheetOptions& opt, int firstPage)
      : o(opt), page(firstPage), x(opt.pageMarginMm), y(opt.pageMarginMm + kHeaderMm) {}
  // Wraps to a new row first and tests the page's height with the new y. On a 210 mm page with 10
  // mm margins and a 12 mm gap, 80 mm cells start at 10 and 102; the third would start at 194 and
  // end past 200, so it wraps. The 0.01 mm slack keeps rounding from pushing out a cell that fits
  // exactly.
  void place(float w, float h, int& outPage, float& outX, float& outY) {
    if (x + w > o.pageWidthMm - o.pageMarginMm + 0.01f && x > o.pageMarginMm) {
      x = o.pageMarginMm;
      y += rowH + kGapMm;
      rowH = 0;
    }
    // A cell too tall for any page is still placed at the top of one; without the second test it
    // would leave an empty page before it.
    if (y + h > o.pageHeightMm - o.pageMarginMm + 0.01f && y > o.pageMarginMm + kHeaderMm) {
      ++page;
      x = o.pageMarginMm;
      y = o.pageMarginMm + kHeaderMm;
      rowH = 0;
    }
    outPage = page;
    outX = x;
    outY = y;
    x += w + gapX;
    rowH = std::max(rowH, h);
  }
  // The current page while nothing has been placed on it, else the one after. Placing a cell moves
  // x off the margin, so the start position means an untouched page.
  int nextPage() const {
    return x == o.pageMarginMm && y == o.pageMarginMm + kHeaderMm ? page : page + 1;
  }
};

// Draws two centred lines around cx, with the font size in millimetres like the rest. Subtracting
// x_bearing centres the ink and not the pen position: with a width of 20, a bearing of 1 and cx 50
// the pen starts at 39 and the ink covers 40 to 60.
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
  // The item's width is the black square alone; the white margin lies outside it.
  double cell = it.width / kMarkerCodeCells;
  // One path for every black cell, so neighbouring cells show no anti-aliased seam.
  for (int r = 0; r < kMarkerCodeCells; ++r)
    for (int c = 0; c < kMarkerCodeCells; ++c)
      if (markerCell(id, r, c)) cairo_rectangle(cr, it.x + c * cell, it.y + r * cell, cell, cell);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_fill(cr);
}

// Corner marks of the rectangle to cut out, on the lines of its edges and outside it.
void drawCutMarks(cairo_t* cr, double x0, double y0, double x1, double y1) {
  const double a = kCutMarkOffsetMm, b = kCutMarkOffsetMm + kCutMarkMm;
  // Text drawn earlier leaves a current point behind, so the path starts afresh.
  cairo_new_path(cr);
  for (double x : {x0, x1})
    for (double y : {y0, y1}) {
      // The signs point away from the rectangle. For a top-left corner at (10, 20) the horizontal
      // mark runs from x 9 to 6 and the vertical one from y 19 to 16. The exact comparison works
      // because x and y are copies of the corner values.
      double sx = x == x0 ? -1 : 1, sy = y == y0 ? -1 : 1;
      cairo_move_to(cr, x + sx * a, y);
      cairo_line_to(cr, x + sx * b, y);
      cairo_move_to(cr, x, y + sy * a);
      cairo_line_to(cr, x, y + sy * b);
    }
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 0.25);
  cairo_stroke(cr);
}

// A card's name and number turned to read upwards in the strip right of the card.
void drawSideLabel(cairo_t* cr, const SheetPart& part, const SheetItem& it) {
  cairo_save(cr);
  // After the quarter turn the text runs up the page and the label's downward direction points
  // right. With a top of -5.5 the two baselines fall 5.5 and 10 mm right of the card, inside the
  // 14 mm strip.
  cairo_translate(cr, it.x + it.width + 6, it.y + it.height / 2);
  cairo_rotate(cr, -M_PI / 2);
  drawLabel(cr, part, 0, -5.5);
  cairo_restore(cr);
}

// Lines of `text` no wider than `width` from `y` (the first baseline) down; returns the
// baseline after the last.
double drawWrapped(cairo_t* cr, const std::string& text, double x, double y, double width,
                   double lineHeight) {
  // Widths are measured with the font set on the context, so the caller selects face and size
  // first. An empty text draws nothing and returns y unchanged; three lines of height 6 from y 50
  // return 68.
  std::string line;
  size_t i = 0;
  auto flush = [&] {
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, line.c_str());
    y += lineHeight;
    line.clear();
  };
  while (i < text.size()) {
    size_t end = text.find(' ', i);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(i, end - i);
    std::string longer = line.empty() ? word : line + " " + word;
    cairo_text_extents_t e;
    cairo_text_extents(cr, longer.c_str(), &e);
    // A single word wider than the line is not broken: it gets a line of its own and sticks out.
    // Without the test for an empty line, such a word at the start would first print a blank line.
    if (e.x_advance > width && !line.empty()) {
      flush();
      line = word;
    } else {
      line = longer;
    }
    // Steps over the space; after the last word this passes the end of the text and stops the
    // loop.
    i = end + 1;
  }
  if (!line.empty()) flush();
  return y;
}

// Turns page indices counted from 0 into the numbers printed on the pages: (1, 3) gives "2-4", (2,
// 2) gives "3", and a negative first page, meaning none, gives "-".
std::string pageRange(int first, int last) {
  if (first < 0) return "-";
  return first == last ? std::to_string(first + 1)
                       : std::to_string(first + 1) + "-" + std::to_string(last + 1);
}

// Page 1: how to print and cut the sheet and which pages serve which scan screen.
void drawInstructions(cairo_t* cr, const SheetOptions& o, const SheetLayout& layout) {
  std::string markers = pageRange(layout.firstMarkerPage(), layout.lastMarkerPage());
  std::string cards = pageRange(layout.firstPicturePage(), layout.lastPicturePage());
  char size[16];
  std::snprintf(size, sizeof size, "%.0f mm", double(o.markerSizeMm));
  struct Section {
    const char* heading;
    std::vector<std::string> lines;
  };
  // Built anew on each call since the lines contain this sheet's marker size and page ranges. The
  // English and Malay sections carry the same points in the same order.
  const Section sections[] = {
      {"How to use this sheet",
       {"Print it at 100% (actual size). Switch off \"Fit to page\" and \"Shrink to fit\" in "
        "the print dialog.",
        "Check the size: the ruler below measures 100 mm, and the black square of every marker " +
            std::string(size) + ".",
        "Pages " + markers +
            ": coded markers, for \"Scan Markers\" and \"Scan Dual\" (\"Scan "
            "v3\" finds them too).",
        "Pages " + cards + ": picture cards, for \"Scan v3\" and \"Scan Dual\".",
        "Cut along the marks at the corners of every marker and card; keep the white border of a "
        "marker.",
        "Lay the marker or card flat, keep it well lit and hold the camera 20 to 50 cm above it."}},
      {"Cara menggunakan helaian ini",
       {"Cetak pada 100% (saiz sebenar). Matikan \"Fit to page\" dan \"Shrink to fit\" dalam "
        "dialog cetak.",
        "Semak saiznya: pembaris di bawah berukuran 100 mm, dan segi empat hitam setiap penanda " +
            std::string(size) + ".",
        "Halaman " + markers +
            ": penanda berkod, untuk \"Scan Markers\" dan \"Scan Dual\" "
            "(\"Scan v3\" juga mengenalinya).",
        "Halaman " + cards + ": kad gambar, untuk \"Scan v3\" dan \"Scan Dual\".",
        "Gunting mengikut tanda potong di setiap penjuru penanda dan kad; kekalkan sempadan "
        "putih penanda.",
        "Letakkan penanda atau kad rata, pastikan cukup cahaya dan pegang kamera 20 hingga 50 cm "
        "di atasnya."}},
  };
  // The same inset on both sides: a 10 mm margin on a 210 mm page gives x 15 and width 180.
  double x = o.pageMarginMm + 5, width = o.pageWidthMm - 2 * x;
  double y = o.pageMarginMm + 22;
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 8);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, "EngineLab");
  y += 16;
  for (const Section& sec : sections) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 5.5);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, sec.heading);
    y += 9;
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 4.2);
    for (const std::string& line : sec.lines) {
      // An arc is joined by a line to the current point, and the text before left one, so without
      // a new path the bullet would be filled with a stray sliver.
      cairo_new_path(cr);
      cairo_arc(cr, x + 1.2, y - 1.4, 0.8, 0, 2 * M_PI);
      cairo_fill(cr);
      // Text is indented 5 mm past the bullet and loses that much width. An item of one line at y
      // 50 puts the next at 50 + 6 + 2.5 = 58.5.
      y = drawWrapped(cr, line, x + 5, y, width - 5, 6) + 2.5;
    }
    y += 8;
  }
  // The 100 mm ruler, ticked every 10 mm.
  y += 4;
  // The 100 units are true millimetres only through the scale on the context, which makes the
  // ruler a test of the printer's scaling.
  cairo_move_to(cr, x, y);
  cairo_line_to(cr, x + 100, y);
  for (int mm = 0; mm <= 100; mm += 10) {
    cairo_move_to(cr, x + mm, y);
    // Longer ticks stand at 0, 50 and 100.
    cairo_line_to(cr, x + mm, y - (mm % 50 == 0 ? 5 : 3));
  }
  cairo_set_line_width(cr, 0.35);
  cairo_stroke(cr);
  cairo_set_font_size(cr, 3.5);
  cairo_move_to(cr, x + 104, y);
  cairo_show_text(cr, "100 mm");
  // A sample of the cut marks, as they stand around every marker and card.
  y += 18;
  // Uses the function that marks the real items, so the sample follows any change to the marks.
  drawCutMarks(cr, x + 10, y, x + 40, y + 20);
  cairo_move_to(cr, x + 50, y + 8);
  cairo_show_text(cr, "Cut marks: cut along the lines they point out.");
  cairo_move_to(cr, x + 50, y + 14);
  cairo_show_text(cr, "Tanda potong: gunting mengikut garis yang ditunjukkannya.");
}

// Draws one page, counted from 0, on a context already scaled to millimetres. A page that holds no
// items gets just its header.
void drawPage(cairo_t* cr, const std::vector<SheetPart>& parts, const SheetOptions& o,
              const SheetLayout& layout, int page) {
  // A new RGB24 image is black, so the paper has to be painted before anything else.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  // One flag is enough because the layout puts cards on pages apart from markers. It moves the
  // header's baseline up to 8 mm, clear of a first card that starts at 12 mm.
  bool cardPage = false;
  for (const SheetItem& it : layout.items)
    if (it.page == page) cardPage = it.kind == SheetItem::Picture;
  cairo_set_source_rgb(cr, 0.25, 0.25, 0.25);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 3.5);
  char header[160];
  std::snprintf(
      header, sizeof header,
      "EngineLab  -  print at 100%% / cetak pada 100%%  -  markers %.0f mm  -  page %d/%d",
      double(o.markerSizeMm), page + 1, layout.pages);
  cairo_move_to(cr, o.pageMarginMm, cardPage ? kCardHeaderBaselineMm : o.pageMarginMm + 4);
  cairo_show_text(cr, header);
  // The layout leaves page 0 free of items when instructions are on, so nothing is lost by
  // returning here.
  if (o.instructions && page == 0) {
    drawInstructions(cr, o, layout);
    return;
  }
  for (const SheetItem& it : layout.items) {
    if (it.page != page) continue;
    const SheetPart& part = parts[it.part];
    if (it.kind == SheetItem::Marker) {
      drawMarker(cr, part.id, it);
      // Must match the margin in layoutMarkerSheet, which reserved this white border around the
      // square.
      float m = it.width / kMarkerCodeCells * kMarkerMarginCells;
      // The name is cut out with its marker, below the white margin the detector needs.
      drawCutMarks(cr, it.x - m, it.y - m, it.x + it.width + m,
                   it.y + it.height + m + kLabelMm - 1);
      drawLabel(cr, part, it.x + it.width / 2, it.y + it.height + m);
    } else {
      cairo_surface_t* s = pictureSurface(part);
      // The layout leaves out parts without a loadable picture, so this happens only when a file
      // has changed since; its place stays blank.
      if (!s) continue;
      cairo_save(cr);
      cairo_translate(cr, it.x, it.y);
      // Maps picture pixels to millimetres: 800 pixels across a 100 mm card makes each 0.125 mm
      // wide. The restore below must come before the cut marks, which are in page units.
      cairo_scale(cr, it.width / cairo_image_surface_get_width(s),
                  it.height / cairo_image_surface_get_height(s));
      cairo_set_source_surface(cr, s, 0, 0);
      // The filter belongs to the pattern that setting the source has just created, so it can't be
      // set earlier.
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
      cairo_paint(cr);
      cairo_restore(cr);
      cairo_surface_destroy(s);
      drawCutMarks(cr, it.x, it.y, it.x + it.width, it.y + it.height);
      drawSideLabel(cr, part, it);
    }
  }
}

}  // namespace

// Decides the page and position of each marker and card. Markers flow in rows first, then cards
// are stacked in a column, both in the order of the parts. One part can yield a marker, a card,
// both or neither.
SheetLayout layoutMarkerSheet(const std::vector<SheetPart>& parts, const SheetOptions& o) {
  SheetLayout layout;
  float margin = o.markerSizeMm / kMarkerCodeCells * kMarkerMarginCells;
  int first = o.instructions ? 1 : 0;
  Flow flow(o, first);
  flow.gapX = kMarkerGapMm;  // room for the cut marks of both neighbours
  if (o.markers) {
    for (size_t i = 0; i < parts.size(); ++i) {
      // An id without a marker is skipped here, yet its part can still get a card below.
      if (parts[i].id < 0 || parts[i].id >= markerIdCount()) continue;
      float cellW = o.markerSizeMm + 2 * margin;
      SheetItem it{SheetItem::Marker, parts[i].id, 0, 0, 0, o.markerSizeMm, o.markerSizeMm, i};
      // The cell covers the square, its white margin and the label. The position returned is the
      // cell's corner, so the margin is added afterwards to reach the black square.
      flow.place(cellW, cellW + kLabelMm, it.page, it.x, it.y);
      it.x += margin;
      it.y += margin;
      layout.items.push_back(it);
    }
  }
  if (o.pictures) {
    // Cards start on a page of their own so the marker pages stay free of texture. They are
    // stacked, two to a page where two fit, their names turned up the strip beside them.
    int page = o.markers && !layout.items.empty() ? flow.nextPage() : first;
    // With a page height of 297 the bottom is 292. A 135 mm card at 12 ends at 147, the next
    // starts at 155 and ends at 290, and a third would start at 298 and so opens a new page.
    float top = kCardTopMm, bottom = o.pageHeightMm - kCardMarginMm;
    float y = top;
    bool pageUsed = false;
    for (size_t i = 0; i < parts.size(); ++i) {
      float aspect = pictureAspect(parts[i]);
      // Catches parts with neither a picture nor a readable file, which would otherwise take up a
      // card of no height.
      if (aspect <= 0) continue;
      float h = o.pictureWidthMm * aspect;
      // A card taller than the page stays on the page it has to itself, as pageUsed is false until
      // one card is placed.
      if (pageUsed && y + h > bottom + 0.01f) {
        ++page;
        y = top;
      }
      float x =
          std::max(o.pageMarginMm, (o.pageWidthMm - o.pictureWidthMm - kCardLabelStripMm) / 2);
      layout.items.push_back({SheetItem::Picture, parts[i].id, page, x, y, o.pictureWidthMm, h, i});
      y += h + kCardGapMm;
      pageUsed = true;
    }
  }
  // The highest page in use sets the count, so the instruction page is included: markers on page
  // index 1 alone give 2 pages.
  for (const SheetItem& it : layout.items) layout.pages = std::max(layout.pages, it.page + 1);
  if (o.instructions && layout.pages > 0) layout.pages = std::max(layout.pages, 1);
  return layout;
}

// Returns -1 when the sheet has no item of this kind. All items are looked at, so their order
// doesn't matter.
int SheetLayout::firstPage(SheetItem::Kind kind) const {
  int p = -1;
  for (const SheetItem& it : items)
    if (it.kind == kind && (p < 0 || it.page < p)) p = it.page;
  return p;
}

// Page indices are never negative, so -1 survives only when no item matches.
int SheetLayout::lastPage(SheetItem::Kind kind) const {
  int p = -1;
  for (const SheetItem& it : items)
    if (it.kind == kind) p = std::max(p, it.page);
  return p;
}

namespace {
// Page `page` drawn on an RGB image surface of `pixelsPerMm`; the caller destroys it.
cairo_surface_t* drawPageImage(const std::vector<SheetPart>& parts, const SheetOptions& o,
                               const SheetLayout& layout, int page, float pixelsPerMm) {
  // Sizes are rounded to whole pixels: 210 mm at 3.7 pixels per mm makes 777.
  int w = int(std::lround(o.pageWidthMm * pixelsPerMm));
  int h = int(std::lround(o.pageHeightMm * pixelsPerMm));
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_scale(cr, pixelsPerMm, pixelsPerMm);
  drawPage(cr, parts, o, layout, page);
  // Releasing the context leaves the surface and its pixels to the caller.
  cairo_destroy(cr);
  return s;
}
}  // namespace

// Lays out the sheet and writes it in the format the extension names. Returns false with a reason
// in error, which may be null, when nothing can be printed, the extension is unknown or writing
// fails.
bool renderMarkerSheet(const std::vector<SheetPart>& parts, const SheetOptions& o,
                       const std::string& path, std::string* error, float pngPixelsPerMm) {
  auto fail = [&](const std::string& why) {
    if (error) *error = path + ": " + why;
    return false;
  };
  SheetLayout layout = layoutMarkerSheet(parts, o);
  if (layout.pages == 0) return fail("no marker or picture to print");
  std::string ext = std::filesystem::path(path).extension().string();
  // Lower case lets a name ending in ".PDF" or ".Png" pass.
  std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
  if (ext == ".pdf") {
    cairo_surface_t* s = cairo_pdf_surface_create(path.c_str(), o.pageWidthMm * kPointsPerMm,
                                                  o.pageHeightMm * kPointsPerMm);
    if (!o.title.empty())
      cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_TITLE, o.title.c_str());
    cairo_t* cr = cairo_create(s);
    // The page size above is in points, and this scale lets drawPage keep working in millimetres.
    cairo_scale(cr, kPointsPerMm, kPointsPerMm);
    for (int p = 0; p < layout.pages; ++p) {
      drawPage(cr, parts, o, layout, p);
      // Ends the PDF page; without it all pages would be drawn on top of each other.
      cairo_show_page(cr);
    }
    cairo_destroy(cr);
    // Finishing writes out the rest of the file, so the status is read after it, to include late
    // write errors, and before the surface is destroyed.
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
      // The first page keeps the given path and later ones get a number: sheet.png, sheet-2.png,
      // sheet-3.png.
      std::string file = p == 0 ? path : stem.string() + "-" + std::to_string(p + 1) + ".png";
      cairo_status_t st = cairo_surface_write_to_png(s, file.c_str());
      cairo_surface_destroy(s);
      // Stops at the first failure; pages already written stay on disk.
      if (st != CAIRO_STATUS_SUCCESS)
        return fail(std::string("cannot write: ") + cairo_status_to_string(st));
    }
    return true;
  }
  return fail("expected a file name ending in .pdf or .png");
}

// Returns one page, counted from 0, as a single-channel image, drawn by the same code as the PNG
// output. The layout is computed again on each call, picture files included.
Image renderSheetPage(const std::vector<SheetPart>& parts, const SheetOptions& o, int page,
                      float pixelsPerMm) {
  cairo_surface_t* s = drawPageImage(parts, o, layoutMarkerSheet(parts, o), page, pixelsPerMm);
  // Completes pending drawing before the pixels are read directly.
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
      // The weights for red, green and blue add up to 256, so the shift by 8 keeps white at 255;
      // pure red gives 255 * 77 / 256, rounded down to 76.
      dst[x] =
          std::uint8_t((((p >> 16) & 255) * 77 + ((p >> 8) & 255) * 150 + (p & 255) * 29) >> 8);
    }
  }
  cairo_surface_destroy(s);
  return out;
}

}  // namespace el::vision
