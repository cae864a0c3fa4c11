/*
 * Draws a fixed set of engine pictures with cairo and writes them as PNG files, the captioned ones
 * once in English and once in Malay. writeDiagrams walks the table in drawingList, gives each
 * picture a fresh surface and calls its draw function, while diagramFiles reads the same table to
 * report names and sizes. Captions are looked up by their English text, and those not found
 * collect in one shared list that makes the whole run fail at the end. Pictures of the engine go
 * through engineAt and drawEngine, which take the pose from an EngineState and the piston position
 * from the crank angle. Pictures that point at engine parts repeat engineAt's scaling to find
 * them, so the two have to agree.
 */
#include "tools/diagrams/Diagrams.h"

#include <cairo.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

namespace el::tools {

// ---------------------------------------------------------------- labels

std::string DiagramLabels::text(const std::string& english, int language,
                                std::vector<std::string>& missing) const {
  // The lookup runs for English too, so a caption with no Malay entry is noted whichever language
  // is drawn. The caller still gets usable text, the English key itself. A caption asked for
  // several times is noted each time.
  auto it = malay.find(english);
  if (it == malay.end()) {
    missing.push_back(english);
    return english;
  }
  return language == 1 ? it->second : english;
}

// Adds the file's captions to `out` without clearing it first. On failure `error` holds the
// message, and captions read before the faulty one stay in `out`.
bool readDiagramLabels(const std::string& file, DiagramLabels& out, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = file + ": cannot be read";
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  // The last argument turns parse exceptions off: broken JSON gives a discarded value, which is
  // not an object and so ends in the same error as a wrong layout.
  nlohmann::json j = nlohmann::json::parse(ss.str(), nullptr, false);
  if (!j.is_object() || !j.contains("captions") || !j["captions"].is_array()) {
    error = file + ": expected a Captions file with a \"captions\" list";
    return false;
  }
  for (auto& c : j["captions"]) {
    // The object test has to come first because value() throws on other types. A missing key falls
    // back to null, which is not a string, so absent and wrongly typed texts are refused alike.
    if (!c.is_object() || !c.value("english", nlohmann::json()).is_string() ||
        !c.value("malay", nlohmann::json()).is_string()) {
      error = file + ": every caption needs its \"english\" and \"malay\" text";
      return false;
    }
    // A repeated English text overwrites the earlier entry, so the last one in the file wins.
    out.malay[c["english"].get<std::string>()] = c["malay"].get<std::string>();
  }
  return true;
}

namespace {

constexpr double kPi = 3.14159265358979323846;
double rad(double deg) { return deg * kPi / 180; }

// ---------------------------------------------------------------- drawing helpers

struct Rgb {
  double r, g, b;
};
// Channels run from 0 to 1, as cairo expects.
const Rgb kInk{0.12, 0.14, 0.2}, kMetal{0.72, 0.74, 0.78}, kMetalDark{0.5, 0.53, 0.58},
    kHead{0.62, 0.66, 0.72}, kBlock{0.8, 0.82, 0.86}, kFresh{0.55, 0.78, 0.98},
    kSqueezed{0.3, 0.55, 0.9}, kFlame{1.0, 0.55, 0.15}, kSmoke{0.62, 0.6, 0.58},
    kOil{0.78, 0.55, 0.12}, kWater{0.6, 0.85, 0.98}, kRed{0.85, 0.2, 0.15}, kBlue{0.15, 0.4, 0.85},
    kGreen{0.15, 0.6, 0.3}, kLabel{0.1, 0.12, 0.18}, kPaper{1, 1, 1};

void set(cairo_t* cr, Rgb c, double a = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

// Paints the current path and then outlines it, leaving no path behind. The outline comes second
// because half its width lies inside the shape and the fill would otherwise cover that half.
void fillStroke(cairo_t* cr, Rgb fill, Rgb line = kInk, double width = 2.5) {
  set(cr, fill);
  // The preserving call keeps the path for the stroke below; a plain fill would clear it and no
  // outline would appear.
  cairo_fill_preserve(cr);
  set(cr, line);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

void line(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb c = kInk, double w = 2.5) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  set(cr, c);
  cairo_set_line_width(cr, w);
  cairo_stroke(cr);
}

// With the round caps set in writeDiagrams each dash grows by half the line width at both ends: at
// width 2 the pattern looks like 12 on, 5 off rather than 10 and 7.
void dashed(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb c = kInk, double w = 2) {
  const double d[] = {10, 7};
  cairo_set_dash(cr, d, 2, 0);
  line(cr, x0, y0, x1, y1, c, w);
  // The dash pattern belongs to the context, so without this reset every later outline in the
  // picture would be dashed too.
  cairo_set_dash(cr, nullptr, 0, 0);
}

// The tip is at (x, y) and `angle` is the direction it points in, in radians with y downwards. The
// two rear corners lie `size` back from the tip, 0.45 rad (about 26°) to either side of the axis.
void arrowHead(cairo_t* cr, double x, double y, double angle, double size, Rgb c) {
  cairo_move_to(cr, x, y);
  cairo_line_to(cr, x - size * std::cos(angle - 0.45), y - size * std::sin(angle - 0.45));
  cairo_line_to(cr, x - size * std::cos(angle + 0.45), y - size * std::sin(angle + 0.45));
  cairo_close_path(cr);
  set(cr, c);
  cairo_fill(cr);
}

void arrow(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb c = kInk, double w = 4,
           double head = 18) {
  double a = std::atan2(y1 - y0, x1 - x0);
  // The shaft stops short of the tip so its blunt end stays hidden under the head. For a head of
  // 18 it ends 10.8 before the tip, while the head reaches back 18 * cos(0.45), about 16.2.
  line(cr, x0, y0, x1 - std::cos(a) * head * 0.6, y1 - std::sin(a) * head * 0.6, c, w);
  arrowHead(cr, x1, y1, a, head, c);
}

// Only builds the path; the caller fills or strokes it. cairo_arc joins each corner to the
// previous one with a straight line, which makes the sides, so the corners must stay in clockwise
// order and `r` may be at most half the shorter side.
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Without a new sub-path the first arc would be joined by a line to any point left over from
  // earlier drawing.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 1.5 * kPi);
  cairo_close_path(cr);
}

enum class Align { Left, Centre, Right };

// Text with its baseline centred on y; long texts shrink to `maxWidth` when given.
void text(cairo_t* cr, double x, double y, const std::string& s, double size, Align align,
          Rgb c = kLabel, bool bold = true, double maxWidth = 0) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, s.c_str(), &e);
  // Text width grows nearly in step with font size, so one correction is enough: a text 400 wide
  // at size 24 with a limit of 300 is set at 18. It is measured again because the alignment below
  // needs the new width. A limit of zero or less means none.
  if (maxWidth > 0 && e.x_advance > maxWidth) {
    cairo_set_font_size(cr, size * maxWidth / e.x_advance);
    cairo_text_extents(cr, s.c_str(), &e);
  }
  double w = e.x_advance;
  double tx = align == Align::Left ? x : align == Align::Centre ? x - w / 2 : x - w;
  // cairo places text by its baseline, so the baseline is dropped by about a third of the size to
  // bring the letters' middle to y; at size 24 that is 8.4 down.
  cairo_move_to(cr, tx, y + size * 0.35);
  set(cr, c);
  cairo_show_text(cr, s.c_str());
  cairo_new_path(cr);  // no current point: what is drawn next does not start here
}

