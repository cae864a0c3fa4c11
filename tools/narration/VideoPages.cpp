/*
 * Builds an HTML page around an animated SVG engine purely by joining strings. renderVideoPage
 * turns the file stem into a list of drawing groups through highlightedParts, hands that list to
 * engineDrawing, and then adds a section of text and audio for each language. Motion is written as
 * functions of the crank angle from 0 to 720 degrees, which values samples into keyframe lists.
 * Since the animations share one duration and one angle scale, piston, rod, valves and cams stay
 * in step without a script. Text from the page data passes through escape before it enters the
 * markup.
 */
#include "tools/narration/VideoPages.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <numbers>
#include <sstream>

namespace el::tools::narration {

namespace {

// The engine drawing, in SVG units: crank centre, crank throw, rod length.
constexpr double kCrankX = 200, kCrankY = 470, kThrow = 45, kRod = 150;
// Every animation takes its duration from this constant; different durations would let the parts
// drift out of phase.
constexpr double kCycleSeconds = 4;  // 720 degrees of crank
// An event must cover a multiple of 720 / 72 = 10 degrees to show up in a sampled list. The spark,
// lit from 350 to 370, catches three keyframes.
constexpr int kSteps = 72;           // keyframes per cycle, every 10 degrees
// At top dead centre the pin lies at y = 470 - 195 = 275 and the crown at 275 - 30 = 245, which
// leaves 15 units of space under the deck at 230.
constexpr double kPistonHeight = 70, kPinBelowTop = 30;
constexpr double kDeckY = 230;  // underside of the cylinder head
// Tied to the cam shape: the nose reaches 24 units below the cam centre at y = 112, to 136, which
// is the closed stem top at 126 plus this lift.
constexpr double kValveLift = 10;

// Longest matching name prefix wins; the value lists drawing groups.
struct Highlight {
  // Compared with the stem of the page's file name. The parts must be ids that engineDrawing
  // passes to group; an id with no such group lights nothing.
  const char* prefix;
  std::vector<std::string> parts;
};
const std::vector<Highlight>& highlights() {
  // Built on the first call and never changed afterwards, so highlightedParts can hold a pointer
  // to an entry while it searches.
  static const std::vector<Highlight> table{
      {"piston", {"piston"}},
      {"connecting_rod", {"rod"}},
      {"crankshaft", {"crank"}},
      {"camshaft", {"intakeCam", "exhaustCam"}},
      {"cylinder_head", {"head"}},
      {"cylinder_block", {"block"}},
      {"intake_valve", {"intakeValve"}},
      {"exhaust_valve", {"exhaustValve"}},
      {"valve", {"intakeValve", "exhaustValve"}},
      {"spark_plug", {"plug"}},
      {"flywheel", {"flywheel"}},
      {"timing_belt", {"belt"}},
      {"oil_sump", {"sump"}},
      {"carburettor", {"carb"}},
  };
  return table;
}

double radians(double deg) { return deg * std::numbers::pi / 180; }

// Height of the gudgeon pin above the crank centre at crank angle `deg` (0 = top dead centre).
double pinHeight(double deg) {
  const double a = radians(deg);
  // The first term is the height of the crank pin, the second the upright share of the tilted rod.
  // At 0 degrees this gives 45 + 150 = 195, at 180 it gives 105, and at 90 about 143.1, so the
  // piston has passed half its travel by then. The rod must be longer than the throw to keep the
  // root real.
  return kThrow * std::cos(a) + std::sqrt(kRod * kRod - std::pow(kThrow * std::sin(a), 2));
}

// Valve lift as a half sine between its opening and closing crank angles (textbook timing).
double lift(double deg, double opens, double closes) {
  // The angles do not wrap at 720, so an opening must lie within one cycle and closes must be
  // greater than opens. For 0 to 200 the lift is about 7.1 at 50 degrees and the full 10 at 100.
  if (deg < opens || deg > closes) return 0;
  return kValveLift * std::sin(std::numbers::pi * (deg - opens) / (closes - opens));
}

std::string num(double v) {
  std::ostringstream s;
  s.setf(std::ios::fixed);
  s.precision(1);
  // Values that would round to zero are replaced by plain zero, so that a tiny negative such as
  // -0.04 does not print as "-0.0".
  s << (std::abs(v) < 0.05 ? 0.0 : v);
  return s.str();
}

// The values list of an animation over one cycle, one entry per keyframe.
std::string values(const std::function<std::string(double)>& at) {
  std::string out;
  // Both ends are included, giving 73 entries for 72 equal intervals. The entry at 720 shows the
  // same picture as the one at 0, so the repeat has no visible jump.
  for (int i = 0; i <= kSteps; ++i) {
    if (i) out += ';';
    out += at(720.0 * i / kSteps);
  }
  return out;
}

std::string animate(const std::string& attribute, const std::string& list) {
  return "<animate attributeName=\"" + attribute + "\" dur=\"" + num(kCycleSeconds) +
         "s\" repeatCount=\"indefinite\" values=\"" + list + "\"/>";
}
std::string animateTransform(const std::string& type, const std::string& list) {
  return "<animateTransform attributeName=\"transform\" type=\"" + type + "\" dur=\"" +
         num(kCycleSeconds) + "s\" repeatCount=\"indefinite\" values=\"" + list + "\"/>";
}
// Shown during one quarter of the cycle (stroke 0..3), hidden otherwise.
std::string strokeVisibility(int stroke) {
  std::string v;
  // For stroke 2 this gives "0;0;1;0". With discrete timing each value holds until the next key
  // time, so the label shows from 2 s to 3 s of a 4 s cycle, which is 360 to 540 degrees.
  for (int i = 0; i < 4; ++i) v += std::string(i ? ";" : "") + (i == stroke ? "1" : "0");
  return "<animate attributeName=\"opacity\" dur=\"" + num(kCycleSeconds) +
         "s\" repeatCount=\"indefinite\" calcMode=\"discrete\" keyTimes=\"0;0.25;0.5;0.75\" "
         "values=\"" +
         v + "\"/>";
}

std::string group(const std::string& id, const std::vector<std::string>& lit,
                  const std::string& body) {
  // The class sits on the group, and the ".lit" rules in kStyle recolour the shapes inside it. A
  // shape whose class has no such rule keeps its normal colour.
  const bool on = std::find(lit.begin(), lit.end(), id) != lit.end();
  return "<g id=\"" + id + "\"" + (on ? " class=\"lit\"" : "") + ">" + body + "</g>\n";
}

// A camshaft seen end on: base circle and nose, turning at half crank speed. `peak` is the crank
// angle at which the nose points down at its valve.
std::string cam(double x, double y, double peak) {
  // The upper half is a circle of radius 14 and the nose a smaller arc of radius 7 centred 17
  // units lower. It is drawn nose down, so a rotation of 0 is the position of full lift.
  const std::string shape = "<path class=\"steel\" d=\"M " + num(x - 14) + " " + num(y) +
                            " A 14 14 0 0 1 " + num(x + 14) + " " + num(y) + " L " + num(x + 7) +
                            " " + num(y + 17) + " A 7 7 0 0 1 " + num(x - 7) + " " + num(y + 17) +
                            " Z\"/>";
  const std::string turn =
      values([&](double deg) { return num(deg / 2 - peak / 2) + " " + num(x) + " " + num(y); });
  return "<g>" + shape + "<circle class=\"dark\" cx=\"" + num(x) + "\" cy=\"" + num(y) +
         "\" r=\"4\"/>" + animateTransform("rotate", turn) + "</g>";
}

// A poppet valve with its spring, opening between two crank angles.
std::string valve(double x, double opens, double closes) {
  std::string spring = "<polyline class=\"spring\" points=\"";
  // Nine points zigzag from y = 146 to 178. The spring stays outside the moving group, so it keeps
  // still while the valve slides past it.
  for (int i = 0; i <= 8; ++i) spring += num(x + (i % 2 ? 9 : -9)) + "," + num(146 + i * 4) + " ";
  spring += "\"/>";
  // The stem ends at y = 226, below the top of the valve head at 223, so the two overlap without a
  // gap. Moving down by the lift carries the head off its seat at the deck and into the cylinder.
  const std::string moving =
      "<g><rect class=\"steel\" x=\"" + num(x - 2.5) + "\" y=\"126\" width=\"5\" height=\"" +
      num(kDeckY - 126 - 4) + "\"/><path class=\"steel\" d=\"M " + num(x - 14) + " " + num(kDeckY) +
      " L " + num(x - 3) + " " + num(kDeckY - 7) + " L " + num(x + 3) + " " + num(kDeckY - 7) +
      " L " + num(x + 14) + " " + num(kDeckY) + " Z\"/>" +
      animateTransform("translate",
                       values([&](double deg) { return "0 " + num(lift(deg, opens, closes)); })) +
      "</g>";
  return spring + moving;
}

std::string engineDrawing(const std::vector<std::string>& lit) {
  // The moving parts are first drawn at top dead centre, crank angle 0, so their fixed attributes
  // agree with the first keyframe.
  const double pinTop = kCrankY - pinHeight(0);
  const double crownTop = pinTop - kPinBelowTop;
  std::ostringstream s;
  // SVG paints in document order, so the order of the groups below decides what covers what. The
  // crank centre also appears as the literals 200 and 470 in several shapes and rotations, which
  // must change together with kCrankX and kCrankY.
  s << "<svg class=\"engine\" viewBox=\"60 40 280 560\" role=\"img\" aria-label=\"Four-stroke "
       "engine cut-away\">\n";
  // Back to front: the block, the flywheel seen through the crankcase, the moving parts, the head.
  s << group("block", lit,
             "<path class=\"alu\" d=\"M 115 230 L 145 230 L 145 395 L 255 395 L 255 230 L 285 230 "
             "L 285 400 "
             "Q 310 470 285 560 L 115 560 Q 90 470 115 400 Z\"/>"
             "<rect class=\"bore\" x=\"145\" y=\"230\" width=\"110\" height=\"165\"/>");
  s << group("sump", lit,
             "<path class=\"steel\" d=\"M 118 560 L 282 560 L 272 596 L 128 596 Z\"/>"
             "<rect class=\"oil\" x=\"131\" y=\"580\" width=\"138\" height=\"12\"/>");
  // Only the ring of teeth turns; rotating the plain disc would show no difference.
  s << group(
      "flywheel", lit,
      "<circle class=\"iron\" cx=\"200\" cy=\"470\" r=\"85\" fill-opacity=\"0.55\"/>"
      "<g><circle class=\"teeth\" cx=\"200\" cy=\"470\" r=\"86\"/>" +
          animateTransform("rotate", values([](double deg) { return num(deg) + " 200 470"; })) +
          "</g>");
  // The charge between the crown and the head, coloured by stroke.
  s << "<rect class=\"gas\" x=\"145\" y=\"" << num(kDeckY) << "\" width=\"110\" height=\""
    << num(kCrankY - pinHeight(0) - kPinBelowTop - kDeckY) << "\" fill=\"#9ecae1\">"
    << animate("height", values([&](double deg) {
                 // The top edge stays at the deck while the height follows the crown, from 15
                 // units at top dead centre to 470 - 105 - 30 - 230 = 105 at the bottom.
                 return num(kCrankY - pinHeight(deg) - kPinBelowTop - kDeckY);
               }))
    << "<animate attributeName=\"fill\" dur=\"" << num(kCycleSeconds)
    << "s\" repeatCount=\"indefinite\" calcMode=\"discrete\" keyTimes=\"0;0.25;0.5;0.75\" "
       "values=\"#9ecae1;#4f8fc0;#f5871f;#9a9a9a\"/></rect>\n";
  // Drawn with the throw pointing up, then turned by the crank angle. Positive SVG rotation is
  // clockwise, the same sense as the crank pin positions used for the rod below.
  s << group(
      "crank", lit,
      "<g><path class=\"steel\" d=\"M 145 478 A 55 55 0 0 0 255 478 L 225 470 A 25 25 0 0 0 175 "
      "470 Z\"/>"
      "<circle class=\"steel\" cx=\"200\" cy=\"470\" r=\"26\"/>"
      "<rect class=\"steel\" x=\"188\" y=\"" +
          num(kCrankY - kThrow) + "\" width=\"24\" height=\"" + num(kThrow) +
          "\"/>"
          "<circle class=\"dark\" cx=\"200\" cy=\"470\" r=\"8\"/>" +
          animateTransform("rotate", values([](double deg) { return num(deg) + " 200 470"; })) +
          "</g>");
  // SVG's y axis points down, hence the minus in crankPinY. At 90 degrees the pin is at (245,
  // 470), to the right of the centre.
  const auto crankPinX = [](double deg) { return num(kCrankX + kThrow * std::sin(radians(deg))); };
  const auto crankPinY = [](double deg) { return num(kCrankY - kThrow * std::cos(radians(deg))); };
  // The rod is a line whose ends are animated separately: the upper end moves only in y along the
  // bore, the lower end follows the crank pin. Both come from the same angles, so its length stays
  // at 150 apart from rounding and the blend between keyframes.
  s << group("rod", lit,
             "<line class=\"rodline\" x1=\"200\" y1=\"" + num(pinTop) + "\" x2=\"200\" y2=\"" +
                 num(kCrankY - kThrow) + "\">" +
                 animate("y1", values([](double deg) { return num(kCrankY - pinHeight(deg)); })) +
                 animate("x2", values(crankPinX)) + animate("y2", values(crankPinY)) +
                 "</line>"
                 "<circle class=\"dark\" r=\"11\" cx=\"200\" cy=\"" +
                 num(kCrankY - kThrow) + "\">" + animate("cx", values(crankPinX)) +
                 animate("cy", values(crankPinY)) + "</circle>");
  s << group(
      "piston", lit,
      "<g><path class=\"alu\" d=\"M 147 " + num(crownTop + 4) + " Q 200 " + num(crownTop - 4) +
          " 253 " + num(crownTop + 4) + " L 253 " + num(crownTop + kPistonHeight) + " L 147 " +
          num(crownTop + kPistonHeight) + " Z\"/>" +
          "<line class=\"groove\" x1=\"147\" x2=\"253\" y1=\"" + num(crownTop + 10) + "\" y2=\"" +
          num(crownTop + 10) + "\"/>" + "<line class=\"groove\" x1=\"147\" x2=\"253\" y1=\"" +
          num(crownTop + 16) + "\" y2=\"" + num(crownTop + 16) + "\"/>" +
          "<line class=\"groove\" x1=\"147\" x2=\"253\" y1=\"" + num(crownTop + 22) + "\" y2=\"" +
          num(crownTop + 22) + "\"/>" + "<circle class=\"steel\" cx=\"200\" cy=\"" + num(pinTop) +
          "\" r=\"8\"/>" + animateTransform("translate", values([](double deg) {
                                              // The offset is measured from the drawn top
                                              // position: 0 at top dead centre and 195 - 105 = 90,
                                              // twice the throw, at the bottom.
                                              return "0 " + num(pinHeight(0) - pinHeight(deg));
                                            })) +
          "</g>");
  // Painted before the valves, cams and plug, which would otherwise disappear behind it.
  s << group("head", lit,
             "<rect class=\"alu\" x=\"110\" y=\"150\" width=\"180\" height=\"80\"/><rect "
             "class=\"port\" x=\"110\" y=\"196\" width=\"50\" height=\"14\"/>"
             "<rect class=\"port\" x=\"240\" y=\"196\" width=\"50\" height=\"14\"/>");
  // The carburettor feeds the intake port: venturi, float chamber and throttle plate.
  s << group("carb", lit,
             "<path class=\"alu\" d=\"M 64 186 L 110 192 L 110 214 L 64 220 Z\"/>"
             "<rect class=\"alu\" x=\"72\" y=\"220\" width=\"26\" height=\"26\"/>"
             "<line class=\"groove\" x1=\"80\" y1=\"194\" x2=\"92\" y2=\"212\"/>");
  // Each cam's peak below is the midpoint of its valve's opening: (0 + 200) / 2 = 100 and (520 +
  // 720) / 2 = 620. Change the valve and cam angles together, or the nose no longer meets the stem
  // at full lift.
  s << group("intakeValve", lit, valve(170, 0, 200));
  s << group("exhaustValve", lit, valve(230, 520, 720));
  s << group("intakeCam", lit, cam(170, 112, 100));
  s << group("exhaustCam", lit, cam(230, 112, 620));
  s << group("plug", lit,
             "<rect class=\"ceramic\" x=\"195\" y=\"118\" width=\"10\" height=\"44\"/>"
             "<rect class=\"steel\" x=\"191\" y=\"162\" width=\"18\" height=\"14\"/>"
             "<rect class=\"steel\" x=\"194\" y=\"176\" width=\"12\" height=\"50\"/>"
             "<rect class=\"copper\" x=\"198.5\" y=\"226\" width=\"3\" height=\"8\"/>");
  // The belt is drawn only on its own page: in front of the cut-away it would hide the rest.
  if (std::find(lit.begin(), lit.end(), "belt") != lit.end())
    s << group("belt", lit,
               "<path class=\"beltline\" d=\"M 152 106 A 48 24 0 0 1 248 106 L 222 466 A 22 22 0 0 "
               "1 178 466 Z\"/>");
  // The spark, ten degrees before top dead centre of the power stroke.
  s << "<circle class=\"spark\" cx=\"200\" cy=\"237\" r=\"7\" opacity=\"0\">"
    << animate("opacity",
               values([](double deg) { return std::string(deg >= 350 && deg <= 370 ? "1" : "0"); }))
    << "</circle>\n";
  const char* strokes[4][2] = {
      {"Intake", "Sedutan"}, {"Compression", "Mampatan"}, {"Power", "Kuasa"}, {"Exhaust", "Ekzos"}};
  // The four labels lie on the same spot and take turns through their opacity. Only the first
  // starts visible, which matches stroke 0 at the start of the cycle.
  for (int i = 0; i < 4; ++i)
    s << "<text class=\"stroke\" x=\"200\" y=\"64\" opacity=\"" << (i ? 0 : 1) << "\">"
      << strokes[i][0] << " / " << strokes[i][1] << strokeVisibility(i) << "</text>\n";
  s << "</svg>\n";
  return s.str();
}

// Works in a single pass over the input, so the ampersands it adds are not escaped again. Bytes of
// multi-byte UTF-8 characters never equal these ASCII characters and pass through unchanged.
// Single quotes are left alone, so attributes filled from it must use double quotes.
std::string escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The page sits in videos/; clips are named from the assets folder.
std::string clipLink(const std::string& clip) { return "../" + escape(clip); }

// Pasted into the style element as it is. The ".lit" rules name two classes and therefore outrank
// the single-class rules for the same shapes.
constexpr const char* kStyle = R"(
body { font-family: "DejaVu Sans", sans-serif; margin: 0; background: #eef3f8; color: #243b53; }
header { background: #0d3b66; color: #fff; padding: 16px 32px; }
header h1 { margin: 0; font-size: 32px; }
main { display: flex; flex-wrap: wrap; gap: 32px; padding: 24px 32px; }
.engine { width: 340px; height: 680px; background: #fff; border-radius: 12px; }
.texts { flex: 1; min-width: 320px; max-width: 760px; }
section { background: #fff; border-radius: 12px; padding: 16px 24px; margin-bottom: 24px; }
section h2 { margin-top: 0; color: #0d3b66; }
section p { font-size: 19px; line-height: 1.5; }
audio { display: block; margin: 8px 0; }
button { font-size: 16px; padding: 6px 16px; }
.alu { fill: #b9c0c8; stroke: #5c6670; stroke-width: 1.5; }
.iron { fill: #4a4d52; stroke: #2b2d30; stroke-width: 1.5; }
.steel { fill: #8a9099; stroke: #3d434a; stroke-width: 1.5; }
.dark { fill: #3d434a; }
.bore { fill: #f7f9fb; }
.port { fill: #dfe6ee; }
.ceramic { fill: #fafafa; stroke: #888; }
.copper { fill: #c87533; }
.groove { stroke: #2b2d30; stroke-width: 2; }
.spring { fill: none; stroke: #3d434a; stroke-width: 2; }
.teeth { fill: none; stroke: #2b2d30; stroke-width: 6; stroke-dasharray: 4 4; }
.rodline { stroke: #8a9099; stroke-width: 16; stroke-linecap: round; }
.oil { fill: #8a5a12; }
.beltline { fill: none; stroke: #1f2328; stroke-width: 7; stroke-dasharray: 5 3; }
.lit .beltline { stroke: #f4a259; }
.spark { fill: #fff36b; stroke: #f5871f; stroke-width: 2; }
.stroke { font-size: 22px; font-weight: bold; text-anchor: middle; fill: #0d3b66; }
.lit .alu, .lit .steel, .lit .iron, .lit .ceramic { fill: #f4a259; stroke: #b3541e; }
.lit .rodline { stroke: #f4a259; }
.lit .spring, .lit .teeth { stroke: #b3541e; }
)";

}  // namespace

// Returns an empty list when no entry matches; the page then shows the engine with nothing
// highlighted and without the belt.
std::vector<std::string> highlightedParts(const std::string& pageStem) {
  const Highlight* best = nullptr;
  for (const Highlight& h : highlights()) {
    const std::string prefix = h.prefix;
    // The prefix must end at an underscore or at the end of the stem: "piston_ring" matches
    // "piston", but "pistons" does not.
    const bool matches = pageStem == prefix || pageStem.rfind(prefix + "_", 0) == 0;
    // The length test makes a more specific entry win wherever it stands in the table; between
    // equal lengths the earlier one stays.
    if (matches && (!best || prefix.size() > std::string(best->prefix).size())) best = &h;
  }
  return best ? best->parts : std::vector<std::string>{};
}

std::string renderVideoPage(const VideoPage& page) {
  // Only the bare name counts for the highlight: "videos/piston.html" gives "piston".
  const std::string stem = std::filesystem::path(page.file).stem().string();
  std::ostringstream s;
  // The first language sets the language and title of the whole page. Without languages the page
  // is marked "en", and an empty first title falls back to the page's name.
  const std::string lang = page.languages.empty() ? "en" : page.languages.front().code;
  const std::string title = page.languages.empty() || page.languages.front().title.empty()
                                ? page.name
                                : page.languages.front().title;
  s << "<!doctype html>\n<html lang=\"" << escape(lang) << "\">\n<head>\n<meta charset=\"utf-8\">\n"
    << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    << "<title>" << escape(title) << " - EngineLab</title>\n<style>" << kStyle
    << "</style>\n</head>\n<body>\n"
    << "<header><h1>" << escape(title);
  // The other titles join the heading only when they are present and differ from the main one, so
  // a word shared by two languages is not repeated.
  for (size_t i = 1; i < page.languages.size(); ++i)
    if (!page.languages[i].title.empty() && page.languages[i].title != title)
      s << " / <span lang=\"" << escape(page.languages[i].code) << "\">"
        << escape(page.languages[i].title) << "</span>";
  s << "</h1></header>\n<main>\n<div>\n"
    << engineDrawing(highlightedParts(stem))
    << "<p><button id=\"pause\" type=\"button\">Pause / Jeda</button></p>\n</div>\n<div "
       "class=\"texts\">\n";
  for (const PageLanguage& l : page.languages) {
    // Each section carries its own language code, since it may differ from that of the page.
    s << "<section lang=\"" << escape(l.code) << "\">\n<h2>" << escape(l.title) << " <small>("
      << escape(l.label) << ")</small></h2>\n<p>" << escape(l.description) << "</p>\n";
    // An empty clip name means no player, and the text stands alone.
    if (!l.nameClip.empty())
      s << "<audio controls preload=\"none\" src=\"" << clipLink(l.nameClip) << "\"></audio>\n";
    if (!l.descriptionClip.empty())
      s << "<audio controls preload=\"none\" src=\"" << clipLink(l.descriptionClip)
        << "\"></audio>\n";
    s << "</section>\n";
  }
  // Pausing the svg element stops the shared timeline of all its animations, so the parts resume
  // in step. The audio players are not affected.
  s << "</div>\n</main>\n<script>\n"
       "const svg = document.querySelector('svg.engine');\n"
       "document.getElementById('pause').onclick = () => {\n"
       "  if (svg.animationsPaused()) svg.unpauseAnimations(); else svg.pauseAnimations();\n"
       "};\n</script>\n</body>\n</html>\n";
  return s.str();
}

}  // namespace el::tools::narration
