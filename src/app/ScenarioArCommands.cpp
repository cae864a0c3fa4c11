// Scenario commands for the tracker, touches, drags, audio, the camera device and URLs. The
// tracker's commands speak for the scripted feed: they say what the camera sees, and the
// tracker delivers it in the next frame's event step (which the command runs).

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "app/App.h"
#include "app/Numbers.h"
#include "app/ScenarioRunner.h"
#include "platform/app/Url.h"
#include "platform/ar/Tracker.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/PointerEvents.h"
#include "platform/input/Touch.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

namespace el::app {

namespace {

using R = ScenarioRunner;
using A = const std::vector<Token>&;

// Both limits are inclusive. Handlers call this first in their || chains or before them, because
// the code after it indexes `a` without another check.
bool argCount(A a, size_t lo, size_t hi, const char* form, std::string& f) {
  if (a.size() >= lo && a.size() <= hi) return true;
  f = std::string("expected: ") + form;
  return false;
}

// Returns null with the reason in `f`, so callers only need to return false. The pointer is used
// within one command; drag, which needs the node over several frames, wraps it in a Ref.
Node* nodeAt(const std::string& path, std::string& f) {
  Node* n = findNode(path);
  if (!n) f = "no node \"" + path + "\" in the active scene or among the persistent nodes";
  return n;
}

// Pixels on the screen, or between two points of it.
bool number(const Token& t, float& out, std::string& f) {
  // A quoted token gets its quotes back before parsing, which makes it fail: 12 is a number but
  // "12" in quotes is text, and the message shows it as written. Negative values are allowed since
  // drags use them as offsets.
  double d;
  if (!parseDecimal(t.quoted ? "\"" + t.text + "\"" : t.text, -100000, 100000, "a number of pixels",
                    d, f))
    return false;
  out = static_cast<float>(d);
  return true;
}

// Takes 0 to `hi` and refuses quoted tokens in the same way as number(). The callers pass at most
// kMaxFrames, so the cast to long loses nothing.
bool count(const Token& t, long& out, long long hi, const char* what, std::string& f) {
  long long v;
  if (!parseWhole(t.quoted ? "\"" + t.text + "\"" : t.text, 0, hi, what, v, f)) return false;
  out = static_cast<long>(v);
  return true;
}

// Only the bare words count; a quoted "true" is refused like any other text.
bool flag(const Token& t, bool& out, std::string& f) {
  if (!t.quoted && (t.text == "true" || t.text == "false")) {
    out = t.text == "true";
    return true;
  }
  f = "expected true or false, not \"" + t.text + "\"";
  return false;
}

// Null when something other than the script feeds the tracker, for instance a real camera; the
// command then fails with the name of that feed instead of having no effect.
ScriptedTrackerFeed* scripted(std::string& f) {
  ScriptedTrackerFeed* s = tracker().scriptedFeed();
  if (!s)
    f = std::string("the tracker is fed by \"") + tracker().feed().name() + "\", not by the script";
  return s;
}

// A script may speak before the tracker runs; say so in the log, where an expectation can see it.
void noteIfStopped(const std::string& what) {
  if (!tracker().isRunning())
    Log::info("Tracker not running: " + what + " is delivered once it runs");
}

// ID | string "TEXT" | bytes HEX
bool markerId(A a, MarkerInstanceId& id, std::string& f) {
  const char* form = "marker found|lost ID | string \"TEXT\" | bytes HEX";
  // One bare token is a numeric id. It is read as a long long, so ids above LLONG_MAX are refused,
  // and the lower limit 0 keeps the cast to unsigned from changing the value. A single quoted
  // token falls through to the usage message.
  if (a.size() == 1 && !a[0].quoted) {
    long long v;
    if (!parseWhole(a[0].text, 0, LLONG_MAX, "a numeric marker id", v, f)) return false;
    id = MarkerInstanceId::numeric(static_cast<std::uint64_t>(v));
    return true;
  }
  if (a.size() == 2 && !a[0].quoted && a[0].text == "string") {
    id = MarkerInstanceId::string(a[1].text);
    return true;
  }
  if (a.size() == 2 && !a[0].quoted && a[0].text == "bytes") {
    std::vector<std::uint8_t> b;
    // An empty byte string is refused along with bad digits, so a bytes id has at least one byte.
    if (!parseHex(a[1].text, b) || b.empty()) {
      f = "\"" + a[1].text + "\" is not a hexadecimal byte string";
      return false;
    }
    id = MarkerInstanceId::fromBytes(std::move(b));
    return true;
  }
  f = std::string("expected: ") + form;
  return false;
}

// There are two ways to fail, no node or no AudioSource on it. Each leaves its own reason in `f`,
// and callers see null for both.
AudioSource* sourceAt(const std::string& path, std::string& f) {
  Node* n = nodeAt(path, f);
  if (!n) return nullptr;
  auto* s = n->getComponent<AudioSource>();
  if (!s) f = "the node \"" + path + "\" has no AudioSource";
  return s;
}

// Where a drag on a node starts: its rect's centre, its projection by the main camera, or the
// centre of the screen.
Vec2 screenPointOf(Node* n) {
  if (RectTransform* r = rectOf(n)) return r->screenRect().center();
  Runtime* rt = Runtime::current();
  Vec2 centre{rt->screenWidth / 2.0f, rt->screenHeight / 2.0f};
  if (Camera* cam = Camera::main()) {
    // A projection with a negative coordinate is not used as a starting point; the drag then
    // begins at the centre, (960, 540) on a 1920x1080 screen.
    Vec2 p = cam->worldToScreenPoint(n->position());
    if (p.x >= 0 && p.y >= 0) return p;
  }
  return centre;
}

// One component that implements DragHandler is enough. The drag command asks this first, so that a
// script aimed at the wrong node fails with a reason rather than dragging to no effect.
bool takesDrags(Node* n) {
  for (auto& c : n->components())
    if (dynamic_cast<DragHandler*>(c.get())) return true;
  return false;
}

// Queues input on the current runtime, which must exist. Handlers post first and run the frame
// afterwards, and their functions capture by value because they may be called after the posting
// code has moved on.
void post(std::function<void()> fn) { Runtime::current()->post(std::move(fn)); }

}  // namespace

// Each entry is a name, a handler and its help line. A handler returns true on success, or false
// with the reason in `f`. Commands that act check their arguments first, then hand over the input
// and run frames, so the next script line sees the result. The "expect" commands only compare the
// present state and run no frame.
void registerArCommands() {
  // ---- tracker
  auto markerCommand = [](bool found) {
    // One body serves both marker commands. `found` is captured by value since the returned
    // handler outlives the call that made it.
    return [found](R& r, A a, std::string& f) {
      MarkerInstanceId id;
      // The id and the feed are both settled before anything is shown or hidden, so a refused
      // command leaves the feed as it was.
      if (!markerId(a, id, f)) return false;
      ScriptedTrackerFeed* feed = scripted(f);
      if (!feed) return false;
      noteIfStopped("marker " + id.text());
      if (found)
        feed->showMarker(id);
      else
        feed->hideMarker(id);
      return r.runFrames(1, f);
    };
  };
  R::addCommand("marker found", markerCommand(true),
                "marker found ID | string \"TEXT\" | bytes HEX: a coded marker comes into view; "
                "runs a frame");
  R::addCommand(
      "marker lost", markerCommand(false),
      "marker lost ID | string \"TEXT\" | bytes HEX: a coded marker leaves the view; runs a frame");

  R::addCommand(
      "trackable",
      [](R& r, A a, std::string& f) {
        if (!argCount(a, 2, 3, "trackable PATH STATUS [DISTANCE]", f)) return false;
        Node* n = nodeAt(a[0].text, f);
        if (!n) return false;
        auto* t = n->getComponent<Trackable>();
        if (!t) {
          f = "the node \"" + a[0].text + "\" has no Trackable";
          return false;
        }
        auto status = parseTrackingStatus(a[1].text);
        if (!status) {
          f = "expected NO_POSE, LIMITED, DETECTED, TRACKED or EXTENDED_TRACKED, not \"" +
              a[1].text + "\"";
          return false;
        }
        ScriptedTrackerFeed* feed = scripted(f);
        if (!feed) return false;
        // The camera sees the target straight ahead, by default 0.4 m away (arm's length).
        Pose pose;
        double distance = 0.4;
        // The distance is parsed only when a third argument is there; otherwise 0.4 stays. A bad
        // one returns before the feed is touched.
        if (a.size() == 3 &&
            !parseDecimal(a[2].text, 0.001, 1000, "a distance in metres", distance, f))
          return false;
        // Only the position is set, along z: a distance of 1.5 gives (0, 0, 1.5), and the rest of
        // the pose keeps its defaults. The pose goes along with every status, NO_POSE included.
        pose.position = {0, 0, static_cast<float>(distance)};
        noteIfStopped(a[0].text + " " + a[1].text);
        feed->setStatus(*t, *status, pose);
        return r.runFrames(1, f);
      },
      "trackable PATH STATUS [DISTANCE]: the camera sees a trackable as NO_POSE, LIMITED, "
      "DETECTED, "
      "TRACKED or EXTENDED_TRACKED, straight ahead at DISTANCE metres (0.4); runs a frame");

  R::addCommand(
      "expect trackable",
      [](R&, A a, std::string& f) {
        if (!argCount(a, 2, 2, "expect trackable PATH STATUS", f)) return false;
        Node* n = nodeAt(a[0].text, f);
        if (!n) return false;
        auto* t = n->getComponent<Trackable>();
        auto want = parseTrackingStatus(a[1].text);
        // Both failures share this branch. A missing Trackable is reported ahead of a bad status
        // when both apply.
        if (!t || !want) {
          f = !t ? "the node \"" + a[0].text + "\" has no Trackable"
                 : "\"" + a[1].text + "\" is not a status";
          return false;
        }
        // Compares what has reached the trackable, not what the script asked for. A status given
        // while the tracker is stopped is therefore not seen here yet.
        if (t->status() == *want) return true;
        f = std::string("expected ") + toString(*want) + ", found " + toString(t->status());
        return false;
      },
      "expect trackable PATH STATUS: the status the tracker last delivered to a trackable");

  R::addCommand(
      "expect torch",
      [](R&, A a, std::string& f) {
        bool want;
        if (!argCount(a, 1, 1, "expect torch true|false", f) || !flag(a[0], want, f)) return false;
        // Past this line the two values differ, so the message can derive the found state as the
        // opposite of the wanted one.
        if (tracker().torch() == want) return true;
        f = std::string("expected the torch ") + (want ? "on" : "off") + ", found it " +
            (want ? "off" : "on");
        return false;
      },
      "expect torch true|false: the torch as last requested");

  R::addCommand(
      "expect focus",
      [](R&, A a, std::string& f) {
        if (!argCount(a, 1, 1, "expect focus MODE", f)) return false;
        auto want = parseFocusMode(a[0].text);
        if (!want) {
          f = "expected normal, continuous-auto, triggered-auto, infinity or macro, not \"" +
              a[0].text + "\"";
          return false;
        }
        if (tracker().focusMode() == *want) return true;
        f = std::string("expected the focus mode ") + toString(*want) + ", found " +
            toString(tracker().focusMode());
        return false;
      },
      "expect focus MODE: the focus mode last requested (normal, continuous-auto, triggered-auto, "
      "infinity, macro)");

  // ---- touches and drags
  auto touchAt = [](bool down) {
    return [down](R& r, A a, std::string& f) {
      const char* form = down ? "touch down X Y [FINGER]" : "touch move X Y [FINGER]";
      float x, y;
      long finger = 0;
      // The order matters: the argument count is checked before a[0] and a[1] are read.
      if (!argCount(a, 2, 3, form, f) || !number(a[0], x, f) || !number(a[1], y, f)) return false;
      if (a.size() == 3 && !count(a[2], finger, 9, "a finger", f)) return false;
      int id = static_cast<int>(finger);
      Vec2 p{x, y};
      post([down, id, p] {
        // Touches and PointerEvents are separate routes for input, and both get the same finger
        // and point, so code that polls touches and code that handles pointer events agree.
        if (down) {
          Touches::press(id, p);
          PointerEvents::press(id, p);
        } else {
          Touches::move(id, p);
          PointerEvents::move(id, p);
        }
      });
      return r.runFrames(1, f);
    };
  };
  R::addCommand(
      "touch down", touchAt(true),
      "touch down X Y [FINGER]: a finger (0 by default) touches the screen; runs a frame");
  R::addCommand("touch move", touchAt(false),
                "touch move X Y [FINGER]: a finger moves; runs a frame");
  R::addCommand(
      "touch up",
      [](R& r, A a, std::string& f) {
        long finger = 0;
        if (!argCount(a, 0, 1, "touch up [FINGER]", f)) return false;
        if (a.size() == 1 && !count(a[0], finger, 9, "a finger", f)) return false;
        int id = static_cast<int>(finger);
        post([id] {
          // Looked up when the posted function runs, and copied before the release, so the pointer
          // release happens where the finger last was. A finger that is not down gives a default
          // Vec2.
          const Touch* t = Touches::find(id);
          Vec2 p = t ? t->position : Vec2{};
          Touches::release(id);
          PointerEvents::release(id, p);
        });
        return r.runFrames(1, f);
      },
      "touch up [FINGER]: a finger leaves the screen; runs a frame");

  R::addCommand(
      "pinch",
      [](R& r, A a, std::string& f) {
        float x, y, from, to;
        long frames = 10;
        if (!argCount(a, 4, 5, "pinch X Y FROM TO [FRAMES]", f) || !number(a[0], x, f) ||
            !number(a[1], y, f) || !number(a[2], from, f) || !number(a[3], to, f))
          return false;
        if (a.size() == 5 && !count(a[4], frames, kMaxFrames, "a number of frames", f))
          return false;
        // count() lets 0 through, and the steps below divide by `frames`. At least one step is
        // made.
        if (frames < 1) frames = 1;
        // Fingers 0 and 1 side by side about (X, Y), FROM pixels apart, move evenly to TO apart.
        auto place = [x, y](float d) { return std::pair{Vec2{x - d / 2, y}, Vec2{x + d / 2, y}}; };
        const std::pair<Vec2, Vec2> first = place(from);
        // Only Touches is told here and in the steps below; unlike the touch commands, a pinch
        // posts nothing to PointerEvents. The press has a frame of its own, so the starting
        // distance is seen before any movement.
        post([first] {
          Touches::press(0, first.first);
          Touches::press(1, first.second);
        });
        if (!r.runFrames(1, f)) return false;
        // Counting from 1 makes the last step land on TO. "pinch 500 400 100 300 2" presses at x
        // 450 and 550, moves to 400 and 600 (200 apart), then to 350 and 650 (300 apart). With the
        // press and the lift it runs FRAMES + 2 frames.
        for (long i = 1; i <= frames; ++i) {
          const std::pair<Vec2, Vec2> at =
              place(from + (to - from) * static_cast<float>(i) / static_cast<float>(frames));
          post([at] {
            Touches::move(0, at.first);
            Touches::move(1, at.second);
          });
          if (!r.runFrames(1, f)) return false;
        }
        // The lift comes in a frame after the last move, so the final distance is seen with both
        // fingers still down.
        post([] {
          Touches::release(0);
          Touches::release(1);
        });
        return r.runFrames(1, f);
      },
      "pinch X Y FROM TO [FRAMES]: two fingers about (X, Y) go from FROM to TO pixels apart over "
      "FRAMES frames (10), then lift");

  R::addCommand(
      "drag",
      [](R& r, A a, std::string& f) {
        float dx, dy;
        long frames = 10;
        if (!argCount(a, 3, 4, "drag PATH DX DY [FRAMES]", f) || !number(a[1], dx, f) ||
            !number(a[2], dy, f))
          return false;
        if (a.size() == 4 && !count(a[3], frames, kMaxFrames, "a number of frames", f))
          return false;
        // Must come before the step is computed, since that divides by `frames`.
        if (frames < 1) frames = 1;
        Node* n = nodeAt(a[0].text, f);
        if (!n) return false;
        if (!takesDrags(n)) {
          f = "the node \"" + a[0].text + "\" has no behaviour that takes drags";
          return false;
        }
        // Held as a Ref and not as the plain pointer, because whole frames run between the steps.
        Ref<Node> target(n);
        Vec2 step{dx / static_cast<float>(frames), dy / static_cast<float>(frames)};
        // Taken once, so the path stays fixed on the screen even when the node moves with the
        // drag.
        Vec2 start = screenPointOf(n);
        // Frame 1 begins and makes the first step, each next frame one step, the last one ends.
        for (long i = 1; i <= frames + 1; ++i) {
          // "drag PATH 100 0 4" has a step of 25: frames 1 to 4 put the pointer 25, 50, 75 and 100
          // pixels from the start, and frame 5 sends the end. There min() holds the position at
          // 100 and the delta is zero, so the end adds no movement.
          post([target, step, start, i, frames] {
            PointerEvent e;
            e.pressPosition = start;
            e.position = start + step * static_cast<float>(std::min(i, frames));
            e.delta = i <= frames ? step : Vec2{};
            // Begin and the first Drag go out in the same frame with the same event, so Begin
            // already carries the first step, while pressPosition still tells where the drag
            // started.
            if (i == 1) sendDrag(target.get(), DragPhase::Begin, e);
            if (i <= frames)
              sendDrag(target.get(), DragPhase::Drag, e);
            else
              sendDrag(target.get(), DragPhase::End, e);
          });
          if (!r.runFrames(1, f)) return false;
        }
        return true;
      },
      "drag PATH DX DY [FRAMES]: drags on a node by (DX, DY) pixels over FRAMES frames (10): "
      "begin, drags, end");

  // ---- audio
  R::addCommand(
      "expect playing",
      [](R&, A a, std::string& f) {
        bool want;
        if (!argCount(a, 2, 2, "expect playing PATH true|false", f) || !flag(a[1], want, f))
          return false;
        AudioSource* s = sourceAt(a[0].text, f);
        if (!s) return false;
        if (s->isPlaying() == want) return true;
        f = "expected the AudioSource on \"" + a[0].text + "\" " + (want ? "playing" : "silent") +
            ", found it " + (want ? "silent" : "playing");
        // Names the clip being played, which helps most when silence was expected.
        if (const AudioClip* c = s->playingClip()) f += " (\"" + c->name() + "\")";
        return false;
      },
      "expect playing PATH true|false: whether the AudioSource on a node plays (its clip or a "
      "one-shot)");

  R::addCommand(
      "expect clip",
      [](R&, A a, std::string& f) {
        if (!argCount(a, 2, 2, "expect clip PATH \"NAME\"", f)) return false;
        AudioSource* s = sourceAt(a[0].text, f);
        if (!s) return false;
        // The clip playing now goes first, as a one-shot may differ from the source's own clip.
        // The fallback means that this command can pass while nothing plays; "expect playing"
        // tests that.
        const AudioClip* c = s->playingClip();
        if (!c) c = s->clip.get();
        std::string got = c ? c->name() : "";
        if (got == a[1].text) return true;
        f = "expected the clip \"" + a[1].text + "\", found " + (c ? "\"" + got + "\"" : "none") +
            (s->isPlaying() ? " playing" : " (not playing)");
        return false;
      },
      "expect clip PATH \"NAME\": the clip the AudioSource on a node plays now, or else its clip "
      "(NAME: the file name without extension)");

  // ---- URLs
  R::addCommand(
      "expect url",
      [](R&, A a, std::string& f) {
        if (!argCount(a, 1, 1, "expect url \"URL\"|none", f)) return false;
        const auto& all = Url::requests();
        // Only the bare word means that nothing was opened; a quoted "none" is compared as a URL.
        // It passes only while the list of requests is empty.
        if (!a[0].quoted && a[0].text == "none") {
          if (all.empty()) return true;
          f = "expected no URL opened, found \"" + all.back() + "\"";
          return false;
        }
        // Just the latest request counts, and it must match in full; earlier ones are ignored.
        if (!all.empty() && all.back() == a[0].text) return true;
        f = "expected the URL \"" + a[0].text + "\" opened last, found " +
            (all.empty() ? "none" : "\"" + all.back() + "\"");
        return false;
      },
      "expect url \"URL\"|none: the URL asked to open last (headless runs log it and open "
      "nothing)");

  R::addCommand(
      "expect opened",
      [](R&, A a, std::string& f) {
        if (!argCount(a, 1, 1, "expect opened \"END\"|none", f)) return false;
        const auto& all = Url::fileRequests();
        if (!a[0].quoted && a[0].text == "none") {
          if (all.empty()) return true;
          f = "expected no file opened, found \"" + all.back() + "\"";
          return false;
        }
        // The added "/" makes the match start at a whole name: "sheet.pdf" fits "/out/sheet.pdf"
        // but not "/out/mysheet.pdf", and "out/sheet.pdf" fits as well if a "/" stands before it.
        if (!all.empty() && all.back().ends_with("/" + a[0].text)) return true;
        f = "expected a file ending in \"" + a[0].text + "\" opened last, found " +
            (all.empty() ? "none" : "\"" + all.back() + "\"");
        return false;
      },
      "expect opened \"END\"|none: the file asked to open last ends in END (a file name, "
      "or folders and a file name); headless runs log it and open nothing");
}

}  // namespace el::app