// A label at (lx, ly) with a leader line to the point (px, py) on the drawing.
void callout(cairo_t* cr, double px, double py, double lx, double ly, const std::string& s,
             double size = 28, double maxWidth = 0) {
  // The side is worked out from the two x values, so the text runs away from the drawing. When
  // they are equal, as for the venturi label, the left-hand case applies and the text ends at lx.
  const bool right = lx > px;
  // The leader stops 8 short of the text so the two do not touch.
  line(cr, px, py, lx + (right ? -8 : 8), ly, kInk, 2);
  cairo_arc(cr, px, py, 5, 0, 2 * kPi);
  set(cr, kInk);
  cairo_fill(cr);
  text(cr, lx, ly, s, size, right ? Align::Left : Align::Right, kLabel, true, maxWidth);
}

// ---------------------------------------------------------------- the engine

enum class Gas { None, Fresh, Squeezed, Burning, Burnt };

// One pose of the engine. The fields are independent: drawEngine works out the piston from `crank`
// but takes valves, gas and arrows as given, so whoever fills this in keeps them consistent. The
// defaults give a piston at TDC, closed valves and an empty cylinder.
struct EngineState {
  double crank = 0;       // degrees, 0 at TDC, clockwise
  double intakeLift = 0;  // 0 closed .. 1 fully open
  double exhaustLift = 0;
  Gas gas = Gas::None;
  bool spark = false;
  int pistonArrow = 0;  // -1 up, +1 down
  bool intakeFlow = false, exhaustFlow = false;
  // Optional parts, left out unless a picture asks for them. The cams reach well above y = 0 and
  // the sump below the crankcase, so they also change how much room the engine needs.
  bool cams = false, sump = false, jacket = false;
};

// Geometry of the drawing, in its own units (x right from the cylinder's axis, y down).
constexpr double kCrankY = 340, kThrow = 45, kRod = 150, kPinToCrown = 30, kPistonH = 70,
                 kBore = 60;
// The values are tied together. At TDC the crown is at 340 - (45 + 150) - 30 = 115, while a fully
// lifted valve's face reaches 100 + 2 + 12 = 114. At BDC the crown is at 205 and the piston ends
// at 275, still inside the walls that stop at 300. A change to one number has to keep these gaps.
constexpr double kDeck = 100, kWallBottom = 300, kValveX = 32, kLift = 12;

// Height of the pin joining piston and rod: the throw's vertical share plus the rod's, the latter
// by Pythagoras from its sideways offset. The rod must be longer than the throw or the root turns
// negative. At 90° this gives about 196.9, not the 190 midway between 145 and 235, because the rod
// leans.
double pinY(double crank) {
  double a = rad(crank);
  return kCrankY -
         (kThrow * std::cos(a) + std::sqrt(kRod * kRod - std::pow(kThrow * std::sin(a), 2)));
}
double crownY(double crank) { return pinY(crank) - kPinToCrown; }
// Zero degrees points up and angles grow clockwise, hence sine for x and minus cosine for y: 90°
// gives (45, 340). drawEngine joins this point to the piston pin, so both must use the same angle.
void crankPin(double crank, double& x, double& y) {
  x = kThrow * std::sin(rad(crank));
  y = kCrankY - kThrow * std::cos(rad(crank));
}

// `lift` from 0 to 1 slides stem and head down by up to 12 units. Closed, the face lies 2 below
// the deck. The stem runs on into the head, which is painted over its end so that no gap shows
// between them.
void drawValve(cairo_t* cr, double x, double lift) {
  double d = lift * kLift;
  // stem, then the head: a flat face on the seat and a tulip towards the stem
  cairo_rectangle(cr, x - 4, -12 + d, 8, kDeck - 6 + 12 - 0.5);
  fillStroke(cr, kMetal, kInk, 1.5);
  cairo_move_to(cr, x - 5, kDeck - 14 + d);
  cairo_curve_to(cr, x - 8, kDeck - 6 + d, x - 18, kDeck - 5 + d, x - 22, kDeck - 2 + d);
  cairo_line_to(cr, x - 22, kDeck + 2 + d);
  cairo_line_to(cr, x + 22, kDeck + 2 + d);
  cairo_line_to(cr, x + 22, kDeck - 2 + d);
  cairo_curve_to(cr, x + 18, kDeck - 5 + d, x + 8, kDeck - 6 + d, x + 5, kDeck - 14 + d);
  cairo_close_path(cr);
  fillStroke(cr, kMetal, kInk, 2);
  // the spring above the head
  cairo_move_to(cr, x - 12, 22);
  for (int i = 0; i < 8; ++i)
    cairo_line_to(cr, x + (i % 2 ? -12 : 12), 22 - (i + 1) * (30.0 + d * 0.4) / 8);
  set(cr, kInk);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_rectangle(cr, x - 14, -12 + d, 28, 5);
  fillStroke(cr, kMetalDark, kInk, 1.5);
}

void drawCam(cairo_t* cr, double x, double lift) {
  // the lobe points down onto the valve while it is open
  double y = -40;
  // Save and restore let the cam be written around its own centre without the shift and turn
  // leaking into what is drawn next.
  cairo_save(cr);
  cairo_translate(cr, x, y);
  // There are just two poses: nose straight down for a lift above 0.05, otherwise turned by 144°
  // so that it points up and away from the valve.
  cairo_rotate(cr, lift > 0.05 ? 0 : kPi * 0.8);
  // an egg: the base circle and the nose joined by their outer tangents
  const double r1 = 16, r2 = 7, d = 22, phi = std::asin((r1 - r2) / d);
  const double a0 = kPi / 2 + kPi / 2 + phi, a1 = kPi / 2 - kPi / 2 - phi + 2 * kPi;
  cairo_new_path(cr);
  cairo_arc(cr, 0, 0, r1, a0, a1);
  cairo_arc(cr, 0, d, r2, a1 - 2 * kPi, a0);
  cairo_close_path(cr);
  fillStroke(cr, kMetalDark, kInk, 2);
  cairo_arc(cr, 0, 0, 5, 0, 2 * kPi);
  set(cr, kInk);
  cairo_fill(cr);
  cairo_restore(cr);
}

