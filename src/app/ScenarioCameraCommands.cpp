// Scenario commands that steer the virtual camera (--camera virtual): which markers and
// pictures of the sheet it looks at, from how far and at what tilt, held still or hand-held.
// They change what the next camera frame shows and run no frame themselves: the recognition
// of the frames that follow (a `wait`) decides what the tracker reports.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <sstream>

#include "app/Numbers.h"
#include "app/ScenarioRunner.h"
#include "backends/camera/CameraFeed.h"
#include "backends/camera/VirtualCameraSource.h"
#include "backends/camera/VirtualCameraSteering.h"
#include "backends/vision/Markers.h"
#include "platform/ar/Tracker.h"
#include "platform/ar/TrackerCamera.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

namespace el::app {

namespace {

using R = ScenarioRunner;
using A = const std::vector<Token>&;
using Item = camera::VirtualView::Item;

// Turns script words into changes of the virtual camera's view, and checks what the camera shows
// against what the scene draws. The helpers above the registration find the camera behind the
// tracker's feed, parse a target into an Item and map points between target, AR camera, image and
// window. Handlers that steer copy the current view, change it and hand it back; those that expect
// read the truth recorded for the last camera frame, so a frame must have run since the last
// change. A handler that returns false leaves its reason in f.
camera::VirtualCameraSource* virtualCamera(std::string& f) {
  auto* feed = dynamic_cast<camera::CameraFeed*>(&tracker().feed());
  camera::VirtualCameraSource* cam = feed ? feed->virtualCamera() : nullptr;
  if (!cam)
    f = std::string("the tracker is fed by \"") + tracker().feed().name() +
        (feed ? " (" + feed->source().description() + ")" : std::string()) +
        "\", not by the virtual camera (run with --camera virtual)";
  return cam;
}

// A quoted token goes to the parser with its quotes put back, so a quoted 5 and a bare 5 reach it
// as different text. On failure out keeps its old value and f holds the parser's message.
bool wholeNumber(const Token& t, long lo, long hi, const char* what, long& out, std::string& f) {
  long long v;
  if (!parseWhole(t.quoted ? "\"" + t.text + "\"" : t.text, lo, hi, what, v, f)) return false;
  out = static_cast<long>(v);
  return true;
}

// Puts quotes back as wholeNumber does, and parses in double before narrowing to float. A failure
// leaves out untouched, which lets callers preset a default there.
bool decimal(const Token& t, float lo, float hi, const char* what, float& out, std::string& f) {
  double v;
  if (!parseDecimal(t.quoted ? "\"" + t.text + "\"" : t.text, lo, hi, what, v, f)) return false;
  out = static_cast<float>(v);
  return true;
}

// marker ID | picture "NAME" | page N, at a[0]; `used` is the number of tokens taken.
bool item(A a, bool pageAllowed, Item& it, long& page, size_t& used, std::string& f) {
  const char* form =
      pageAllowed ? "marker ID | picture \"NAME\" | page N" : "marker ID | picture \"NAME\"";
  // Zero means that no page was named; callers tell a page from an item by page > 0, so this is
  // set before any return.
  page = 0;
  // The kind must be a bare word with a second token after it. On this path used is not set, so
  // callers must look at the result before reading it.
  if (a.size() < 2 || a[0].quoted) {
    f = std::string("expected: ") + form;
    return false;
  }
  used = 2;
  const std::string& kind = a[0].text;
  if (kind == "marker") {
    long id;
    // Ids run from 1 to markerIdCount() - 1; marker 0 is refused.
    if (!wholeNumber(a[1], 1, vision::markerIdCount() - 1, "a marker id", id, f)) return false;
    it = {Item::Marker, static_cast<int>(id), {}};
    return true;
  }
  if (kind == "picture") {
    // The name is accepted with or without quotes. It must belong to an image target that has a
    // picture, so the scene holding it has to be loaded before the command runs.
    Trackable* t = tracker().findTrackable(a[1].text);
    if (!t || !t->isImageTarget() || !t->picture) {
      f = "no image target named \"" + a[1].text + "\" with a picture in the loaded scenes";
      return false;
    }
    it = {Item::Picture, 0, a[1].text};
    return true;
  }
  // A page leaves the item as the caller passed it and reports only through page, from 1 to 99.
  // Where pages are not allowed, the word falls through to the usage message.
  if (kind == "page" && pageAllowed) return wholeNumber(a[1], 1, 99, "a page number", page, f);
  f = std::string("expected: ") + form;
  return false;
}

// How a target of the last camera frame lies for the AR camera, and its printed size.
struct SeenTarget {
  Pose pose;                    // tracker convention (Trackable.h)
  float width = 0, height = 0;  // metres
};

// Looks the item up in the last frame's truth for its pose, then in the loaded trackables for its
// printed size. Both must succeed, and out is complete only when this returns true.
bool seenTarget(const Item& it, SeenTarget& out, std::string& f) {
  camera::VirtualCameraSource* cam = virtualCamera(f);
  if (!cam) return false;
  const camera::VirtualCameraSource::Truth* truth = nullptr;
  // The list is kept in a local because truth points into it; the pointer must not outlive all.
  auto all = cam->lastTruth();
  for (const auto& x : all)
    if (x.item == it) truth = &x;
  // An item may be listed in the truth and still be out of view, so both cases fail alike.
  if (!truth || !truth->inView) {
    f = "the last camera frame does not show it";
    return false;
  }
  out.pose = camera::trackerPose(truth->pose);
  // Cards are printed at their trackable's width: a marker at the marker slot's.
  Trackable* t = nullptr;
  // Any marker trackable serves for a marker item, whatever its id, while a picture needs an image
  // target of the same name. The first match wins.
  for (Trackable* x : tracker().trackables())
    if (it.kind == Item::Marker ? x->isMarker() : x->isImageTarget() && x->name() == it.name) {
      t = x;
      break;
    }
  if (!t) {
    f = "no trackable in the loaded scenes prints it";
    return false;
  }
  // The height starts equal to the width, which suits square markers. With a picture it follows
  // the picture's proportions: a target 0.2 m wide with a 400 by 300 picture gets a height of 0.15
  // m. The test on the picture's width keeps the division from zero.
  out.width = out.height = t->width;
  if (t->picture && t->picture->width > 0)
    out.height = t->width * float(t->picture->height) / float(t->picture->width);
  return true;
}

// A point of the camera image, as the renderer draws the image behind the scene (filling the
// screen, its longer side cropped), in screen pixels from the lower-left corner.
Vec2 imageToScreen(const camera::VirtualCameraOptions& o, Vec2 image) {
  // The larger of the two ratios fills the screen both ways. A 640 by 480 image in a 1280 by 720
  // window has ratios 2 and 1.5, so the scale is 2; the image is then 960 px high, and its corner
  // (0, 0) lands at (0, 840), cropped above the window.
  float w = float(Screen::width()), h = float(Screen::height());
  float scale = std::max(w / float(o.width), h / float(o.height));
  // Offsets are taken from the centre, which stays the centre. The y term is subtracted because
  // image rows count downwards and screen pixels upwards.
  return {w / 2 + (image.x - float(o.width) / 2) * scale,
          h / 2 - (image.y - float(o.height) / 2) * scale};
}

// Where the virtual camera's image shows a point given in AR camera coordinates.
Vec2 imagePoint(const camera::VirtualCameraOptions& o, Vec3 p) {
  // Focal length in pixels from the horizontal field of view: an image 640 wide at 90 degrees
  // gives 320 / tan 45 = 320. The same focal length serves both axes, so pixels are taken as
  // square.
  float focal = float(o.width) / 2 / std::tan(o.horizontalFovDeg * kDeg2Rad / 2);
  // Needs p.z above zero, that is, a point in front of the camera. With the focal length of 320, a
  // point at x 0.1 and z 0.4 falls 80 px right of the centre.
  return {float(o.width) / 2 + focal * p.x / p.z, float(o.height) / 2 - focal * p.y / p.z};
}

// The sign of the cross product tells the side of each edge p lies on. For the square (0,0),
// (2,0), (2,2), (0,2), the point (3,1) gives 2 on the first edge and -2 on the second, so it is
// outside. The corners must come in order around the outline.
bool insideQuad(const Vec2 (&q)[4], Vec2 p) {
  // Convex, in either winding: p is on the same side of every edge.
  int sign = 0;
  for (int i = 0; i < 4; ++i) {
    Vec2 a = q[i], b = q[(i + 1) % 4];
    float c = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    int s = c > 0 ? 1 : c < 0 ? -1 : 0;
    // On the line of an edge the product is zero and decides nothing, so a point on the border
    // counts as inside.
    if (s == 0) continue;
    if (sign != 0 && s != sign) return false;
    sign = s;
  }
  return true;
}

// "marker ID | picture "NAME" [CENTIMETRES]": the target, and a tolerance (1 cm unless given).
bool targetAndTolerance(const std::vector<Token>& rest, Item& it, float& tolerance,
                        std::string& f) {
  // Required by item() but of no use here, since pages are not allowed for these commands.
  long page;
  size_t used;
  if (!item(rest, false, it, page, used, f)) return false;
  // Without a further token tolerance keeps what the caller put in it, so it must be initialised.
  // Tokens after the tolerance are not looked at; the callers limit their number beforehand.
  return rest.size() <= used ||
         decimal(rest[used], 0.01f, 100, "a tolerance in centimetres", tolerance, f);
}

}  // namespace

// Each command is a name, a handler and a help text. The handler's tokens start after the
// command's name, so a[0] is the first argument.
void registerCameraCommands() {
  R::addCommand(
      "camera show",
      [](R&, A a, std::string& f) {
        const char* form = "camera show marker ID | picture \"NAME\" | page N [DISTANCE] [TILT]";
        Item it;
        long page;
        size_t used;
        if (!item(a, true, it, page, used, f)) return false;
        if (a.size() > used + 2) {
          f = std::string("expected: ") + form;
          return false;
        }
        camera::VirtualCameraSource* cam = virtualCamera(f);
        if (!cam) return false;
        // A copy of the present view: a distance or tilt left out keeps its current value, and a
        // number that fails to parse leaves the camera as it was, because setView comes last.
        camera::VirtualView v = cam->view();
        if (a.size() > used && !decimal(a[used], 0.05f, 5, "a distance in metres", v.distance, f))
          return false;
        if (a.size() > used + 1 && !decimal(a[used + 1], 0, 85, "a tilt in degrees", v.tiltDeg, f))
          return false;
        // A page takes the place of the single items, hence the clearing of the list before the
        // view is set.
        if (page > 0) {
          v.items.clear();
          v.page = static_cast<int>(page);
          cam->setView(v);
          return true;
        }
        // The new distance and tilt go in first, then the item is added to what is already shown.
        cam->setView(v);
        cam->show(it);
        return true;
      },
      "camera show marker ID | picture \"NAME\" | page N [DISTANCE] [TILT]: the virtual camera "
      "also looks at a marker or a picture of the sheet (or at a whole page instead), from "
      "DISTANCE metres (0.4) at TILT degrees (0); the next camera frames show it");

  R::addCommand(
      "camera hide",
      [](R&, A a, std::string& f) {
        camera::VirtualCameraSource* cam;
        // Only the bare word counts. A quoted "all" goes on to item(), which refuses it as a lone
        // token.
        if (a.size() == 1 && !a[0].quoted && a[0].text == "all") {
          if (!(cam = virtualCamera(f))) return false;
          cam->hideAll();
          return true;
        }
        Item it;
        long page;
        size_t used;
        if (!item(a, false, it, page, used, f)) return false;
        if (a.size() != used) {
          f = "expected: camera hide marker ID | picture \"NAME\" | all";
          return false;
        }
        // The camera is looked up after the words are parsed, so a misspelt command is reported as
        // such even when another feed is running.
        if (!(cam = virtualCamera(f))) return false;
        // Hiding something that is not shown is a failure, so a script notices when its idea of
        // the view is wrong.
        if (cam->hide(it)) return true;
        f = "the virtual camera does not show " + (it.kind == Item::Marker
                                                       ? "marker " + std::to_string(it.id)
                                                       : "the picture \"" + it.name + "\"");
        return false;
      },
      "camera hide marker ID | picture \"NAME\" | all: the virtual camera looks away from it "
      "(all: from everything, at an empty page)");

  R::addCommand(
      "camera steered",
      [](R&, A a, std::string& f) {
        if (!a.empty()) {
          f = "expected: camera steered";
          return false;
        }
        camera::VirtualCameraSource* cam = virtualCamera(f);
        if (!cam) return false;
        auto* feed = dynamic_cast<camera::CameraFeed*>(&tracker().feed());
        // The start flag belongs to the steering object and not to the camera source, so the feed
        // is asked again for its steerable side.
        auto* steering =
            feed ? dynamic_cast<camera::VirtualCameraSteering*>(feed->steerable()) : nullptr;
        if (steering) steering->startOnFirstTarget = true;
        return true;
      },
      "camera steered: the scan scenes loaded from now on start the virtual camera on their "
      "first target, as for a learner (scripts otherwise start it on nothing)");

  R::addCommand(
      "expect camera",
      [](R&, A a, std::string& f) {
        if (a.size() != 1 || !a[0].quoted) {
          f = "expected: expect camera \"WHAT\"";
          return false;
        }
        auto* feed = dynamic_cast<camera::CameraFeed*>(&tracker().feed());
        // Does not go through virtualCamera(), so a feed without a simulated camera is no error in
        // itself: it yields a text that is compared like the others.
        SteerableCamera* cam = feed ? feed->steerable() : nullptr;
        std::string now = cam ? cam->showing() : "no simulated camera";
        // The whole text must match exactly, letter case and spaces included.
        if (now == a[0].text) return true;
        f = "the camera looks at " + now + ", not at " + a[0].text;
        return false;
      },
      "expect camera \"WHAT\": what the simulated camera looks at (\"picture NAME\", \"marker "
      "ID\", \"page N\", \"nothing\")");

  // Builds the handler for both commands. The flag is captured by value because the handler runs
  // long after this outer call has returned.
  auto motion = [](bool moving) {
    return [moving](R&, A a, std::string& f) {
      if (!a.empty()) {
        f = moving ? "expected: camera moving" : "expected: camera still";
        return false;
      }
      camera::VirtualCameraSource* cam = virtualCamera(f);
      if (!cam) return false;
      camera::VirtualView v = cam->view();
      v.moving = moving;
      cam->setView(v);
      return true;
    };
  };
  R::addCommand("camera still", motion(false),
                "camera still: the virtual camera is held still (the default)");
  R::addCommand("camera moving", motion(true),
                "camera moving: the virtual camera sways in the hand, with motion blur");

  R::addCommand(
      "expect pose",
      [](R&, A a, std::string& f) {
        const char* form = "expect pose PATH marker ID | picture \"NAME\" [CENTIMETRES]";
        if (a.size() < 3 || a.size() > 4) {
          f = std::string("expected: ") + form;
          return false;
        }
        Node* n = findNode(a[0].text);
        Trackable* t = n ? n->getComponent<Trackable>() : nullptr;
        if (!t) {
          f = "no trackable on \"" + a[0].text + "\"";
          return false;
        }
        Item it;
        float tolerance = 1;
        // Drops PATH so that the target's words start at index 0, where item() expects them.
        if (!targetAndTolerance({a.begin() + 1, a.end()}, it, tolerance, f)) return false;
        camera::VirtualCameraSource* cam = virtualCamera(f);
        if (!cam) return false;
        const camera::VirtualCameraSource::Truth* truth = nullptr;
        auto all = cam->lastTruth();
        for (const auto& x : all)
          if (x.item == it) truth = &x;
        if (!truth || !truth->inView) {
          f = "the last camera frame does not show it";
          return false;
        }
        // Where the trackable stands for the AR camera: its node when it follows poses, else
        // the pose last delivered to it.
        Pose got = t->pose();
        TrackerCamera* arCam = TrackerCamera::current();
        // A trackable that follows poses is judged by its node, so a wrong placement shows up even
        // if the delivered pose was right. Without a current AR camera the delivered pose is used.
        if (t->followPose && arCam) {
          got.position = arCam->node()->inverseTransformPoint(n->position());
          // Taking the camera's rotation off on the left leaves the node's rotation as the camera
          // sees it; with both turned alike the result is no rotation.
          got.rotation = arCam->node()->rotation().inverse() * n->rotation();
        }
        Pose want = camera::trackerPose(truth->pose);
        float cm = (got.position - want.position).length() * 100;
        float deg = angleBetween(got.rotation, want.rotation);
        // Position and rotation must both hold. An offset of 0.012 m is 1.2 cm and fails at the
        // default of 1; the limit of 5 degrees cannot be set from the script.
        if (cm <= tolerance && deg <= 5) return true;
        std::ostringstream s;
        s << std::fixed << std::setprecision(3) << "expected (" << want.position.x << ", "
          << want.position.y << ", " << want.position.z << ") m, found (" << got.position.x << ", "
          << got.position.y << ", " << got.position.z << ") m: " << std::setprecision(1) << cm
          << " cm and " << deg << " degrees off";
        f = s.str();
        return false;
      },
      "expect pose PATH marker ID | picture \"NAME\" [CENTIMETRES]: the trackable stands where "
      "the virtual camera's last frame shows the target, within CENTIMETRES (1) and 5 degrees");

  // Checks run from cheap to geometric: words, node, renderers, target in view, AR camera, then
  // place, size and window position. The first that fails gives the message, so a later one may
  // rely on those before it.
  R::addCommand(
      "expect drawn",
      [](R&, A a, std::string& f) {
        const char* form = "expect drawn PATH on marker ID | picture \"NAME\" [CENTIMETRES]";
        if (a.size() < 4 || a.size() > 5 || a[1].quoted || a[1].text != "on") {
          f = std::string("expected: ") + form;
          return false;
        }
        Item it;
        float tolerance = 1;
        if (!targetAndTolerance({a.begin() + 2, a.end()}, it, tolerance, f)) return false;
        Node* n = findNode(a[0].text);
        if (!n || !n->activeInHierarchy()) {
          f = "\"" + a[0].text +
              "\" is not drawn: " + (n ? "it is inactive" : "there is no such node");
          return false;
        }
        std::vector<MeshRenderer*> drawn;
        // Renderers that are switched off are left out here, so they neither count as drawn nor
        // enlarge the bounds measured below.
        for (MeshRenderer* r : n->getComponentsInChildren<MeshRenderer>(false))
          if (r->isActiveAndEnabled()) drawn.push_back(r);
        if (drawn.empty()) {
          f = "\"" + a[0].text + "\" is not drawn: no renderer under it is on";
          return false;
        }
        SeenTarget seen;
        if (!seenTarget(it, seen, f)) return false;
        TrackerCamera* arCam = TrackerCamera::current();
        Camera* view = arCam ? arCam->node()->getComponent<Camera>() : nullptr;
        camera::VirtualCameraSource* cam = virtualCamera(f);
        if (!view || !cam) {
          // When the virtual camera is what is lacking, virtualCamera() has already written its
          // message, which is kept.
          if (f.empty()) f = "the scene has no AR camera to draw with";
          return false;
        }
        const camera::VirtualCameraOptions options = cam->options();
        // Into the target's frame: x, y across its face, z into it.
        Node* eye = arCam->node();
        Quat toTarget = seen.pose.rotation.inverse();
        // Goes from world to AR camera coordinates, then subtracts the target's position and
        // undoes its rotation. The subtraction must come before the rotation, since the position
        // is given along the camera's axes.
        auto onTarget = [&](Vec3 world) {
          return toTarget * (eye->inverseTransformPoint(world) - seen.pose.position);
        };
        std::ostringstream s;
        s << std::fixed << std::setprecision(1);

        // 1. The node stands on the printed target: within CENTIMETRES of its rectangle.
        Vec3 local = onTarget(n->position());
        // Across the face only the part beyond the edge counts, while any distance in z counts in
        // full. On a 10 cm square, a node at x 7 cm, y 0 and 1 cm above gives (2, 0, -1) and so
        // about 2.2 cm.
        Vec3 off{std::max(std::fabs(local.x) - seen.width / 2, 0.0f),
                 std::max(std::fabs(local.y) - seen.height / 2, 0.0f), local.z};
        float cm = off.length() * 100;
        if (cm > tolerance) {
          // z runs into the target, so the sign is turned to report a height above it.
          s << "it stands " << cm << " cm off the target (" << local.x * 100 << ", "
            << local.y * 100 << ") cm across its face, " << -local.z * 100 << " cm above it";
          f = s.str();
          return false;
        }

        // 2. About the target's size: its bounds along the target's axes are 0.4 to 2 times the
        //    printed width at their largest (a hologram sized for another target is not).
        Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (MeshRenderer* r : drawn) {
          Vec3 bmin, bmax;
          r->localBounds(bmin, bmax);
          // The three bits of c choose the low or high bound for x, y and z: c = 5 takes high x,
          // low y, high z. All eight corners are needed because a turned node may reach its
          // extremes at any of them.
          for (int c = 0; c < 8; ++c) {
            Vec3 corner{c & 1 ? bmax.x : bmin.x, c & 2 ? bmax.y : bmin.y, c & 4 ? bmax.z : bmin.z};
            Vec3 p = onTarget(r->node()->transformPoint(corner));
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
          }
        }
        float extent = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
        // The largest side of the joint bounds against the printed width: 12 cm on a 5 cm target
        // gives 2.4 and fails.
        float ratio = extent / seen.width;
        if (ratio < 0.4f || ratio > 2) {
          s << "it is drawn " << extent * 100 << " cm large on a target printed "
            << seen.width * 100 << " cm wide";
          f = s.str();
          return false;
        }

        // 3. In the window: its point falls inside the target as the camera image shows it.
        Vec2 outline[4];
        // The corners go around the outline in order, as insideQuad needs; listed crosswise they
        // would not form a convex shape.
        const Vec2 signs[4] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
        for (int i = 0; i < 4; ++i) {
          Vec3 corner{signs[i].x * seen.width / 2, signs[i].y * seen.height / 2, 0};
          // The way back from onTarget: from the target's face, where z is 0, to AR camera
          // coordinates, which imagePoint expects.
          Vec3 p = seen.pose.position + seen.pose.rotation * corner;
          outline[i] = imageToScreen(options, imagePoint(options, p));
        }
        // Found through the scene's own camera, while the outline comes from the virtual camera's
        // optics. A mismatch between the two shows up here even when the node's pose is right.
        Vec2 at = view->worldToScreenPoint(n->position());
        if (insideQuad(outline, at)) return true;
        // The midpoint of two opposite corners, used only for the message.
        Vec2 mid{(outline[0].x + outline[2].x) / 2, (outline[0].y + outline[2].y) / 2};
        s << "it is drawn at (" << at.x << ", " << at.y << ") px, outside the target, which the "
          << "window shows about (" << mid.x << ", " << mid.y << ") px";
        f = s.str();
        return false;
      },
      "expect drawn PATH on marker ID | picture \"NAME\" [CENTIMETRES]: the node is drawn on the "
      "target the virtual camera's last frame shows: it stands within CENTIMETRES (1) of the "
      "printed card, is about its size (0.4 to 2 times its width) and falls on it in the window");
}

}  // namespace el::app
