#pragma once
// A trackable: something the tracker can recognise and follow, as a component on a node. Two
// kinds: an image target (a printed picture) and a coded-marker slot (the one trackable through
// which every coded marker of a scene is seen; the markers themselves are reported by the
// MarkerManager).
//
// The status is what the tracker last told behaviours, not what a camera sees right now: while
// the trackable's tracking is switched off, or the tracker is stopped or paused, nothing new
// reaches it (see Tracker.h for the delivery rules).

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/Picture.h"

namespace el {

// Values are those content and logs use (0..4).
enum class TrackingStatus {
  NO_POSE = 0,
  LIMITED = 1,
  DETECTED = 2,
  TRACKED = 3,
  EXTENDED_TRACKED = 4
};
template <>
struct EnumNames<TrackingStatus> {
  static constexpr std::string_view names[] = {"NO_POSE", "LIMITED", "DETECTED", "TRACKED",
                                               "EXTENDED_TRACKED"};
};
const char* toString(TrackingStatus s);
// "TRACKED" -> TRACKED; nullopt for any other text.
std::optional<TrackingStatus> parseTrackingStatus(std::string_view text);

enum class TrackableKind { ImageTarget, Marker };
template <>
struct EnumNames<TrackableKind> {
  static constexpr std::string_view names[] = {"imageTarget", "marker"};
};

// Where a target is, relative to the AR camera (the node of the TrackerCamera): metres, the
// camera looking along +z.
struct Pose {
  Vec3 position{};
  Quat rotation{};
};

class Trackable final : public Component {
  EL_TYPE(Trackable)

 public:
  // ---- fields (content order)
  TrackableKind kind = TrackableKind::ImageTarget;
  std::string trackableName;  // empty: the node's name
  Ref<Picture> picture;       // image targets: the printed picture a camera feed looks for
  float width = 0.1f;         // printed width in metres, for poses
  bool followPose = false;    // when set, the node is placed at each pose delivered while shown

  void describe(Fields& f) override;
  void onEnable() override;
  void onDisable() override;

  const std::string& name() const;
  bool isImageTarget() const { return kind == TrackableKind::ImageTarget; }
  bool isMarker() const { return kind == TrackableKind::Marker; }

  // ---- status as delivered by the tracker
  TrackingStatus status() const { return status_; }
  Pose pose() const { return pose_; }
  // False until the tracker has delivered a first status (handlers then hide their targets).
  bool hasReported() const { return reported_; }

  // ---- switching tracking on and off
  // Off: the tracker stops recognising it. If it was delivered as anything but NO_POSE it gets
  // one last change to NO_POSE at the next event step; after that no status change and (for a
  // marker slot) no marker report reaches it until tracking is switched on again, when what the
  // feed sees then is delivered.
  bool trackingEnabled() const { return trackingEnabled_; }
  void setTrackingEnabled(bool on);

  // Raised after the handlers on this node (DefaultTrackableHandler) have been told:
  // (previous, new).
  Event<TrackingStatus, TrackingStatus> statusChanged;

 private:
  friend class Tracker;
  // The tracker's delivery: tells every DefaultTrackableHandler on the node, then raises
  // statusChanged. A first delivery is made even when the status does not change.
  void deliver(TrackingStatus next, const Pose& pose);
  // A new pose while the status stays: no event, but a following node moves with it.
  void updatePose(const Pose& pose);
  void placeAt(const Pose& pose);

  bool trackingEnabled_ = true;
  TrackingStatus status_ = TrackingStatus::NO_POSE;
  Pose pose_{};
  bool reported_ = false;
};

}  // namespace el