// A star with eight points: sixteen corners 22.5° apart, the even ones at `r` and the odd ones at
// 0.4 of it, so r = 16 alternates between 16 and 6.4.
void spark(cairo_t* cr, double x, double y, double r) {
  for (int i = 0; i < 16; ++i) {
    double a = i * kPi / 8, rr = i % 2 ? r * 0.4 : r;
    if (i == 0)
      cairo_move_to(cr, x + rr * std::cos(a), y + rr * std::sin(a));
    else
      cairo_line_to(cr, x + rr * std::cos(a), y + rr * std::sin(a));
  }
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 1, 0.9, 0.1);
  cairo_fill_preserve(cr);
  set(cr, kFlame);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

// Works in the engine's own units, so the caller sets position and scale first, as engineAt does.
// Nothing is clipped: parts are painted from back to front and later ones hide earlier ones, which
// makes the order of the steps part of the result.
void drawEngine(cairo_t* cr, const EngineState& st) {
  // Gas, piston, rod and the movement arrow all hang on this one height, so they stay together at
  // any crank angle.
  const double crown = crownY(st.crank);
  // the block with the cylinder bored into it, the crankcase below
  cairo_rectangle(cr, -110, kDeck, 220, kWallBottom - kDeck);
  fillStroke(cr, kBlock);
  if (st.jacket) {
    for (double side : {-1.0, 1.0}) {
      // Each strip is 20 wide and sits between the bore at 60 and the block's edge at 110.
      cairo_rectangle(cr, side > 0 ? 80 : -100, kDeck + 12, 20, 150);
      fillStroke(cr, kWater, kInk, 1.5);
    }
  }
  cairo_move_to(cr, -110, kWallBottom);
  cairo_line_to(cr, -110, 380);
  cairo_curve_to(cr, -110, 410, -80, 410, -60, 410);
  cairo_line_to(cr, 60, 410);
  cairo_curve_to(cr, 80, 410, 110, 410, 110, 380);
  cairo_line_to(cr, 110, kWallBottom);
  cairo_close_path(cr);
  fillStroke(cr, kBlock);
  // Hollows out the crankcase. It starts 2 above the joint to wipe out the outline between block
  // and crankcase, which would otherwise cross the opening; the cylinder's white area overlaps
  // downwards for the same reason.
  cairo_rectangle(cr, -92, kWallBottom - 2, 184, 100);
  set(cr, kPaper);
  cairo_fill(cr);
  // the cylinder
  cairo_rectangle(cr, -kBore, kDeck, 2 * kBore, kWallBottom - kDeck + 2);
  set(cr, kPaper);
  cairo_fill(cr);
  // Only the two side walls are drawn, which leaves the bore open to the crankcase below.
  line(cr, -kBore, kDeck, -kBore, kWallBottom);
  line(cr, kBore, kDeck, kBore, kWallBottom);
  if (st.sump) {
    cairo_move_to(cr, -100, 410);
    cairo_line_to(cr, -80, 470);
    cairo_line_to(cr, 80, 470);
    cairo_line_to(cr, 100, 410);
    cairo_close_path(cr);
    fillStroke(cr, kBlock);
    cairo_rectangle(cr, -84, 440, 168, 27);
    set(cr, kOil);
    cairo_fill(cr);
  }
  // the gas above the piston
  if (st.gas != Gas::None) {
    Rgb c = st.gas == Gas::Fresh      ? kFresh
            : st.gas == Gas::Squeezed ? kSqueezed
            : st.gas == Gas::Burning  ? kFlame
                                      : kSmoke;
    // One unit narrower on each side so the wall lines stay visible. The height stays positive
    // because the crown is at least 15 below the deck.
    cairo_rectangle(cr, -kBore + 1, kDeck, 2 * kBore - 2, crown - kDeck);
    set(cr, c, 0.75);
    cairo_fill(cr);
  }
  // the crank, the rod and the piston
  double px, py;
  crankPin(st.crank, px, py);
  const double a = rad(st.crank);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, kCrankY, 38, a + kPi / 2,
            a + 3 * kPi / 2);  // the counterweight, opposite the pin
  cairo_close_path(cr);
  fillStroke(cr, kMetalDark);
  line(cr, 0, kCrankY, px, py, kMetalDark, 26);
  line(cr, 0, kCrankY, px, py, kInk, 1);
  cairo_arc(cr, 0, kCrankY, 13, 0, 2 * kPi);
  fillStroke(cr, kMetal);
  const double gy = crown + kPinToCrown;
  // Two strokes make an outlined rod: ink 18 wide with metal 13 wide on top leaves an edge of 2.5
  // on either side.
  line(cr, 0, gy, px, py, kInk, 18);
  line(cr, 0, gy, px, py, kMetal, 13);
  cairo_arc(cr, px, py, 12, 0, 2 * kPi);
  fillStroke(cr, kMetal);
  // Painted over the rod's upper end, so the rod seems to enter the piston from below. The pin is
  // drawn afterwards to stay visible. The sides keep 4 units clear of the bore.
  cairo_rectangle(cr, -kBore + 4, crown, 2 * kBore - 8, kPistonH);
  fillStroke(cr, kMetal);
  for (double y : {8.0, 16.0, 24.0}) line(cr, -kBore + 4, crown + y, kBore - 4, crown + y, kInk, 2);
  cairo_arc(cr, 0, gy, 9, 0, 2 * kPi);
  fillStroke(cr, kMetalDark);
  // the head, its ports and valves, the plug
  cairo_rectangle(cr, -110, 30, 220, kDeck - 30);
  fillStroke(cr, kHead);
  // The same outline is mirrored by `side`: -1 is the intake on the left, +1 the exhaust on the
  // right. At the deck the mouth runs from 12 to 52 off the axis, and a valve head, 10 to 54,
  // covers it with 2 to spare at each end.
  for (double side : {-1.0, 1.0}) {
    cairo_move_to(cr, side * 110, 42);
    cairo_line_to(cr, side * 60, 42);
    cairo_curve_to(cr, side * 50, 42, side * (kValveX + 20), 60, side * (kValveX + 20), kDeck);
    cairo_line_to(cr, side * (kValveX - 20), kDeck);
    cairo_curve_to(cr, side * (kValveX - 18), 70, side * 60, 72, side * 110, 72);
    cairo_close_path(cr);
    Rgb inside = kPaper;
    if (side < 0 && st.intakeFlow) inside = kFresh;
    if (side > 0 && st.exhaustFlow) inside = kSmoke;
    fillStroke(cr, inside);
  }
  // The valves follow the ports because the port's fill would otherwise hide the stem and head.
  drawValve(cr, -kValveX, st.intakeLift);
  drawValve(cr, kValveX, st.exhaustLift);
  if (st.cams) {
    drawCam(cr, -kValveX, st.intakeLift);
    drawCam(cr, kValveX, st.exhaustLift);
  }
  cairo_rectangle(cr, -7, 30, 14, kDeck - 30 + 4);
  fillStroke(cr, kMetalDark, kInk, 1.5);
  cairo_rectangle(cr, -12, 6, 24, 24);
  fillStroke(cr, kPaper, kInk, 1.5);
  cairo_rectangle(cr, -4, -6, 8, 12);
  fillStroke(cr, kMetalDark, kInk, 1.5);
  // The star reaches 26 below the deck, more than the 15 left at TDC, so it suits a pose with the
  // piston further down, such as the power stroke's.
  if (st.spark) spark(cr, 0, kDeck + 10, 16);
  // what moves
  if (st.pistonArrow != 0) {
    // Offsets are measured from the crown, so the arrow rides on the piston. Both directions are
    // 40 long and stay within its height of 70.
    double y0 = st.pistonArrow > 0 ? crown + 18 : crown + 52,
           y1 = st.pistonArrow > 0 ? crown + 58 : crown + 12;
    arrow(cr, 0, y0, 0, y1, kRed, 6, 20);
  }
  if (st.intakeFlow) arrow(cr, -150, 57, -90, 57, kBlue, 5, 18);
  if (st.exhaustFlow) arrow(cr, 90, 57, 150, 57, kSmoke, 5, 18);
}

