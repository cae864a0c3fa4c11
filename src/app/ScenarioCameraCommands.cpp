// Scenario commands that steer the virtual camera (--camera virtual): which markers and
// pictures of the sheet it looks at, from how far and at what tilt, held still or hand-held.
// They change what the next camera frame shows and run no frame themselves: the recognition
// of the frames that follow (a `wait`) decides what the tracker reports.

#include <cstdlib>
#include <iomanip>
#include <sstream>

#include "app/Numbers.h"
#include "app/ScenarioRunner.h"
#include "backends/camera/CameraFeed.h"
#include "backends/camera/VirtualCameraSource.h"
#include "platform/ar/Tracker.h"
#include "platform/ar/TrackerCamera.h"
#include "platform/core/Scene.h"
#include "backends/vision/Markers.h"

namespace el::app {

namespace {

using R = ScenarioRunner;
using A = const std::vector<Token>&;
using Item = camera::VirtualView::Item;

camera::VirtualCameraSource* virtualCamera(std::string& f) {
  auto* feed = dynamic_cast<camera::CameraFeed*>(&tracker().feed());
  camera::VirtualCameraSource* cam = feed ? feed->virtualCamera() : nullptr;
  if (!cam)
    f = std::string("the tracker is fed by \"") + tracker().feed().name() +
        (feed ? " (" + feed->source().description() + ")" : std::string()) +
        "\", not by the virtual camera (run with --camera virtual)";
  return cam;
}

bool wholeNumber(const Token& t, long lo, long hi, const char* what, long& out, std::string& f) {
  long long v;
  if (!parseWhole(t.quoted ? "\"" + t.text + "\"" : t.text, lo, hi, what, v, f)) return false;
  out = static_cast<long>(v);
  return true;
}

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
  page = 0;
  if (a.size() < 2 || a[0].quoted) {
    f = std::string("expected: ") + form;
    return false;
  }
  used = 2;
  const std::string& kind = a[0].text;
  if (kind == "marker") {
    long id;
    if (!wholeNumber(a[1], 1, vision::markerIdCount() - 1, "a marker id", id, f)) return false;
    it = {Item::Marker, static_cast<int>(id), {}};
    return true;
  }
  if (kind == "picture") {
    Trackable* t = tracker().findTrackable(a[1].text);
    if (!t || !t->isImageTarget() || !t->picture) {
      f = "no image target named \"" + a[1].text + "\" with a picture in the loaded scenes";
      return false;
    }
    it = {Item::Picture, 0, a[1].text};
    return true;
  }
  if (kind == "page" && pageAllowed) return wholeNumber(a[1], 1, 99, "a page number", page, f);
  f = std::string("expected: ") + form;
  return false;
}

}  // namespace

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
        camera::VirtualView v = cam->view();
        if (a.size() > used &&
            !decimal(a[used], 0.05f, 5, "a distance in metres", v.distance, f))
          return false;
        if (a.size() > used + 1 &&
            !decimal(a[used + 1], 0, 85, "a tilt in degrees", v.tiltDeg, f))
          return false;
        if (page > 0) {
          v.items.clear();
          v.page = static_cast<int>(page);
          cam->setView(v);
          return true;
        }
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
        if (!(cam = virtualCamera(f))) return false;
        if (cam->hide(it)) return true;
        f = "the virtual camera does not show " + (it.kind == Item::Marker
                                                       ? "marker " + std::to_string(it.id)
                                                       : "the picture \"" + it.name + "\"");
        return false;
      },
      "camera hide marker ID | picture \"NAME\" | all: the virtual camera looks away from it "
      "(all: from everything, at an empty page)");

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
        long page;
        size_t used;
        std::vector<Token> rest(a.begin() + 1, a.end());
        if (!item(rest, false, it, page, used, f)) return false;
        float tolerance = 1;
        if (rest.size() > used &&
            !decimal(rest[used], 0.01f, 100, "a tolerance in centimetres", tolerance, f))
          return false;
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
        if (t->followPose && arCam) {
          got.position = arCam->node()->inverseTransformPoint(n->position());
          got.rotation = arCam->node()->rotation().inverse() * n->rotation();
        }
        Pose want = camera::trackerPose(truth->pose);
        float cm = (got.position - want.position).length() * 100;
        float deg = angleBetween(got.rotation, want.rotation);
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
}

}  // namespace el::app
