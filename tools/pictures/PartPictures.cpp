/*
 * Draws the part cards with cairo and hands them out as images, PNG files or sheet entries. A card
 * is built from back to front: a random background, a plain panel, the part's line drawing, then
 * the title band, all in 800 x 600 units that are scaled to the size asked for. The part's id ties
 * things together, as it picks the drawing and, when the seed is 0, the random sequence and the
 * hue. One Rng is passed through all background steps, so adding or removing a single draw changes
 * everything painted after it.
 */
#include "tools/pictures/PartPictures.h"

#include <cairo.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>

namespace el::tools {

namespace {

// A small generator of our own: std's distributions may differ between library versions, and
// the cards must not.
struct Rng {
  // Must not become 0: the shifts and xors in next() would then return 0 for ever.
  std::uint64_t s;
  // The multiplication spreads small neighbouring seeds over all 64 bits, and the added constant
  // gives seed 0 a state other than zero.
  explicit Rng(std::uint64_t seed) : s(seed * 0x9e3779b97f4a7c15ULL + 0x632be59bd9b4e019ULL) {}
  std::uint32_t next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return std::uint32_t(s >> 11);
  }
  // The divisor is 2 to the power 32, one more than the largest next(), so the fraction stays
  // below 1.
  double uniform(double a, double b) { return a + (b - a) * (next() / 4294967296.0); }
  // The upper end is excluded, so range(0, 2) gives 0 or 1. b must be greater than a, since equal
  // bounds would divide by zero.
  int range(int a, int b) { return a + int(next() % std::uint32_t(b - a)); }
};

// Sets the source colour from hue, saturation and value, with the hue as a fraction of the circle.
// Whole turns drop out, so callers may add 0.5 for the opposite hue without wrapping it. The
// integer part of six times the hue picks a column of the three tables: hue 0.5 gives i = 3 and f
// = 0, so red is p while green and blue are v, a cyan.
void hsv(cairo_t* cr, double h, double s, double v) {
  h = std::fmod(h, 1.0) * 6;
  int i = int(h);
  double f = h - i, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  double r[] = {v, q, p, p, t, v}, g[] = {t, v, v, q, p, p}, b[] = {p, p, t, v, v, q};
  cairo_set_source_rgb(cr, r[i % 6], g[i % 6], b[i % 6]);
}

// A colour near the card's hue with a value far from the last one, so neighbouring shapes
// differ in grey as well as in colour (the recogniser sees grey).
void shapeColour(cairo_t* cr, Rng& r, double hue) {
  // Half the shapes are dark and half light, with nothing between 0.35 and 0.7. The choice is made
  // afresh on each call and does not look at the previous shape.
  double v = r.range(0, 2) ? r.uniform(0.08, 0.35) : r.uniform(0.7, 1.0);
  // One shape in four takes the opposite hue, half a turn away.
  hsv(cr, hue + r.uniform(-0.12, 0.12) + (r.range(0, 4) == 0 ? 0.5 : 0), r.uniform(0.3, 0.95), v);
}

void polygon(cairo_t* cr, Rng& r, double cx, double cy, double radius, int n) {
  double a0 = r.uniform(0, 2 * M_PI);
  for (int i = 0; i < n; ++i) {
    double a = a0 + 2 * M_PI * i / n + r.uniform(-0.3, 0.3);
    double rr = radius * r.uniform(0.6, 1.0);
    if (i == 0)
      cairo_move_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    else
      cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
  }
  cairo_close_path(cr);
}

void star(cairo_t* cr, double cx, double cy, double radius, int points, double a0) {
  for (int i = 0; i < 2 * points; ++i) {
    // Even steps are the tips and odd steps the notches at 0.45 of the radius, so 5 points make 10
    // corners, 36 degrees apart.
    double a = a0 + M_PI * i / points, rr = i % 2 ? radius * 0.45 : radius;
    if (i == 0)
      cairo_move_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    else
      cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
  }
  cairo_close_path(cr);
}

// Covers the whole card, including the middle that drawCard later hides under the panel and title.
// Each shape sets its colour, builds one path and fills it, and the fill empties the path for the
// next shape.
void background(cairo_t* cr, Rng& r, double w, double h, double hue) {
  hsv(cr, hue, 0.35, 0.55);
  cairo_paint(cr);
  // Large shapes first (they survive blur and distance), then medium, then small detail.
  struct Layer {
    int count;
    double rmin, rmax;
  };
  const Layer layers[] = {{16, 70, 170}, {70, 18, 55}, {170, 5, 14}};
  for (const Layer& l : layers)
    for (int i = 0; i < l.count; ++i) {
      double cx = r.uniform(0, w), cy = r.uniform(0, h), rad = r.uniform(l.rmin, l.rmax);
      shapeColour(cr, r, hue);
      // The values run from 0 to 4 and both 3 and 4 fall to the default, so two shapes in five are
      // polygons.
      switch (r.range(0, 5)) {
        case 0:
          cairo_arc(cr, cx, cy, rad * 0.7, 0, 2 * M_PI);
          break;
        case 1:
          star(cr, cx, cy, rad, r.range(4, 7), r.uniform(0, M_PI));
          break;
        case 2:
          cairo_save(cr);
          cairo_translate(cr, cx, cy);
          cairo_rotate(cr, r.uniform(0, M_PI));
          cairo_rectangle(cr, -rad, -rad * 0.5, 2 * rad, rad);
          // Only the rotation is undone. Cairo keeps the path outside the saved state, so the
          // tilted rectangle is still there to be filled.
          cairo_restore(cr);
          break;
        default:
          polygon(cr, r, cx, cy, rad, r.range(3, 7));
      }
      cairo_fill(cr);
    }
  for (int i = 0; i < 26; ++i) {  // zig-zag strokes add corners everywhere
    shapeColour(cr, r, hue);
    cairo_set_line_width(cr, r.uniform(3, 9));
    double x = r.uniform(0, w), y = r.uniform(0, h);
    cairo_move_to(cr, x, y);
    for (int k = 0; k < 5; ++k) {
      x += r.uniform(-70, 70);
      y += r.uniform(-70, 70);
      cairo_line_to(cr, x, y);
    }
    cairo_stroke(cr);
  }
  // A border of random light and dark blocks: corners all round the edge of the card.
  double b = 26;
  // 800 / 26 is not whole: the 31st block starts at 780 and is cut off by the card's edge. This
  // loop also covers the corners, so the one for the sides starts one block down and stops before
  // the bottom row.
  for (double x = 0; x < w; x += b)
    for (int side = 0; side < 2; ++side) {
      hsv(cr, hue, 0.5, r.range(0, 2) ? 0.1 : 0.95);
      cairo_rectangle(cr, x, side ? h - b : 0, b, b);
      cairo_fill(cr);
    }
  for (double y = b; y < h - b; y += b)
    for (int side = 0; side < 2; ++side) {
      hsv(cr, hue, 0.5, r.range(0, 2) ? 0.1 : 0.95);
      cairo_rectangle(cr, side ? w - b : 0, y, b, b);
      cairo_fill(cr);
    }
}

// ---- Line drawings of the parts, in a unit box (x right, y down) ----

using Draw = std::function<void(cairo_t*)>;

void box(cairo_t* cr, double x, double y, double w, double h) { cairo_rectangle(cr, x, y, w, h); }
void circle(cairo_t* cr, double x, double y, double r) {
  // Without a new sub-path cairo would join the arc to the current point with a straight line.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
}
void seg(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
}
// The outline shared by the intake and exhaust drawings, which add only their arrow: on the left
// pointing towards the stem, or on the right pointing away from it.
void valve(cairo_t* cr) {
  seg(cr, 0.5, 0.08, 0.5, 0.7);
  cairo_move_to(cr, 0.46, 0.7);
  cairo_curve_to(cr, 0.44, 0.8, 0.3, 0.82, 0.22, 0.86);
  cairo_line_to(cr, 0.78, 0.86);
  cairo_curve_to(cr, 0.7, 0.82, 0.56, 0.8, 0.54, 0.7);
  box(cr, 0.44, 0.1, 0.12, 0.06);
}

// Holds one function per part, in the order of engineParts(): the part with id n uses entry n - 1.
// The functions only add to the path, without stroking or setting a colour or width, because
// drawCard strokes once after it has removed the unit box's scale. The list is built on the first
// call and kept.
const std::vector<Draw>& drawings() {
  static const std::vector<Draw> d = {
      [](cairo_t* cr) {  // piston
        box(cr, 0.25, 0.15, 0.5, 0.6);
        for (double y : {0.22, 0.28, 0.34}) seg(cr, 0.25, y, 0.75, y);
        circle(cr, 0.5, 0.55, 0.07);
        seg(cr, 0.3, 0.75, 0.3, 0.85);
        seg(cr, 0.7, 0.75, 0.7, 0.85);
      },
      [](cairo_t* cr) {  // piston rings
        for (int i = 0; i < 3; ++i) {
          cairo_new_sub_path(cr);
          // The arc stops 0.2 radians short of the full circle on both sides of the right-hand
          // end, which leaves the ring's gap.
          cairo_arc(cr, 0.5, 0.3 + i * 0.2, 0.3, 0.2, 2 * M_PI - 0.2);
        }
        // x = 0.2 is the left edge of all three arcs, 0.5 - 0.3, so the line runs along their
        // sides.
        seg(cr, 0.2, 0.3, 0.2, 0.7);
      },
      [](cairo_t* cr) {  // connecting rod
        circle(cr, 0.5, 0.18, 0.09);
        circle(cr, 0.5, 0.75, 0.16);
        circle(cr, 0.5, 0.75, 0.09);
        seg(cr, 0.44, 0.26, 0.4, 0.6);
        seg(cr, 0.56, 0.26, 0.6, 0.6);
      },
      [](cairo_t* cr) {  // crankshaft
        seg(cr, 0.05, 0.5, 0.2, 0.5);
        // Each throw is 0.3 wide, two webs joined by a pin: the first spans 0.2 to 0.5, where the
        // second begins, and that one ends at 0.8, where the shaft goes on.
        for (double x : {0.2, 0.5}) {
          box(cr, x, 0.3, 0.08, 0.4);
          box(cr, x + 0.22, 0.3, 0.08, 0.4);
          box(cr, x + 0.08, 0.25, 0.14, 0.1);
        }
        seg(cr, 0.8, 0.5, 0.95, 0.5);
        circle(cr, 0.12, 0.5, 0.05);
      },
      [](cairo_t* cr) {  // camshaft
        seg(cr, 0.05, 0.5, 0.95, 0.5);
        for (int i = 0; i < 4; ++i) {
          double x = 0.18 + i * 0.21;
          cairo_new_sub_path(cr);
          cairo_arc(cr, x, 0.5, 0.07, M_PI * 0.5, M_PI * 1.5);
          // Odd lobes reach up to 0.3 and even ones down to 0.7, so neighbours point to opposite
          // sides of the shaft at 0.5.
          cairo_line_to(cr, x + 0.02, i % 2 ? 0.3 : 0.43);
          cairo_line_to(cr, x + 0.02, i % 2 ? 0.57 : 0.7);
          cairo_close_path(cr);
        }
      },
      [](cairo_t* cr) {  // cylinder head
        box(cr, 0.1, 0.35, 0.8, 0.3);
        for (double x : {0.3, 0.5, 0.7}) circle(cr, x, 0.5, 0.07);
        for (double x : {0.2, 0.4, 0.6, 0.8}) seg(cr, x, 0.2, x, 0.35);
        seg(cr, 0.1, 0.2, 0.9, 0.2);
      },
      [](cairo_t* cr) {  // cylinder block
        box(cr, 0.1, 0.2, 0.8, 0.65);
        for (double x : {0.27, 0.5, 0.73}) circle(cr, x, 0.42, 0.09);
        for (double x : {0.15, 0.85}) seg(cr, x, 0.65, x, 0.8);
        seg(cr, 0.1, 0.65, 0.9, 0.65);
      },
      [](cairo_t* cr) {  // intake valve
        valve(cr);
        seg(cr, 0.2, 0.3, 0.38, 0.3);
        seg(cr, 0.32, 0.25, 0.38, 0.3);
        seg(cr, 0.32, 0.35, 0.38, 0.3);
      },
      [](cairo_t* cr) {  // exhaust valve
        valve(cr);
        seg(cr, 0.62, 0.3, 0.8, 0.3);
        seg(cr, 0.74, 0.25, 0.8, 0.3);
        seg(cr, 0.74, 0.35, 0.8, 0.3);
      },
      [](cairo_t* cr) {  // spark plug
        box(cr, 0.42, 0.05, 0.16, 0.25);
        cairo_move_to(cr, 0.35, 0.3);
        cairo_line_to(cr, 0.65, 0.3);
        cairo_line_to(cr, 0.7, 0.42);
        cairo_line_to(cr, 0.3, 0.42);
        cairo_close_path(cr);
        box(cr, 0.4, 0.42, 0.2, 0.3);
        for (double y : {0.48, 0.54, 0.6, 0.66}) seg(cr, 0.4, y, 0.6, y);
        seg(cr, 0.5, 0.72, 0.5, 0.82);
        seg(cr, 0.42, 0.88, 0.58, 0.88);
        seg(cr, 0.58, 0.88, 0.58, 0.78);
      },
      [](cairo_t* cr) {  // flywheel
        circle(cr, 0.5, 0.5, 0.38);
        circle(cr, 0.5, 0.5, 0.3);
        circle(cr, 0.5, 0.5, 0.07);
        for (int i = 0; i < 6; ++i) {
          double a = i * M_PI / 3;
          // The spokes run from 0.1 to 0.28, just clear of the hub at 0.07 and the inner ring at
          // 0.3.
          seg(cr, 0.5 + 0.1 * std::cos(a), 0.5 + 0.1 * std::sin(a), 0.5 + 0.28 * std::cos(a),
              0.5 + 0.28 * std::sin(a));
        }
      },
      [](cairo_t* cr) {  // timing belt
        circle(cr, 0.25, 0.7, 0.14);
        circle(cr, 0.75, 0.28, 0.14);
        seg(cr, 0.2, 0.57, 0.66, 0.17);
        seg(cr, 0.32, 0.83, 0.86, 0.38);
        for (int i = 0; i < 8; ++i)
          circle(cr, 0.75 + 0.1 * std::cos(i * M_PI / 4), 0.28 + 0.1 * std::sin(i * M_PI / 4),
                 0.015);
      },
      [](cairo_t* cr) {  // oil sump
        cairo_move_to(cr, 0.08, 0.3);
        cairo_line_to(cr, 0.92, 0.3);
        cairo_line_to(cr, 0.8, 0.75);
        cairo_line_to(cr, 0.2, 0.75);
        cairo_close_path(cr);
        seg(cr, 0.08, 0.36, 0.92, 0.36);
        box(cr, 0.46, 0.75, 0.08, 0.07);
        cairo_move_to(cr, 0.3, 0.6);
        cairo_curve_to(cr, 0.4, 0.55, 0.6, 0.65, 0.7, 0.6);
      },
      [](cairo_t* cr) {  // carburettor
        box(cr, 0.2, 0.3, 0.6, 0.35);
        circle(cr, 0.5, 0.47, 0.11);
        seg(cr, 0.5, 0.36, 0.5, 0.58);
        box(cr, 0.35, 0.65, 0.3, 0.15);
        seg(cr, 0.8, 0.4, 0.92, 0.4);
        seg(cr, 0.2, 0.4, 0.08, 0.4);
        box(cr, 0.4, 0.15, 0.2, 0.15);
      },
  };
  return d;
}

}  // namespace