// ---------------------------------------------------------------- pictures

struct Picture {
  cairo_t* cr;
  int language;
  const DiagramLabels& labels;
  std::vector<std::string>& missing;
  std::string operator()(const std::string& english) const {
    return labels.text(english, language, missing);
  }
};

// Has to be the first step of a picture, since it paints over the entire surface. A new RGB24
// surface starts out black.
void paper(cairo_t* cr, int w, int h) {
  set(cr, kPaper);
  cairo_paint(cr);
  cairo_rectangle(cr, 3, 3, w - 6, h - 6);
  set(cr, {0.85, 0.87, 0.9});
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
}

void engineAt(cairo_t* cr, double cx, double top, double scale, const EngineState& st) {
  cairo_save(cr);
  cairo_translate(cr, cx, top);
  cairo_scale(cr, scale, scale);
  cairo_translate(cr, 0, 60);  // the cams and plug stand above y = 0
  drawEngine(cr, st);
  cairo_restore(cr);
}

// The state of each stroke, half-way through it.
EngineState strokeState(int stroke) {
  EngineState s;
  switch (stroke) {
    case 0:
      s.crank = 90, s.intakeLift = 1, s.gas = Gas::Fresh, s.pistonArrow = 1, s.intakeFlow = true;
      break;
    case 1:
      s.crank = 300, s.gas = Gas::Squeezed, s.pistonArrow = -1;
      break;
    case 2:
      s.crank = 60, s.gas = Gas::Burning, s.pistonArrow = 1, s.spark = true;
      break;
    default:
      s.crank = 270, s.exhaustLift = 1, s.gas = Gas::Burnt, s.pistonArrow = -1,
      s.exhaustFlow = true;
  }
  return s;
}

void fourStrokes(const Picture& p, int w, int h) {
  cairo_t* cr = p.cr;
  paper(cr, w, h);
  // The four caption lists and strokeState share one index, so a change of order has to be made in
  // all of them.
  const char* names[] = {"Intake stroke", "Compression stroke", "Power stroke", "Exhaust stroke"};
  const char* valves[] = {"Intake valve open", "Both valves closed", "Both valves closed",
                          "Exhaust valve open"};
  const char* pistons[] = {"Piston moves down", "Piston moves up", "Piston moves down",
                           "Piston moves up"};
  const char* gases[] = {"Air-fuel mixture in", "Mixture squeezed", "Burning gases push",
                         "Burnt gases out"};
  // At a width of 1600 each panel is 400 wide, with centres at 200, 600, 1000 and 1400.
  const double panel = w / 4.0;
  for (int i = 0; i < 4; ++i) {
    double cx = panel * i + panel / 2;
    roundRect(cr, panel * i + 12, 12, panel - 24, h - 24, 18);
    set(cr, i % 2 ? Rgb{0.96, 0.97, 0.99} : Rgb{0.93, 0.95, 0.98});
    cairo_fill(cr);
    text(cr, cx, 52, std::to_string(i + 1) + ". " + p(names[i]), 30, Align::Centre, kLabel, true,
         panel - 40);
    engineAt(cr, cx, 70, 1.05, strokeState(i));
    text(cr, cx, h - 130, p(valves[i]), 24, Align::Centre, kLabel, false, panel - 40);
    text(cr, cx, h - 92, p(pistons[i]), 24, Align::Centre, kRed, false, panel - 40);
    text(cr, cx, h - 54, p(gases[i]), 24, Align::Centre, kBlue, false, panel - 40);
  }
}

void engineParts(const Picture& p, int w, int h) {
  cairo_t* cr = p.cr;
  paper(cr, w, h);
  EngineState s;
  s.crank = 40;
  s.gas = Gas::Fresh;
  s.cams = true;
  s.sump = true;
  s.jacket = true;
  const double cx = w / 2.0, top = 20, k = 1.35;
  engineAt(cr, cx, top, k, s);
  // Repeats engineAt's mapping so that labels land on the parts; if the 60 or the order of steps
  // changes there, it must change here.
  auto at = [&](double x, double y, double& sx, double& sy) {
    sx = cx + x * k;
    sy = top + (y + 60) * k;
  };
  struct L {
    const char* name;
    double x, y;  // on the drawing
    bool right;
    // Unlike x and y, this is in picture pixels and is not scaled.
    double ly;  // label's y on the picture
  };
  // The 40 here and below is the crank angle set above. Piston, rod and pin labels would point
  // beside their parts if only one of them were changed.
  const double cy = crownY(40);
  double pinX, pinYv;
  crankPin(40, pinX, pinYv);
  const L ls[] = {
      {"Camshaft", -kValveX, -40, false, 55},
      {"Valve spring", -kValveX - 10, 10, false, 120},
      {"Cylinder head", -95, 86, false, 185},
      {"Intake valve", -kValveX - 14, kDeck, false, 250},
      {"Piston rings", -kBore + 6, cy + 16, false, 330},
      {"Piston", -30, cy + 50, false, 400},
      {"Connecting rod", (pinX) / 2 - 2, (cy + kPinToCrown + pinYv) / 2, false, 480},
      {"Crankshaft", -20, kCrankY, false, 560},
      {"Oil sump", -60, 455, false, 650},
      {"Spark plug", 0, 15, true, 55},
      {"Exhaust valve", kValveX + 14, kDeck, true, 150},
      {"Combustion chamber", 30, kDeck + 10, true, 215},
      {"Gudgeon pin", 6, cy + kPinToCrown, true, 290},
      {"Water jacket", 90, 180, true, 360},
      {"Cylinder", kBore, 250, true, 430},
      {"Crankcase", 100, 380, true, 580},
  };
  for (const L& l : ls) {
    double sx, sy;
    at(l.x, l.y, sx, sy);
    // Labels stand in two columns 230 from the axis. With a width of 1400 the right one starts at
    // 930 and the limit of 440 ends it at 1370, inside the frame.
    callout(cr, sx, sy, l.right ? cx + 230 : cx - 230, l.ly, p(l.name), 28, cx - 260);
  }
}

