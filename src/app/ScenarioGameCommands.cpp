// Scenario commands of the assembly game: typing into a text field, touches on what a node shows
// in 3D, drops of a part on a slot, the high-score file through the scores command, and
// expectations on selection, tints, slots and the game's score, time and state.

#include <cmath>
#include <filesystem>
#include <sstream>

#include "app/Numbers.h"
#include "app/ScenarioRunner.h"
#include "game/GameManager.h"
#include "game/GameScore.h"
#include "game/GameTimer.h"
#include "game/HighScoreFile.h"
#include "game/ScoresCommand.h"
#include "game/Slot.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/input/PointerEvents.h"
#include "platform/input/TextInput.h"
#include "platform/input/Touch.h"
#include "platform/input/TouchSelection.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/DataFolder.h"
#include "platform/ui/InputField.h"

namespace el::app {

namespace {

using R = ScenarioRunner;
using A = const std::vector<Token>&;

// Plays the part of a learner's fingers and compares the game's state with what a script expects.
// Touch commands project a node to a screen point through the main camera, post the input to the
// runtime and run frames so that the game reacts to it; a finger pressed by one command stays down
// for the next. The expect commands run no frame and read nodes, the game's static state or the
// high-score file as they are at that moment. A handler returning false explains itself in its
// string argument, which several of them need to be empty on entry.
Node* nodeAt(const std::string& path, std::string& failure) {
  Node* n = findNode(path);
  if (!n) failure = "no node \"" + path + "\" in the active scene or among the persistent nodes";
  return n;
}

// Accepts just the two lower-case words, quoted or not. On failure out is left alone and the
// message is set, which the callers use to tell a bad word from a wrong number of arguments.
bool flag(const Token& t, bool& out, std::string& failure) {
  if (t.text == "true" || t.text == "false") {
    out = t.text == "true";
    return true;
  }
  failure = "expected true or false, not \"" + t.text + "\"";
  return false;
}

// Passes the token's text on as it stands, so quotes around a number make no difference here.
bool whole(const Token& t, long long lo, long long hi, const char* what, long long& out,
           std::string& failure) {
  return parseWhole(t.text, lo, hi, what, out, failure);
}

// Where a node's origin shows on the screen through the main camera.
bool screenPointOf(const std::string& path, Vec2& out, std::string& failure) {
  Node* n = nodeAt(path, failure);
  if (!n) return false;
  const Camera* cam = Camera::main();
  if (!cam) {
    failure = "no camera shows \"" + path + "\"";
    return false;
  }
  // A depth of zero or less means in the camera's plane or behind it, where projecting would give
  // no meaningful screen point.
  if (depthInFront(*cam, n->position()) <= 0) {
    failure = "\"" + path + "\" is behind the camera";
    return false;
  }
  out = cam->worldToScreenPoint(n->position());
  return true;
}

// Needs a current runtime. The posted functions capture finger and point by value, so they do not
// depend on locals of the handler that posted them.
void post(std::function<void()> fn) { Runtime::current()->post(std::move(fn)); }

// A finger moves from where it is to `to` in `frames` steps, one frame each.
bool moveFinger(R& r, int finger, Vec2 to, long frames, std::string& f) {
  // Moving needs a finger that is already down; this does not press one.
  const Touch* t = Touches::find(finger);
  if (!t) {
    f = "finger " + std::to_string(finger) + " is not on the screen";
    return false;
  }
  // The start is copied before any frame runs, since the touch itself changes with each step and
  // would spoil the interpolation.
  const Vec2 from = t->position;
  // Counting from 1 skips the starting point and ends on the goal: from x 100 to 200 in 4 frames
  // the finger is at 125, 150, 175 and 200.
  for (long i = 1; i <= frames; ++i) {
    const Vec2 p = from + (to - from) * (float(i) / float(frames));
    // Touch state and pointer events are separate receivers, so both are told of each step with
    // the same point.
    post([finger, p] {
      Touches::move(finger, p);
      PointerEvents::move(finger, p);
    });
    // One frame per step lets the game see every position. If a frame fails, the move stops there
    // and the finger remains down.
    if (!r.runFrames(1, f)) return false;
  }
  return true;
}

// The one place that names the file, shared by the scores command and both high-score
// expectations.
std::filesystem::path highScoreFile() { return dataFolder() / "highscores.dat"; }

}  // namespace

void registerGameCommands() {
  R::addCommand(
      "touch node",
      [](R& r, A a, std::string& f) {
        long long finger = 0;
        if (a.size() < 1 || a.size() > 2) {
          f = "expected: touch node PATH [FINGER]";
          return false;
        }
        if (a.size() == 2 && !whole(a[1], 0, 9, "a finger", finger, f)) return false;
        Vec2 p;
        if (!screenPointOf(a[0].text, p, f)) return false;
        const int id = static_cast<int>(finger);
        // Nothing here lifts the finger again, so a following `touch over` with the same finger
        // can drag from this point.
        post([id, p] {
          Touches::press(id, p);
          PointerEvents::press(id, p);
        });
        return r.runFrames(1, f);
      },
      "touch node PATH [FINGER]: a finger touches the screen where the node's origin shows (main "
      "camera); runs a frame");

  R::addCommand(
      "touch over",
      [](R& r, A a, std::string& f) {
        long long frames = 10, finger = 0;
        if (a.size() < 1 || a.size() > 3) {
          f = "expected: touch over PATH [FRAMES] [FINGER]";
          return false;
        }
        if (a.size() >= 2 && !whole(a[1], 1, kMaxFrames, "a number of frames", frames, f))
          return false;
        if (a.size() == 3 && !whole(a[2], 0, 9, "a finger", finger, f)) return false;
        Vec2 p;
        // The goal is measured once, before the first step. A node that moves during these frames
        // is not followed.
        if (!screenPointOf(a[0].text, p, f)) return false;
        return moveFinger(r, static_cast<int>(finger), p, static_cast<long>(frames), f);
      },
      "touch over PATH [FRAMES] [FINGER]: the finger (0) moves to where the node's origin shows, "
      "in FRAMES steps (10), a frame each");

  R::addCommand(
      "drop",
      [](R& r, A a, std::string& f) {
        long long frames = 10;
        if (a.size() < 2 || a.size() > 3) {
          f = "expected: drop PATH TARGET [FRAMES]";
          return false;
        }
        if (a.size() == 3 && !whole(a[2], 1, kMaxFrames, "a number of frames", frames, f))
          return false;
        Vec2 from, to;
        // Both points are taken before the press, so the drag ends where TARGET showed at the
        // start, even if picking up the part changes the scene.
        if (!screenPointOf(a[0].text, from, f) || !screenPointOf(a[1].text, to, f)) return false;
        // The press gets a frame of its own, so the game handles it before the first movement
        // arrives. With the default of 10 steps a drop takes 12 frames: press, 10 moves, release.
        post([from] {
          Touches::press(0, from);
          PointerEvents::press(0, from);
        });
        if (!r.runFrames(1, f) || !moveFinger(r, 0, to, static_cast<long>(frames), f)) return false;
        // Released at the same point the last step reached, so the pointer does not jump on
        // lifting.
        post([to] {
          Touches::release(0);
          PointerEvents::release(0, to);
        });
        return r.runFrames(1, f);
      },
      "drop PATH TARGET [FRAMES]: finger 0 touches the node PATH where it shows, moves over TARGET "
      "in FRAMES (10) "
      "frames and lifts there");

  R::addCommand(
      "scores",
      [](R&, A a, std::string& f) {
        // The file's path comes first and the script's own words follow, which ties the command to
        // the data folder's file.
        std::vector<std::string> args{highScoreFile().string()};
        for (const Token& t : a) args.push_back(t.text);
        std::ostringstream out, err;
        // Comes before the command so that it has a folder to write the file into.
        ensureDataFolder();
        const int rc = game::runScoresCommand(args, out, err);
        if (rc == 0) return true;
        // Error output is shown only on a non-zero exit code; the normal output is collected and
        // dropped.
        f = "enginelab scores exited with " + std::to_string(rc) + ": " + err.str();
        return false;
      },
      "scores ARGUMENTS: runs `enginelab scores` on the data folder's highscores.dat (--add NAME "
      "SCORE SECONDS, --reset)");

  R::addCommand(
      "expect selected",
      [](R&, A a, std::string& f) {
        bool want = false;
        if (a.size() != 2 || !flag(a[1], want, f)) {
          // An empty message here means the number of arguments was wrong, because flag() writes
          // its own for a bad word.
          if (f.empty()) f = "expected: expect selected PATH true|false";
          return false;
        }
        Node* n = nodeAt(a[0].text, f);
        if (!n) return false;
        auto* s = n->getComponent<Selectable>();
        // A node without a Selectable counts as not selected, so expecting false succeeds on it.
        const bool got = s && s->isSelected();
        if (got == want) return true;
        f = std::string("expected \"") + a[0].text + "\" " + (want ? "" : "not ") + "selected";
        return false;
      },
      "expect selected PATH true|false: whether the selectable on the node is selected");

  R::addCommand(
      "expect material",
      [](R&, A a, std::string& f) {
        if (a.size() != 2) {
          f = "expected: expect material PATH \"ASSET\"|none";
          return false;
        }
        Node* n = nodeAt(a[0].text, f);
        if (!n) return false;
        // The bare word none becomes the empty string, which stands for no material below. In
        // quotes it is taken as an asset path like another.
        const std::string want = a[1].quoted ? a[1].text : (a[1].text == "none" ? "" : a[1].text);
        auto meshes = n->getComponentsInChildren<MeshRenderer>(true);
        // Without this the loop would have nothing to compare and the expectation would pass on a
        // node that draws nothing.
        if (meshes.empty()) {
          f = "the node \"" + a[0].text + "\" has no mesh renderer";
          return false;
        }
        for (MeshRenderer* m : meshes) {
          // A missing material gives the empty string and so matches none; otherwise the asset
          // path must match exactly. The first mesh that differs ends the check and is named in
          // the message.
          const std::string got = m->material ? m->material->assetPath() : "";
          if (got != want) {
            f = "expected every mesh of \"" + a[0].text + "\" drawn with " +
                (want.empty() ? "no material" : want) + ", found " + (got.empty() ? "none" : got) +
                " on " + m->node()->path();
            return false;
          }
        }
        return true;
      },
      "expect material PATH \"ASSET\"|none: every mesh renderer on the node and below it has that "
      "material");

  R::addCommand(
      "expect slotted",
      [](R&, A a, std::string& f) {
        bool want = false;
        if (a.size() != 2 || !flag(a[1], want, f)) {
          if (f.empty()) f = "expected: expect slotted PATH true|false";
          return false;
        }
        Node* n = nodeAt(a[0].text, f);
        if (!n) return false;
        auto* s = n->getComponent<game::Slot>();
        // Unlike `expect selected`, a missing component is a failure whichever value is expected,
        // so a wrong path cannot pass as an empty slot.
        if (!s) {
          f = "the node \"" + a[0].text + "\" has no Slot";
          return false;
        }
        if ((s->slottedAttachment() != nullptr) == want) return true;
        f = std::string("expected the slot \"") + a[0].text + "\" " + (want ? "filled" : "empty");
        return false;
      },
      "expect slotted PATH true|false: whether the slot on the node holds a part");

  R::addCommand(
      "expect score",
      [](R&, A a, std::string& f) {
        long long want = 0;
        // The count is tested first, so a[0] is read only when it exists. The range stops at the
        // largest 32-bit signed value.
        if (a.size() != 1 || !whole(a[0], 0, 2147483647, "a score", want, f)) {
          if (f.empty()) f = "expected: expect score N";
          return false;
        }
        if (game::GameScore::score() == want) return true;
        f = "expected the score " + std::to_string(want) + ", found " +
            std::to_string(game::GameScore::score());
        return false;
      },
      "expect score N: the game's score");

  R::addCommand(
      "expect elapsed",
      [](R&, A a, std::string& f) {
        double want = 0, within = 0.001;
        // within keeps its 0.001 unless a second argument is given. The bounds are inclusive: with
        // 12 expected and a tolerance of 0.5, both 11.5 and 12.5 pass.
        if (a.size() < 1 || a.size() > 2 || !parseDecimal(a[0].text, 0, 1e9, "seconds", want, f) ||
            (a.size() == 2 && !parseDecimal(a[1].text, 0, 1e9, "seconds", within, f))) {
          if (f.empty()) f = "expected: expect elapsed SECONDS [WITHIN]";
          return false;
        }
        const double got = game::GameTimer::elapsedTime;
        if (std::fabs(got - want) <= within) return true;
        std::ostringstream s;
        s << "expected the game time " << want << " s (within " << within << "), found " << got;
        f = s.str();
        return false;
      },
      "expect elapsed SECONDS [WITHIN]: the game's elapsed time, within WITHIN (0.001) seconds");

  R::addCommand(
      "expect completed",
      [](R&, A a, std::string& f) {
        bool want = false;
        if (a.size() != 1 || !flag(a[0], want, f)) {
          if (f.empty()) f = "expected: expect completed true|false";
          return false;
        }
        // Compares the game's static flag as it stands now; frames needed to reach the end must
        // have been run by earlier commands.
        if (game::GameManager::isCompleted == want) return true;
        f = std::string("expected the game ") + (want ? "complete" : "not complete");
        return false;
      },
      "expect completed true|false: whether the game is complete");

  R::addCommand(
      "expect highscores",
      [](R&, A a, std::string& f) {
        long long want = 0;
        if (a.size() != 1 || !whole(a[0], 0, 1000000000, "a count", want, f)) {
          if (f.empty()) f = "expected: expect highscores N";
          return false;
        }
        game::HighScoreTable t;
        std::string error;
        const auto st = game::loadHighScoreFile(highScoreFile(), t, error);
        // Only these two statuses fail. After any other the table is counted as loaded, so one
        // left empty matches an expected 0.
        if (st == game::LoadStatus::Damaged || st == game::LoadStatus::Unreadable) {
          f = "the high-score file cannot be read: " + error;
          return false;
        }
        if (static_cast<long long>(t.scores.size()) == want) return true;
        f = "expected " + std::to_string(want) + " results in the high-score file, found " +
            std::to_string(t.scores.size());
        return false;
      },
      "expect highscores N: the data folder's high-score file holds N results");

  R::addCommand(
      "expect highscore",
      [](R&, A a, std::string& f) {
        long long index = 0, score = 0;
        double seconds = 0;
        // The count comes first because the later tests index up to a[3]. The name has to be
        // quoted, which allows spaces and an empty name; the score may be negative here, unlike in
        // `expect score`.
        if (a.size() != 4 || !a[1].quoted || !whole(a[0], 0, 1000000000, "an index", index, f) ||
            !whole(a[2], -2147483648LL, 2147483647, "a score", score, f) ||
            !parseDecimal(a[3].text, -1e30, 1e30, "seconds", seconds, f)) {
          if (f.empty()) f = "expected: expect highscore INDEX \"NAME\" SCORE SECONDS";
          return false;
        }
        game::HighScoreTable t;
        std::string error;
        const auto st = game::loadHighScoreFile(highScoreFile(), t, error);
        if (st == game::LoadStatus::Damaged || st == game::LoadStatus::Unreadable) {
          f = "the high-score file cannot be read: " + error;
          return false;
        }
        // Must come before the entry is read. Entries count from 0, so with 3 results the indexes
        // 0 to 2 are accepted.
        if (index >= static_cast<long long>(t.scores.size())) {
          f = "the high-score file holds " + std::to_string(t.scores.size()) +
              " results, no entry " + std::to_string(index);
          return false;
        }
        const game::HighScore& h = t.scores[static_cast<size_t>(index)];
        // An entry without a name is compared as an empty one, so a script expects it with empty
        // quotes.
        const std::string name = h.playerName.value_or("");
        // Name and score must match exactly, while the time may differ by up to 0.001 s, since it
        // is a fraction that the script gives in decimal.
        if (name == a[1].text && h.score == score && std::fabs(h.time - seconds) <= 0.001)
          return true;
        std::ostringstream s;
        s << "expected entry " << index << " \"" << a[1].text << "\" " << score << " " << seconds
          << ", found \"" << name << "\" " << h.score << " " << h.time;
        f = s.str();
        return false;
      },
      "expect highscore INDEX \"NAME\" SCORE SECONDS: entry INDEX (from 0, file order) of the "
      "high-score file");
}

}  // namespace el::app
