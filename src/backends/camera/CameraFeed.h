#pragma once
// The tracker's camera feed: frames from a CameraSource are read and analysed on a worker
// thread; the results reach behaviours on the main thread only, through the tracker's observe
// calls (so the tracker's rules about stopped, paused and switched-off
// trackables hold for this feed as for the scripted one).
//
// Results are taken at each frame's event step (update(), once a frame, schedules the take), so
// the tracker delivers them in that same step and a pose is drawn in the frame it was taken in.
// Two ways of running, chosen at construction:
//   - stepped (a simulated clock): the take works out the camera frame due at the clock's time,
//     hands it to the worker and waits for its analysis, so a run's statuses never depend on
//     the machine's speed: the frame due at time t is told in the app frame at time t;
//   - free (real time): the worker reads and analyses frames as they come; the take gets the
//     latest result, skipping older ones it had no frame for.
//
// Per frame the status rules (TargetStatus.h) give each picture trackable and each coded marker
// its status; image targets are told through observeStatus, coded markers through the marker
// manager with their numeric id. The scan scenes' background is the latest frame
// (setCameraImage), set by the worker as each frame is read.

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "backends/camera/CameraSource.h"
#include "backends/camera/FrameAnalyser.h"
#include "backends/camera/TargetStatus.h"
#include "platform/ar/Tracker.h"

namespace el::camera {

class VirtualCameraSource;
class VirtualCameraSteering;

struct CameraFeedOptions {
  bool stepped = false;
  // Seconds; the runtime's unscaled time when empty (the simulated clock in headless runs).
  std::function<double()> clock;
  // Coded marker ids 1..markerCount are reported; 0: as many as the scene has pictures.
  int markerCount = 0;
  double extendedGrace = kExtendedGraceSeconds;
};

struct CameraFeedStats {
  long framesRead = 0, framesFailed = 0, framesAnalysed = 0;
  long resultsTaken = 0, resultsSkipped = 0;   // skipped: a newer one came before update()
  double readSeconds = 0, analyseSeconds = 0;  // summed over frames, worker time
};

// When the last result taken by update() was read and analysed (steady clock, seconds).
struct ResultTiming {
  long index = -1;
  double readAt = 0, analysedAt = 0, takenAt = 0;
};

class CameraFeed final : public TrackerFeed {
 public:
  // `analyser` null: the recognition core (makeVisionAnalyser()).
  CameraFeed(std::unique_ptr<CameraSource> source, CameraFeedOptions options = {},
             std::unique_ptr<FrameAnalyser> analyser = nullptr);
  ~CameraFeed() override;

  const char* name() const override { return "camera"; }
  void start() override;
  void stop() override;
  void pause(bool paused) override;
  void update() override;
  bool setFocusMode(FocusMode mode) override;
  bool setTorch(bool on) override;
  SteerableCamera* steerable() override;

  CameraSource& source() { return *source_; }
  // The source when it is the virtual camera, else null.
  VirtualCameraSource* virtualCamera();
  bool stepped() const { return options_.stepped; }
  CameraFeedStats stats() const;
  ResultTiming lastResultTiming() const { return lastTiming_; }
  // What the feed looks for, as last taken from the scene.
  const TargetSpec& targets() const { return spec_; }

 private:
  struct Result {
    long index = -1;
    double time = 0;
    bool ok = false;
    std::vector<Sighting> sightings;
    double readAt = 0, analysedAt = 0;
  };
  struct Reported {  // what this feed last observed for a target
    explicit Reported(double grace) : rule(grace) {}
    TargetStatus rule;
    TrackingStatus told = TrackingStatus::NO_POSE;
    Pose pose;
  };

  void scheduleTake();
  void take();
  void workerLoop();
  bool waitForWork(std::unique_lock<std::mutex>& lock, long& index, double& time);
  void syncTargets();
  void matchVirtualView();
  void apply(const Result& r);
  void observePicture(size_t i, const Sighting* s, double time);
  void observeMarker(int id, const Sighting* s, double time);
  void forgetEverything();
  double now() const;

  CameraFeedOptions options_;
  std::unique_ptr<CameraSource> source_;
  std::unique_ptr<FrameAnalyser> analyser_;
  std::unique_ptr<VirtualCameraSteering> steering_;  // made when first asked, virtual only

  // ---- main thread
  TargetSpec spec_;
  std::vector<Ref<Trackable>> pictures_;  // by picture index of spec_
  std::vector<Reported> pictureStates_;
  std::map<int, Reported> markerStates_;
  bool running_ = false, paused_ = false;
  double startClock_ = 0;
  long lastRequested_ = -1;
  ResultTiming lastTiming_;
  bool loggedReadFailure_ = false;
  bool takeScheduled_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // for takes posted to the runtime

  // ---- shared with the worker, under mutex_
  mutable std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::thread worker_;
  bool quit_ = false, workerPaused_ = false, cut_ = false;
  long requested_ = -1;
  double requestedTime_ = 0;
  TargetSpec sharedSpec_;
  long specGeneration_ = 0;
  std::optional<Result> latest_;
  CameraFeedStats stats_;

  // ---- worker thread only
  double paceOrigin_ = 0;  // steady time of frame 0 in free running
};

}  // namespace el::camera