void crankMechanism(const Picture& p, int w, int h) {
  cairo_t* cr = p.cr;
  paper(cr, w, h);
  EngineState s;
  s.crank = 30;  // near TDC, so the BDC line passes under the piston
  // The negative top moves the engine up to use the space its missing cams leave free; with cams
  // on, their tops would be cut off.
  const double cx = w * 0.45, top = -40, k = 1.5;
  engineAt(cr, cx, top, k, s);
  auto X = [&](double x) { return cx + x * k; };
  auto Y = [&](double y) { return top + (y + 60) * k; };
  // the piston's two ends of travel, named on the left
  const double tdc = crownY(0), bdc = crownY(180);
  for (double y : {tdc, bdc}) dashed(cr, X(-kBore - 60), Y(y), X(kBore + 20), Y(y), kBlue, 2.5);
  const double leftEnd = X(-kBore - 70);
  text(cr, leftEnd, Y(tdc), p("Top dead centre (TDC)"), 26, Align::Right, kBlue, true,
       leftEnd - 20);
  text(cr, leftEnd, Y(bdc), p("Bottom dead centre (BDC)"), 26, Align::Right, kBlue, true,
       leftEnd - 20);
  // the stroke between them
  const double sx = X(-kBore - 35);
  // One double-ended arrow made of two short ones pointing outwards and a line between. The line
  // overlaps each shaft by 5, so no break shows.
  arrow(cr, sx, Y(tdc) + 30, sx, Y(tdc), kRed, 3, 14);
  arrow(cr, sx, Y(bdc) - 30, sx, Y(bdc), kRed, 3, 14);
  line(cr, sx, Y(tdc) + 25, sx, Y(bdc) - 25, kRed, 3);
  text(cr, sx - 16, (Y(tdc) + Y(bdc)) / 2, p("Stroke = 2 x crank throw"), 24, Align::Right, kRed,
       true, sx - 36);
  // the throw
  double px, py;
  // Must be the same angle as s.crank, here and for the crown below, or the red throw line would
  // leave the drawn crank.
  crankPin(30, px, py);
  line(cr, X(0), Y(kCrankY), X(px), Y(py), kRed, 4);
  const double cy = crownY(30), gy = cy + kPinToCrown;
  const double rx = X(kBore + 90);
  struct L {
    const char* name;
    double x, y;
    double lx, ly;
  };
  const L ls[] = {
      {"Piston", 45, cy + 10, rx, 240},
      {"Gudgeon pin", 6, gy, rx, 300},
      {"Small end", 3, gy + 14, rx, 360},
      {"Connecting rod", px * 0.6, gy + (py - gy) * 0.6, rx, 430},
      {"Big end", px + 10, py - 6, rx, 500},
      {"Crank pin", px + 2, py + 4, rx, 560},
      {"Main journal", 4, kCrankY + 4, rx, 620},
      {"Crank throw", px * 0.45, kCrankY + (py - kCrankY) * 0.45, X(-kBore - 70), 540},
      {"Counterweight", -22, kCrankY + 24, X(-kBore - 70), 610},
  };
  for (const L& l : ls)
    callout(cr, X(l.x), Y(l.y), l.lx, l.ly, p(l.name), 26, l.lx > cx ? w - l.lx - 20 : l.lx - 20);
}

void valveTiming(const Picture& p, int w, int h) {
  cairo_t* cr = p.cr;
  paper(cr, w, h);
  const double cx = w * 0.36, cy = h * 0.52, ri = 210, re = 260;
  // a crank angle measured clockwise from TDC at the top, on a circle of radius r
  auto pt = [&](double deg, double r, double& x, double& y) {
    // This is the same clockwise-from-the-top convention as crankPin.
    x = cx + r * std::sin(rad(deg));
    y = cy - r * std::cos(rad(deg));
  };
  // `from` and `to` count from TDC while cairo counts from the x axis to the right, hence the 90
  // taken off. The band is 22 wide, centred on `r`.
  auto arcBand = [&](double from, double to, double r, Rgb c) {
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, rad(from - 90), rad(to - 90));
    set(cr, c);
    cairo_set_line_width(cr, 22);
    cairo_stroke(cr);
  };
  cairo_arc(cr, cx, cy, 150, 0, 2 * kPi);
  set(cr, {0.94, 0.95, 0.97});
  cairo_fill_preserve(cr);
  set(cr, kInk);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  dashed(cr, cx, cy - re - 30, cx, cy - 150, kInk, 2);
  dashed(cr, cx, cy + 150, cx, cy + re + 30, kInk, 2);
  text(cr, cx, cy - re - 52, p("TDC"), 30, Align::Centre);
  text(cr, cx, cy + re + 52, p("BDC"), 30, Align::Centre);
  // The exhaust band ends at 370, which is 10° on the following turn, so it runs on through TDC.
  // Both bands last 235° and share the 20° from -10 to 10. These angles appear again in the marker
  // table and in the legend text, and all three have to be changed together.
  arcBand(-10, 225, ri, kBlue);
  arcBand(135, 370, re, kRed);
  // the overlap around TDC: both valves open
  cairo_move_to(cr, cx, cy);
  // Starting from the centre makes the arc a closed wedge. Its radius of 274 covers both bands,
  // whose outer edge is at 271, and its low opacity lets them show through.
  cairo_arc(cr, cx, cy, re + 14, rad(-10 - 90), rad(10 - 90));
  cairo_close_path(cr);
  cairo_set_source_rgba(cr, 1, 0.85, 0.1, 0.45);
  cairo_fill(cr);
  double x, y;
  pt(-38, re + 40, x, y);
  text(cr, x, y, p("Valve overlap"), 26, Align::Right, {0.6, 0.45, 0}, true, x - 20);
  struct M {
    const char* name;
    double deg, r, labelR;
    Rgb c;
  };
  const M ms[] = {
      {"IVO", -10, ri, 172, kBlue},
      {"EVC", 10, re, 300, kRed},
      {"EVO", 135, re, 300, kRed},
      {"IVC", 225, ri, 172, kBlue},
  };
  for (const M& m : ms) {
    pt(m.deg, m.r, x, y);
    cairo_arc(cr, x, y, 9, 0, 2 * kPi);
    set(cr, kPaper);
    cairo_fill_preserve(cr);
    set(cr, kInk);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    double lx, ly;
    // Labels outside their band move another 12° round, so EVC sits at 22° rather than beside the
    // TDC caption. Those inside the band stay at their marker's angle.
    pt(m.deg + (m.labelR > m.r ? 12 : 0), m.labelR, lx, ly);
    text(cr, lx, ly, p(m.name), 26, Align::Centre, m.c);
  }
  pt(80, ri + 26, x, y);
  text(cr, x, y, p("Intake open"), 24, Align::Left, kBlue);
  pt(280, re + 30, x, y);
  text(cr, x, y, p("Exhaust open"), 24, Align::Right, kRed, true, x - 16);
  // the crank turns clockwise
  cairo_new_path(cr);
  // These are cairo's own angles, so on the scale used by pt the arc runs from 30° to 120° after
  // TDC.
  cairo_arc(cr, cx, cy, 95, rad(-60), rad(30));
  set(cr, kInk);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  pt(120, 95, x, y);
  arrowHead(cr, x, y, rad(120 + 90), 18, kInk);
  text(cr, cx, cy + 40, p("Crank rotation"), 22, Align::Centre, kInk, false, 240);
  // the legend
  const double lx = w * 0.66;
  const char* shortNames[] = {"IVO: 10° before TDC", "IVC: 45° after BDC", "EVO: 45° before BDC",
                              "EVC: 10° after TDC"};
  const char* longNames[] = {"Intake valve opens", "Intake valve closes", "Exhaust valve opens",
                             "Exhaust valve closes"};
  // The legend lists both intake events first and then both exhaust events, which the colour
  // choice relies on. The marker table above has a different order.
  for (int i = 0; i < 4; ++i) {
    const double ly = h * 0.2 + i * 105;
    text(cr, lx, ly, p(shortNames[i]), 30, Align::Left, i < 2 ? kBlue : kRed, true, w - lx - 30);
    text(cr, lx, ly + 40, p(longNames[i]), 24, Align::Left, kInk, false, w - lx - 30);
  }
  text(cr, lx, h * 0.2 + 4 * 105 + 10, p("Typical timing; each engine has its own."), 22,
       Align::Left, kInk, false, w - lx - 30);
}