// The ids must stay one-based and without gaps, because drawCard uses id - 1 as the index into
// drawings(). A new part needs its drawing at the same place in that list: with 14 drawings, a
// part 15 would wrap round to the piston. The table is static, so references to its entries stay
// valid.
const std::vector<EnginePart>& engineParts() {
  static const std::vector<EnginePart> parts = {
      {1, "Piston", "Omboh", "01-piston.png"},
      {2, "Piston rings", "Gelang omboh", "02-piston-rings.png"},
      {3, "Connecting rod", "Rod penyambung", "03-connecting-rod.png"},
      {4, "Crankshaft", "Aci engkol", "04-crankshaft.png"},
      {5, "Camshaft", "Aci sesondol", "05-camshaft.png"},
      {6, "Cylinder head", "Kepala silinder", "06-cylinder-head.png"},
      {7, "Cylinder block", "Blok silinder", "07-cylinder-block.png"},
      {8, "Intake valve", "Injap masukan", "08-intake-valve.png"},
      {9, "Exhaust valve", "Injap ekzos", "09-exhaust-valve.png"},
      {10, "Spark plug", "Palam pencucuh", "10-spark-plug.png"},
      {11, "Flywheel", "Roda tenaga", "11-flywheel.png"},
      {12, "Timing belt", "Tali sawat pemasaan", "12-timing-belt.png"},
      {13, "Oil sump", "Takung minyak", "13-oil-sump.png"},
      {14, "Carburettor", "Karburetor", "14-carburettor.png"},
  };
  return parts;
}

