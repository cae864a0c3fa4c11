#pragma once
// A simulated camera the learner points from the scan screen (there is no webcam): it looks at
// one target of the printed sheet at a time, or at a whole page of it. The tracker's feed hands
// one out when its camera is simulated (TrackerFeed::steerable()); a real camera has none.

#include <string>

namespace el {

enum class CameraMove { Previous, Next, Closer, Farther, Tilt, WholePage };

class SteerableCamera {
 public:
  virtual ~SteerableCamera() = default;
  // Looks at the first target the loaded scenes track, alone and straight on: their first
  // picture card, else coded marker 1. `markerCount`: how many coded markers the sheet has.
  virtual void lookAtFirst(int markerCount) = 0;
  // Previous / next: the target before or after (pictures, then markers), alone; closer and
  // farther by a step, within the distances at which targets are still found; tilt: the next
  // of a few angles; whole page: the page of the sheet holding the target, and back.
  virtual void move(CameraMove move) = 0;
  // What it looks at: "picture Piston", "marker 3", "page 2", "nothing".
  virtual std::string showing() const = 0;
};

}  // namespace el