void ignitionAndFuel(const Picture& p, int w, int h) {
  cairo_t* cr = p.cr;
  paper(cr, w, h);
  // the spark plug, standing, cut along its axis
  const double px = w * 0.27, top = 80;
  cairo_rectangle(cr, px - 14, top, 28, 50);
  fillStroke(cr, kMetalDark);
  // One closed outline: down the left side through five ribs 36 apart, across the bottom, then up
  // the right side, which is why the second loop counts backwards.
  cairo_move_to(cr, px - 30, top + 50);
  for (int i = 0; i < 5; ++i) {
    cairo_line_to(cr, px - 38, top + 62 + i * 36);
    cairo_line_to(cr, px - 30, top + 80 + i * 36);
  }
  cairo_line_to(cr, px + 30, top + 80 + 4 * 36);
  for (int i = 4; i >= 0; --i) {
    cairo_line_to(cr, px + 38, top + 62 + i * 36);
    cairo_line_to(cr, px + 30, top + 50 + i * 36);
  }
  cairo_close_path(cr);
  fillStroke(cr, {0.97, 0.96, 0.92});
  cairo_rectangle(cr, px - 55, top + 240, 110, 60);
  fillStroke(cr, kMetal);
  cairo_rectangle(cr, px - 38, top + 300, 76, 110);
  fillStroke(cr, kMetal);
  // Each thread line drops 6 across the width; the last ends at 410, exactly on the lower edge of
  // the threaded part.
  for (int i = 0; i < 9; ++i)
    line(cr, px - 38, top + 308 + i * 12, px + 38, top + 314 + i * 12, kInk, 2);
  // Drawn after the insulator, shell and thread so that it shows through them, as in a cut. It
  // ends at 440 and the ground electrode's arm lies at 470, which leaves the gap for the spark
  // centred on 452.
  line(cr, px, top + 50, px, top + 440, kMetalDark, 8);
  cairo_move_to(cr, px + 30, top + 410);
  cairo_line_to(cr, px + 30, top + 470);
  cairo_line_to(cr, px - 4, top + 470);
  set(cr, kMetalDark);
  cairo_set_line_width(cr, 10);
  cairo_stroke(cr);
  spark(cr, px, top + 452, 12);
  callout(cr, px, top + 20, px + 120, top + 20, p("Terminal"), 26);
  callout(cr, px + 34, top + 150, px + 120, top + 150, p("Insulator"), 26);
  callout(cr, px + 55, top + 270, px + 120, top + 270, p("Shell"), 26);
  callout(cr, px + 38, top + 360, px + 120, top + 360, p("Thread"), 26);
  callout(cr, px - 4, top + 430, px - 90, top + 420, p("Centre electrode"), 26, px - 110);
  callout(cr, px + 30, top + 465, px + 120, top + 470, p("Ground electrode"), 26);
  callout(cr, px, top + 452, px - 90, top + 490, p("Spark gap"), 26, px - 110);
  text(cr, px, 40, p("Spark plug"), 32, Align::Centre);

  // the carburettor: air through a venturi draws fuel from the float chamber
  const double x0 = w * 0.48, x1 = w * 0.96, yc = h * 0.36;
  text(cr, (x0 + x1) / 2, 40, p("Carburettor"), 32, Align::Centre);
  // Draws one wall of the air passage, the upper for -1 and the lower for +1. The half-height
  // falls from 70 to 30 at x0 + 230 and widens again, so the jet and the venturi label use that x.
  auto wall = [&](double sign) {
    cairo_move_to(cr, x0, yc + sign * 70);
    cairo_line_to(cr, x0 + 120, yc + sign * 70);
    cairo_curve_to(cr, x0 + 180, yc + sign * 70, x0 + 190, yc + sign * 30, x0 + 230,
                   yc + sign * 30);
    cairo_curve_to(cr, x0 + 270, yc + sign * 30, x0 + 280, yc + sign * 70, x0 + 340,
                   yc + sign * 70);
    cairo_line_to(cr, x1, yc + sign * 70);
    set(cr, kInk);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
  };
  wall(-1);
  wall(1);
  arrow(cr, x0 - 10, yc, x0 + 100, yc, kBlue, 5, 20);
  text(cr, x0, yc - 100, p("Air in"), 26, Align::Left, kBlue);
  // the float chamber below, the jet rising into the throat
  const double fx = x0 + 60, fy = yc + 150;
  cairo_rectangle(cr, fx, fy, 150, 130);
  fillStroke(cr, kPaper);
  cairo_rectangle(cr, fx + 3, fy + 50, 144, 77);
  set(cr, kOil, 0.7);
  cairo_fill(cr);
  // The float spans 30 to 64 below the chamber's top, across the fuel surface at 50, so it appears
  // to float.
  roundRect(cr, fx + 40, fy + 30, 70, 34, 10);
  fillStroke(cr, kMetal);
  // The pipe leaves the chamber at 100, below the fuel surface, and turns up into the narrowest
  // point of the passage.
  line(cr, fx + 120, fy + 100, x0 + 230, fy + 100, kOil, 8);
  line(cr, x0 + 230, fy + 100, x0 + 230, yc + 4, kOil, 8);
  for (int i = 0; i < 9; ++i) {
    // The remainder spreads the drops over three rows at -8, 0 and +8, well within the throat's
    // half-height of 30.
    cairo_arc(cr, x0 + 240 + i * 14, yc - 8 + (i % 3) * 8, 3.5, 0, 2 * kPi);
    set(cr, kOil);
    cairo_fill(cr);
  }
  // the throttle plate after the venturi, and the mixture leaving
  line(cr, x0 + 400, yc - 50, x0 + 440, yc + 50, kMetalDark, 7);
  cairo_arc(cr, x0 + 420, yc, 6, 0, 2 * kPi);
  set(cr, kInk);
  cairo_fill(cr);
  arrow(cr, x0 + 470, yc, x1 - 4, yc, kGreen, 5, 20);
  callout(cr, x0 + 230, yc - 30, x0 + 230, yc - 160, p("Venturi"), 26);
  callout(cr, x0 + 230, yc + 40, x0 + 300, yc + 110, p("Fuel jet"), 26);
  callout(cr, fx + 75, fy + 46, fx - 20, fy + 180, p("Float"), 26, fx - 40 - x0 + 200);
  callout(cr, fx + 150, fy + 120, fx + 230, fy + 230, p("Float chamber"), 26);
  callout(cr, x0 + 430, yc + 40, x0 + 470, yc + 140, p("Throttle valve"), 26, x1 - x0 - 480);
  text(cr, x1, yc - 100, p("Mixture to engine"), 26, Align::Right, kGreen, true, x1 - x0 - 350);
}