namespace {
// Renders one card; both public drawing functions end here and differ only in the title and seed
// they pass. The cairo surface lives only inside this call, and its pixels are copied into the
// returned image.
vision::Image drawCard(const EnginePart& part, const char* title, unsigned seed, int width,
                       int height) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(s);
  double w = width, h = height;
  // From here on all coordinates are in 800 x 600 units, so a card of another size has the same
  // layout, stretched if its proportions differ.
  cairo_scale(cr, w / kCardWidth, h / kCardHeight);
  w = kCardWidth;
  h = kCardHeight;
  Rng r(seed ? seed : std::uint64_t(part.id) * 7919);
  // For a part's own card the hue steps by the golden ratio, which keeps neighbouring parts apart:
  // ids 1, 2 and 3 give about 0.62, 0.24 and 0.85.
  double hue = seed ? r.uniform(0, 1) : std::fmod(part.id * 0.618034, 1.0);
  background(cr, r, w, h, hue);

  // The panel with the drawing and the title band above it.
  double pw = w * 0.5, ph = h * 0.5, px = (w - pw) / 2, py = h * 0.3;
  cairo_set_source_rgb(cr, 0.97, 0.97, 0.95);
  cairo_rectangle(cr, px, py, pw, ph);
  // The path is kept, so the same rectangle can be stroked as the panel's frame.
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.15);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  cairo_save(cr);
  cairo_translate(cr, px + pw * 0.1, py + ph * 0.06);
  // Maps the unit box to 320 x 264 units inside the panel, leaving a margin on every side.
  cairo_scale(cr, pw * 0.8, ph * 0.88);
  const auto& d = drawings();
  d[size_t(part.id - 1) % d.size()](cr);
  // The scale must be gone before the stroke. Under it the pen would be 6 unit boxes wide and
  // uneven, while the path already has its final place and is not moved by the restore.
  cairo_restore(cr);
  cairo_set_line_width(cr, 6);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  hsv(cr, hue + 0.5, 0.8, 0.3);
  cairo_stroke(cr);

  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 40);
  cairo_text_extents_t e;
  cairo_text_extents(cr, title, &e);
  if (e.width > w - 80) {  // a long title is set smaller rather than cut off at the edges
    // A title 900 wide gets size 40 * 720 / 900 = 32. It is measured again because the band and
    // the text position depend on the new extents.
    cairo_set_font_size(cr, 40 * (w - 80) / e.width);
    cairo_text_extents(cr, title, &e);
  }
  double bw = e.width + 40, bx = (w - bw) / 2, by = h * 0.12;
  cairo_set_source_rgb(cr, 0.08, 0.08, 0.1);
  cairo_rectangle(cr, bx, by, bw, 62);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  // The bearings lead from the text origin to the inked box, so subtracting them centres the
  // visible letters, not the baseline, in the 62-high band.
  cairo_move_to(cr, bx + 20 - e.x_bearing, by + 31 - e.y_bearing - e.height / 2);
  cairo_show_text(cr, title);
  cairo_destroy(cr);
  // Cairo may still hold pending drawing; the pixels must be complete before they are read
  // directly.
  cairo_surface_flush(s);

  vision::Image out(width, height, 3);
  const unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < height; ++y) {
    // Rows are stepped by the stride, which may be larger than width * 4. Each pixel is a 32-bit
    // word with blue in its lowest byte, so taking the bytes from the bottom up gives BGR on
    // machines of either byte order.
    auto* row = reinterpret_cast<const std::uint32_t*>(data + size_t(y) * stride);
    std::uint8_t* dst = out.row(y);
    for (int x = 0; x < width; ++x) {
      dst[3 * x] = std::uint8_t(row[x] & 255);
      dst[3 * x + 1] = std::uint8_t((row[x] >> 8) & 255);
      dst[3 * x + 2] = std::uint8_t((row[x] >> 16) & 255);
    }
  }
  cairo_surface_destroy(s);
  return out;
}
}  // namespace

