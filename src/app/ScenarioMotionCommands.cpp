// Scenario commands for animations, particle effects, transforms, audio progress and the
// development switch.

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/App.h"
#include "app/ScenarioRunner.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/app/Application.h"
#include "platform/assets/JsonFields.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"

namespace el::app {

namespace {

using R = ScenarioRunner;
using A = const std::vector<Token>&;

// On a miss `f` already holds the reason, so callers only need to return false.
Node* nodeAt(const std::string& path, std::string& f) {
  Node* n = findNode(path);
  if (!n) f = "no node \"" + path + "\" in the active scene or among the persistent nodes";
  return n;
}

// Accepts an unquoted word only if the parse uses up all of it, so "1.5s" is refused, and so are
// "inf" and "nan". `out` is written even when the word is refused, so callers must not use it
// then.
bool number(const Token& t, double& out, std::string& f) {
  char* end = nullptr;
  out = std::strtod(t.text.c_str(), &end);
  if (t.quoted || t.text.empty() || end != t.text.c_str() + t.text.size() || !std::isfinite(out)) {
    f = "\"" + t.text + "\" is not a number";
    return false;
  }
  return true;
}

// Streams print six significant digits by default, so 0.1234567 reads 0.123457. Two values that
// differ by more than a tolerance can look the same in a message, such as 1000 and 1000.002.
std::string show(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

std::string show(Vec3 v) { return "(" + show(v.x) + ", " + show(v.y) + ", " + show(v.z) + ")"; }

// `type` serves only the message and has to be kept in step with T by hand. Null means that either
// the node or the component is missing, and `f` says which.
template <class T>
T* componentAt(const std::string& path, const char* type, std::string& f) {
  Node* n = nodeAt(path, f);
  if (!n) return nullptr;
  T* c = n->getComponent<T>();
  if (!c) f = "the node \"" + path + "\" has no " + type;
  return c;
}

// Paused is asked first, so an effect that reports itself both paused and playing counts as
// paused.
const char* stateOf(const ParticleSystem& p) {
  return p.isPaused() ? "paused" : p.isPlaying() ? "playing" : "stopped";
}

}  // namespace

// None of these commands runs a frame: the checks see the state that the commands before them left
// behind.
void registerMotionCommands() {
  R::addCommand(
      "expect animator",
      [](R&, A a, std::string& f) {
        if (a.size() != 3) {
          f = "expected: expect animator PATH state \"NAME\" | time VALUE | speed VALUE";
          return false;
        }
        auto* an = componentAt<Animator>(a[0].text, "Animator", f);
        if (!an) return false;
        const std::string& what = a[1].text;
        Animator::StateInfo info = an->currentState(0);
        // Handled before the third word is parsed as a number, since a state's name need not be
        // one. The name has to match exactly.
        if (what == "state") {
          if (info.name == a[2].text) return true;
          f = "expected the state \"" + a[2].text + "\" on layer 0, found \"" +
              std::string(info.name) + "\"";
          return false;
        }
        double want;
        // The value is parsed before the word in front of it is checked, so where both are wrong
        // the message is about the number.
        if (!number(a[2], want, f)) return false;
        double got;
        if (what == "time")
          got = info.normalizedTime;
        else if (what == "speed")
          got = an->speed;
        else {
          f = "expected state, time or speed, not \"" + what + "\"";
          return false;
        }
        // The time is compared without wrapping: 0.25 does not match an animator at 1.25, a
        // quarter into its second cycle.
        if (std::fabs(got - want) <= 0.001) return true;
        f = "expected the animator's " + what + " " + show(want) + ", found " + show(got);
        return false;
      },
      "expect animator PATH state \"NAME\" | time VALUE | speed VALUE: the state layer 0 plays, "
      "its "
      "normalized time (1 is the end of the first cycle) or the animator's speed (within 0.001)");

  R::addCommand(
      "expect particles",
      [](R&, A a, std::string& f) {
        if (a.size() != 2 && a.size() != 3) {
          f = "expected: expect particles PATH playing|paused|stopped | count N | some";
          return false;
        }
        auto* p = componentAt<ParticleSystem>(a[0].text, "ParticleSystem", f);
        if (!p) return false;
        const std::string& what = a[1].text;
        if (what == "playing" || what == "paused" || what == "stopped") {
          if (a.size() != 2) {
            f = "expected: expect particles PATH " + what;
            return false;
          }
          if (what == stateOf(*p)) return true;
          f = "expected the effect " + what + ", found it " + stateOf(*p) + " with " +
              std::to_string(p->particleCount()) + " particles";
          return false;
        }
        // Passes in any state as long as one particle lives, so a stopped effect whose last
        // particles are still fading also counts. With a word too many, the line falls through to
        // the general message at the end.
        if (what == "some" && a.size() == 2) {
          if (p->particleCount() > 0) return true;
          f = std::string("expected live particles, found none (the effect is ") + stateOf(*p) +
              ")";
          return false;
        }
        if (what == "count" && a.size() == 3) {
          double n;
          if (!number(a[2], n, f)) return false;
          // Compared as doubles, so "3.0" matches three particles while "2.5" can match no count
          // at all.
          if (static_cast<double>(p->particleCount()) == n) return true;
          f = "expected " + a[2].text + " particles, found " + std::to_string(p->particleCount());
          return false;
        }
        f = "expected playing, paused, stopped, count N or some, not \"" + what + "\"";
        return false;
      },
      "expect particles PATH playing|paused|stopped | count N | some: the state of the particle "
      "effect on a node, or how many particles it has alive");

  R::addCommand(
      "expect transform",
      [](R&, A a, std::string& f) {
        // The coordinates are read from a[2] to a[4] and the tolerance from a[5], so the count has
        // to be settled first.
        if (a.size() != 5 && a.size() != 6) {
          f = "expected: expect transform PATH position|rotation|forward|up X Y Z [TOLERANCE]";
          return false;
        }
        Node* n = nodeAt(a[0].text, f);
        if (!n) return false;
        double v[3], tol = 0.001;
        for (int i = 0; i < 3; ++i)
          if (!number(a[2 + i], v[i], f)) return false;
        // A sixth word replaces the default of 0.001. A negative tolerance is accepted as a
        // number, but then nothing can match.
        if (a.size() == 6 && !number(a[5], tol, f)) return false;
        const Vec3 want{static_cast<float>(v[0]), static_cast<float>(v[1]),
                        static_cast<float>(v[2])};
        const std::string& what = a[1].text;
        if (what == "rotation") {
          // Compared as orientations: Euler angles have more than one spelling.
          const float off = angleBetween(n->rotation(), Quat::euler(want));
          if (off <= tol) return true;
          f = "expected the rotation " + show(want) + ", found " + show(n->eulerAngles()) + " (" +
              show(off) + " degrees away)";
          return false;
        }
        Vec3 got;
        if (what == "position")
          got = n->position();
        else if (what == "forward")
          got = n->forward();
        else if (what == "up")
          got = n->up();
        else {
          f = "expected position, rotation, forward or up, not \"" + what + "\"";
          return false;
        }
        // This is the straight-line distance, not a limit for each axis: being off by 0.0008 on
        // all three axes gives about 0.0014, which fails at 0.001.
        if (distance(got, want) <= tol) return true;
        f = "expected the " + what + " " + show(want) + ", found " + show(got);
        return false;
      },
      "expect transform PATH position|rotation|forward|up X Y Z [TOLERANCE]: a node's world "
      "position, "
      "rotation (Euler angles, within TOLERANCE degrees), forward or up axis (within TOLERANCE, "
      "0.001)");

  R::addCommand(
      "expect played",
      [](R&, A a, std::string& f) {
        if (a.size() != 2) {
          f = "expected: expect played PATH SECONDS";
          return false;
        }
        auto* s = componentAt<AudioSource>(a[0].text, "AudioSource", f);
        double want;
        // The component is tested first, so when it is missing `number` does not run and cannot
        // replace the message already in `f`.
        if (!s || !number(a[1], want, f)) return false;
        // The source must still be playing, so a clip that has ended fails however long it ran.
        // The small slack lets a time of 1.9999995 count as 2 despite rounding.
        if (s->isPlaying() && s->time() + 1e-6 >= want) return true;
        f = "expected the clip to have played at least " + show(want) + " s, found " +
            (s->isPlaying() ? show(s->time()) + " s" : std::string("it silent"));
        return false;
      },
      "expect played PATH SECONDS: the AudioSource on a node plays its clip and has played at "
      "least "
      "that long (so it did not start again)");

  R::addCommand(
      "development",
      [](R&, A a, std::string& f) {
        if (a.size() != 1 || a[0].quoted || (a[0].text != "true" && a[0].text != "false")) {
          f = "expected: development true|false";
          return false;
        }
        // The flags are read, changed in one field and written back whole, so the other build
        // flags keep their values.
        BuildFlags flags = Application::buildFlags();
        flags.development = a[0].text == "true";
        Application::setBuildFlags(flags);
        return true;
      },
      "development true|false: the run counts as a development build from now on (as with "
      "--development)");
}

}  // namespace el::app