// Takes the box's centre, whereas roundRect wants the top left corner. The caption shrinks to
// leave 8 free on either side.
void box(cairo_t* cr, double x, double y, double w, double h, const std::string& s, Rgb fill) {
  roundRect(cr, x - w / 2, y - h / 2, w, h, 14);
  fillStroke(cr, fill, kInk, 2.5);
  text(cr, x, y, s, 24, Align::Centre, kLabel, true, w - 16);
}

void lubricationAndCooling(const Picture& p, int w, int h) {
  cairo_t* cr = p.cr;
  paper(cr, w, h);
  const Rgb oil{1.0, 0.9, 0.7}, water{0.85, 0.94, 1.0};
  // the oil's way round, top to bottom and back to the sump
  const double lx = w * 0.22, bw = 300, bh = 56;
  text(cr, lx, 44, p("Lubrication"), 34, Align::Centre, kOil);
  const char* steps[] = {"Oil sump", "Strainer", "Oil pump", "Oil filter", "Main oil gallery"};
  for (int i = 0; i < 5; ++i) {
    double y = 110 + i * 105;
    box(cr, lx, y, bw, bh, p(steps[i]), oil);
    // Runs from the previous box's lower edge to this one's upper edge with 2 spare at each end.
    // For the second box, at y = 215, that is from 140 to 185.
    if (i > 0) arrow(cr, lx, y - 105 + bh / 2 + 2, lx, y - bh / 2 - 2, kOil, 5, 18);
  }
  // Below the gallery the path splits into two boxes 250 wide, set 135 to either side, which
  // leaves 20 between them.
  const double gy = 110 + 4 * 105, by = gy + 120;
  box(cr, lx - 135, by, 250, bh, p("Crankshaft bearings"), oil);
  box(cr, lx + 135, by, 250, bh, p("Camshaft and valves"), oil);
  arrow(cr, lx - 40, gy + bh / 2, lx - 120, by - bh / 2 - 2, kOil, 5, 18);
  arrow(cr, lx + 40, gy + bh / 2, lx + 120, by - bh / 2 - 2, kOil, 5, 18);
  const double ry = by + 50, rx = 30;
  // Both branches drop to the same return line, which starts under the right box and passes
  // beneath the left one, so a single line collects both on its way up the left edge to the sump.
  for (double x : {lx - 135, lx + 135}) line(cr, x, by + bh / 2, x, ry, kOil, 5);
  cairo_move_to(cr, lx + 135, ry);
  cairo_line_to(cr, rx, ry);
  cairo_line_to(cr, rx, 110);
  set(cr, kOil);
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
  arrow(cr, rx, 110, lx - bw / 2 - 4, 110, kOil, 5, 18);
  text(cr, lx, ry + 32, p("Oil drains back"), 24, Align::Centre, kOil, true, 2 * lx - 2 * rx);

  // the coolant's loop
  const double cx = w * 0.66, cy = h * 0.5, dx = 190, dy = 190;
  text(cr, cx, 44, p("Cooling"), 34, Align::Centre, kBlue);
  box(cr, cx - dx, cy, 240, 70, p("Water jacket"), water);
  box(cr, cx, cy - dy, 260, 70, p("Thermostat"), water);
  box(cr, cx + dx, cy, 220, 110, p("Radiator"), water);
  box(cr, cx, cy + dy, 260, 70, p("Water pump"), water);
  box(cr, cx + dx + 175, cy, 90, 60, p("Fan"), {0.92, 0.92, 0.92});
  arrow(cr, cx - dx + 20, cy - 40, cx - 120, cy - dy + 10, kRed, 6, 20);
  arrow(cr, cx + 120, cy - dy + 10, cx + dx - 20, cy - 60, kRed, 6, 20);
  arrow(cr, cx + dx - 20, cy + 60, cx + 120, cy + dy - 10, kBlue, 6, 20);
  arrow(cr, cx - 120, cy + dy - 10, cx - dx + 20, cy + 40, kBlue, 6, 20);
  text(cr, cx - dx - 10, cy - dy / 2 - 40, p("Hot coolant"), 22, Align::Right, kRed, false, 250);
  text(cr, cx + dx - 4, cy + dy / 2 + 50, p("Cooled coolant"), 22, Align::Left, kBlue, false,
       w - (cx + dx - 4) - 20);
  text(cr, cx, cy - dy - 60, p("Closed when cold"), 22, Align::Centre, kInk, false, 300);
  // The three small arrows fit in the gap of 20 between fan and radiator and point towards the
  // radiator.
  for (int i = 0; i < 3; ++i)
    arrow(cr, cx + dx + 128, cy - 20 + i * 20, cx + dx + 112, cy - 20 + i * 20, kInk, 2, 10);
}