vision::Image drawPartCard(const EnginePart& part, unsigned seed, int width, int height) {
  return drawCard(part, part.english, seed, width, height);
}

// Seed 0 keeps the part's own background and hue, so only the title band changes, its width
// following the title.
vision::Image drawTitledPartCard(const EnginePart& part, const std::string& title, int width,
                                 int height) {
  return drawCard(part, title.c_str(), 0, width, height);
}

// Prints each finished path to out and stops at the first failure, so cards written before it stay
// in the folder.
bool writePartPictures(const std::string& dir, std::ostream& out, std::ostream& err) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    err << dir << ": cannot create the folder: " << ec.message() << "\n";
    return false;
  }
  for (const EnginePart& p : engineParts()) {
    std::string file = (std::filesystem::path(dir) / p.file).string();
    // Write to a temporary name first: builds running side by side never see half a file.
    std::string tmp = file + "." + std::to_string(::getpid()) + ".tmp.png";
    vision::Image card = drawPartCard(p);
    if (!vision::saveImage(tmp.c_str(), card.view())) {
      err << tmp << ": cannot write the picture\n";
      return false;
    }
    // The temporary file is in the same folder, so this is a rename within one file system that
    // replaces an older card in one step.
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
      err << file << ": cannot write the picture: " << ec.message() << "\n";
      return false;
    }
    out << file << "\n";
  }
  return true;
}

// Draws every card at full size on each call and keeps them all in the result: 800 * 600 * 3 bytes
// is 1.44 MB a card, about 20 MB for the 14 parts. Callers that need the list repeatedly should
// hold on to it.
std::vector<vision::SheetPart> enginePartSheetParts() {
  std::vector<vision::SheetPart> parts;
  for (const EnginePart& p : engineParts()) {
    vision::SheetPart sp;
    sp.id = p.id;
    sp.english = p.english;
    sp.malay = p.malay;
    sp.picture = drawPartCard(p);
    parts.push_back(std::move(sp));
  }
  return parts;
}

}  // namespace el::tools