// ---------------------------------------------------------------- quiz pictures (no words)

void quizStroke(cairo_t* cr, int w, int h, int stroke) {
  paper(cr, w, h);
  engineAt(cr, w / 2.0, 20, 1.25, strokeState(stroke));
}

void quizStrokeLength(cairo_t* cr, int w, int h) {
  paper(cr, w, h);
  EngineState s;
  // Places the piston between its two ends, with the crown at about 187.7, so neither dashed line
  // coincides with it.
  s.crank = 120;
  const double cx = w / 2.0, top = -20, k = 1.3;
  engineAt(cr, cx, top, k, s);
  auto X = [&](double x) { return cx + x * k; };
  auto Y = [&](double y) { return top + (y + 60) * k; };
  const double tdc = crownY(0), bdc = crownY(180);
  for (double y : {tdc, bdc}) dashed(cr, X(-kBore - 60), Y(y), X(kBore + 60), Y(y), kBlue, 2.5);
  const double sx = X(kBore + 40);
  arrow(cr, sx, Y(tdc) + 30, sx, Y(tdc), kRed, 3, 14);
  arrow(cr, sx, Y(bdc) - 30, sx, Y(bdc), kRed, 3, 14);
  line(cr, sx, Y(tdc) + 25, sx, Y(bdc) - 25, kRed, 3);
  // Written directly rather than through a Picture, so it needs no caption entry and the image
  // serves both languages.
  text(cr, sx + 20, (Y(tdc) + Y(bdc)) / 2, "?", 56, Align::Left, kRed);
}

using Draw = std::function<void(cairo_t*, int lang, const DiagramLabels&, std::vector<std::string>&,
                                int w, int h)>;

struct Drawing {
  std::string stem;
  int width, height;
  // Decides the file names as well: with it set, `_en` and `_ms` are added to the stem.
  bool labelled;  // drawn once per language
  Draw draw;
};

// Wraps a captioned picture function in the common Draw signature. The Picture is built anew for
// each call, so the references it carries last just as long as the drawing.
Draw labelled(void (*fn)(const Picture&, int, int)) {
  return [fn](cairo_t* cr, int lang, const DiagramLabels& labels, std::vector<std::string>& missing,
              int w, int h) {
    fn(Picture{cr, lang, labels, missing}, w, h);
  };
}

const std::vector<Drawing>& drawingList() {
  // Built on first use and then kept. A new entry here is both drawn and reported; an entry with
  // captions also needs them in the labels file, or writeDiagrams returns false.
  static const std::vector<Drawing> s = {
      {"four_strokes", 1600, 760, true, labelled(fourStrokes)},
      {"engine_parts", 1400, 800, true, labelled(engineParts)},
      {"valve_timing", 1400, 800, true, labelled(valveTiming)},
      {"crank_mechanism", 1400, 800, true, labelled(crankMechanism)},
      {"ignition_fuel", 1400, 800, true, labelled(ignitionAndFuel)},
      {"lubrication_cooling", 1400, 800, true, labelled(lubricationAndCooling)},
      {"quiz_stroke_intake", 700, 700, false,
       [](cairo_t* cr, int, auto&, auto&, int w, int h) { quizStroke(cr, w, h, 0); }},
      {"quiz_stroke_power", 700, 700, false,
       [](cairo_t* cr, int, auto&, auto&, int w, int h) { quizStroke(cr, w, h, 2); }},
      {"quiz_stroke_exhaust", 700, 700, false,
       [](cairo_t* cr, int, auto&, auto&, int w, int h) { quizStroke(cr, w, h, 3); }},
      {"quiz_stroke_length", 700, 700, false,
       [](cairo_t* cr, int, auto&, auto&, int w, int h) { quizStrokeLength(cr, w, h); }},
  };
  return s;
}

}  // namespace

// Lists what writeDiagrams produces without drawing anything: six captioned pictures in two
// languages and four plain ones make 16 entries. The suffixes are spelled out in both functions
// and have to match.
std::vector<DiagramFile> diagramFiles() {
  std::vector<DiagramFile> out;
  for (const Drawing& s : drawingList()) {
    if (s.labelled) {
      out.push_back({s.stem + "_en.png", s.width, s.height});
      out.push_back({s.stem + "_ms.png", s.width, s.height});
    } else {
      out.push_back({s.stem + ".png", s.width, s.height});
    }
  }
  return out;
}

// Carries on after a failure so that one run reports everything it can; the result is true only if
// every file was written and every caption found.
bool writeDiagrams(const std::string& dir, const DiagramLabels& labels, std::ostream& err) {
  std::error_code ec;
  // A folder that cannot be made does not throw here; it shows up below as files that cannot be
  // written.
  std::filesystem::create_directories(dir, ec);
  bool ok = true;
  std::vector<std::string> missing;
  for (const Drawing& s : drawingList()) {
    const int languages = s.labelled ? 2 : 1;
    // 0 is English and 1 is Malay, as DiagramLabels::text expects. A picture without captions is
    // drawn once, with 0.
    for (int lang = 0; lang < languages; ++lang) {
      const std::string name =
          s.labelled ? s.stem + (lang ? "_ms.png" : "_en.png") : s.stem + ".png";
      cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, s.width, s.height);
      cairo_t* cr = cairo_create(surface);
      // Each new context starts with cairo's default joins and caps, so these are set again for
      // every picture.
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      s.draw(cr, lang, labels, missing, s.width, s.height);
      cairo_destroy(cr);
      const std::string file = dir + "/" + name;
      // cairo hands back a surface in an error state rather than null when it cannot make one, so
      // that failure is reported here too.
      if (cairo_surface_write_to_png(surface, file.c_str()) != CAIRO_STATUS_SUCCESS) {
        err << file << ": cannot be written\n";
        ok = false;
      }
      // Reached after a failed write as well, so each surface is released before the next is made.
      cairo_surface_destroy(surface);
    }
  }
  // The pictures have already been written with English text in place of these captions. Each
  // request counts, so a missing "Terminal" is listed twice, once per language, and "Oil sump",
  // used in two pictures, four times.
  for (const std::string& m : missing) {
    err << "diagram label \"" << m << "\" is not in the labels file\n";
    ok = false;
  }
  return ok;
}

}  // namespace el::tools
