#include "backends/camera/CameraFeed.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "backends/camera/VirtualCameraSource.h"
#include "backends/camera/VirtualCameraSteering.h"
#include "platform/ar/TrackerCamera.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraImage.h"

namespace el::camera {

namespace {

double steadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The scene background wants RGB; sources give grey or BGR.
void publishImage(const vision::Image& img) {
  if (img.empty() || (img.channels != 1 && img.channels != 3)) return;
  std::vector<std::uint8_t> rgb(size_t(img.width) * img.height * 3);
  const std::uint8_t* s = img.pixels.data();
  std::uint8_t* d = rgb.data();
  size_t n = size_t(img.width) * img.height;
  if (img.channels == 1) {
    for (size_t i = 0; i < n; ++i, d += 3) d[0] = d[1] = d[2] = s[i];
  } else {
    for (size_t i = 0; i < n; ++i, d += 3, s += 3) d[0] = s[2], d[1] = s[1], d[2] = s[0];
  }
  setCameraImage(rgb.data(), img.width, img.height);
}

bool samePose(const Pose& a, const Pose& b) {
  return a.position == b.position && a.rotation == b.rotation;
}

// The horizontal view of a camera image that, drawn behind the scene as the renderer does
// (filling the screen, its longer side cropped), covers what the AR camera's view covers.
float matchingHorizontalFov(float verticalFovDeg, float screenAspect, float imageAspect) {
  float t = std::tan(verticalFovDeg * kDeg2Rad / 2);
  float aspect = imageAspect > screenAspect ? imageAspect : screenAspect;
  return 2 * std::atan(t * aspect) * kRad2Deg;
}

}  // namespace

// ---------------------------------------------------------------- life

CameraFeed::CameraFeed(std::unique_ptr<CameraSource> source, CameraFeedOptions options,
                       std::unique_ptr<FrameAnalyser> analyser)
    : options_(std::move(options)),
      source_(std::move(source)),
      analyser_(analyser ? std::move(analyser) : makeVisionAnalyser()) {}

CameraFeed::~CameraFeed() {
  alive_.reset();
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

VirtualCameraSource* CameraFeed::virtualCamera() {
  return dynamic_cast<VirtualCameraSource*>(source_.get());
}

SteerableCamera* CameraFeed::steerable() {
  VirtualCameraSource* cam = virtualCamera();
  if (!cam) return nullptr;
  if (!steering_) steering_ = std::make_unique<VirtualCameraSteering>(*cam);
  return steering_.get();
}

double CameraFeed::now() const { return options_.clock ? options_.clock() : Time::unscaledTime(); }

void CameraFeed::start() {
  if (running_) return;
  running_ = true;
  paused_ = false;
  startClock_ = now();
  lastRequested_ = -1;
  takeScheduled_ = false;  // a take left from an earlier run does no harm
  {
    std::lock_guard lock(mutex_);
    quit_ = false;
    workerPaused_ = false;
    requested_ = -1;
    latest_.reset();
  }
  worker_ = std::thread([this] { workerLoop(); });
  scheduleTake();  // the first frame is taken in the next frame's event step
}

void CameraFeed::stop() {
  if (!running_) return;
  running_ = false;
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  done_.notify_all();
  if (worker_.joinable()) worker_.join();
  analyser_->reset();
  clearCameraImage();
  forgetEverything();
}

void CameraFeed::pause(bool paused) {
  if (!running_ || paused_ == paused) return;
  paused_ = paused;
  {
    std::lock_guard lock(mutex_);
    workerPaused_ = paused;
    cut_ = true;  // what the analyser follows is stale after a pause
    latest_.reset();
  }
  wake_.notify_all();
  // A held camera sees nothing; resuming starts from the frames that come then.
  if (paused) forgetEverything();
}

void CameraFeed::forgetEverything() {
  for (size_t i = 0; i < pictureStates_.size(); ++i) {
    Reported& r = pictureStates_[i];
    if (r.told != TrackingStatus::NO_POSE && pictures_[i])
      tracker().observeStatus(*pictures_[i], TrackingStatus::NO_POSE, r.pose);
    r = Reported(options_.extendedGrace);
  }
  for (auto& [id, r] : markerStates_)
    if (r.told != TrackingStatus::NO_POSE)
      tracker().observeMarkerGone(MarkerInstanceId::numeric(std::uint64_t(id)));
  markerStates_.clear();
}

// Webcams offer continuous auto-focus on or off; a one-shot focus run is not theirs to give.
bool CameraFeed::setFocusMode(FocusMode mode) {
  if (mode != FocusMode::ContinuousAuto) return false;
  return source_->setAutoFocus(true);
}

bool CameraFeed::setTorch(bool on) { return source_->setTorch(on); }

CameraFeedStats CameraFeed::stats() const {
  std::lock_guard lock(mutex_);
  return stats_;
}

// ---------------------------------------------------------------- main thread

// Results are taken at the event step, where the tracker delivers what is observed in the
// same step: a result ready before a frame begins is told, and its pose drawn, in that frame.
void CameraFeed::update() {
  if (!running_) return;
  scheduleTake();
}

void CameraFeed::scheduleTake() {
  Runtime* rt = Runtime::current();
  if (!rt) {
    take();  // no frames run (tools, tests without a runtime): at once
    return;
  }
  if (takeScheduled_) return;
  takeScheduled_ = true;
  std::weak_ptr<int> alive = alive_;
  rt->post([this, alive] {
    if (alive.expired()) return;  // the feed was replaced meanwhile
    takeScheduled_ = false;
    take();
  });
}

void CameraFeed::take() {
  if (!running_ || paused_) return;
  syncTargets();
  matchVirtualView();
  if (options_.stepped) {
    // The camera frame due at this time of the clock; frames between two takes are skipped,
    // as a camera's are when the app is slower than it.
    long due = long(std::floor((now() - startClock_) * source_->fps() + 1e-6));
    if (due <= lastRequested_) return;
    lastRequested_ = due;
    Result r;
    {
      std::unique_lock lock(mutex_);
      requested_ = due;
      requestedTime_ = double(due) / source_->fps();
      wake_.notify_all();
      done_.wait(lock, [&] { return quit_ || (latest_ && latest_->index == due); });
      if (!latest_) return;
      r = std::move(*latest_);
      latest_.reset();
      ++stats_.resultsTaken;
    }
    apply(r);
    return;
  }
  std::optional<Result> r;
  {
    std::lock_guard lock(mutex_);
    if (!latest_) return;
    r = std::move(latest_);
    latest_.reset();
    ++stats_.resultsTaken;
  }
  apply(*r);
}

void CameraFeed::syncTargets() {
  TargetSpec wanted;
  std::vector<Ref<Trackable>> pictures;
  bool slotSeen = false;
  for (Trackable* t : tracker().trackables()) {
    if (t->destroyPending()) continue;
    if (t->isMarker()) {
      if (!slotSeen && t->width > 0) wanted.markerSize = t->width;
      slotSeen = true;
    } else if (t->picture && !t->picture->file.empty()) {
      wanted.pictures.push_back({t->name(), t->picture->file, t->width > 0 ? t->width : 0.1f});
      pictures.emplace_back(t);
    }
  }
  wanted.markerCount =
      options_.markerCount > 0 ? options_.markerCount : int(wanted.pictures.size());
  bool sameTrackables = pictures.size() == pictures_.size() &&
                        std::equal(pictures.begin(), pictures.end(), pictures_.begin(),
                                   [](const Ref<Trackable>& a, const Ref<Trackable>& b) {
                                     return a.get() == b.get();
                                   });
  if (wanted == spec_ && sameTrackables) return;
  // A new set of targets: what was told of the old ones is taken back first.
  forgetEverything();
  spec_ = wanted;
  pictures_ = std::move(pictures);
  pictureStates_.assign(pictures_.size(), Reported(options_.extendedGrace));
  std::lock_guard lock(mutex_);
  sharedSpec_ = spec_;
  ++specGeneration_;
}

// Holograms stand on their targets in the drawn frame only when the virtual camera sees what
// the AR camera draws.
void CameraFeed::matchVirtualView() {
  VirtualCameraSource* cam = virtualCamera();
  TrackerCamera* ar = TrackerCamera::current();
  Camera* c = ar ? ar->node()->getComponent<Camera>() : nullptr;
  Runtime* rt = Runtime::current();
  if (!cam || !c || !rt || rt->screenHeight <= 0) return;
  const VirtualCameraOptions& o = cam->options();
  float fov =
      matchingHorizontalFov(c->fieldOfView, float(rt->screenWidth) / float(rt->screenHeight),
                            float(o.width) / float(o.height));
  if (std::fabs(fov - o.horizontalFovDeg) > 0.01f) cam->setHorizontalFov(fov);
}

void CameraFeed::apply(const Result& r) {
  lastTiming_ = {r.index, r.readAt, r.analysedAt, steadySeconds()};
  if (!r.ok && !loggedReadFailure_) {
    loggedReadFailure_ = true;
    Log::warning("The camera (" + source_->description() + ") gave no frame");
  }
  double time = startClock_ + r.time;
  auto find = [&](Sighting::Kind kind, int id) -> const Sighting* {
    for (const Sighting& s : r.sightings)
      if (s.kind == kind && s.id == id) return &s;
    return nullptr;
  };
  for (size_t i = 0; i < pictures_.size(); ++i)
    observePicture(i, find(Sighting::Picture, int(i)), time);
  // Markers in this frame, and those reported before that it may have lost.
  std::vector<int> ids;
  for (const Sighting& s : r.sightings)
    if (s.kind == Sighting::Marker) ids.push_back(s.id);
  for (auto& [id, state] : markerStates_) ids.push_back(id);
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  for (int id : ids) observeMarker(id, find(Sighting::Marker, id), time);
}

void CameraFeed::observePicture(size_t i, const Sighting* s, double time) {
  Reported& r = pictureStates_[i];
  TrackingStatus next = r.rule.step(s != nullptr, s && s->poor, time);
  Pose pose = s ? s->pose : r.pose;  // out of view: the last pose stays
  if (next == r.told && samePose(pose, r.pose)) return;
  r.told = next;
  r.pose = pose;
  if (Trackable* t = pictures_[i].get()) tracker().observeStatus(*t, next, pose);
}

void CameraFeed::observeMarker(int id, const Sighting* s, double time) {
  auto it = markerStates_.try_emplace(id, Reported(options_.extendedGrace)).first;
  Reported& r = it->second;
  TrackingStatus next = r.rule.step(s != nullptr, s && s->poor, time);
  MarkerInstanceId mid = MarkerInstanceId::numeric(std::uint64_t(id));
  if (next == TrackingStatus::NO_POSE) {
    if (r.told != TrackingStatus::NO_POSE) tracker().observeMarkerGone(mid);
    markerStates_.erase(it);
    return;
  }
  Pose pose = s ? s->pose : r.pose;
  if (next == r.told && samePose(pose, r.pose)) return;
  r.told = next;
  r.pose = pose;
  MarkerTarget m;
  m.instanceId = mid;
  m.status = next;
  m.pose = pose;
  tracker().observeMarker(std::move(m));
}

// ---------------------------------------------------------------- worker thread

// Waits until there is a frame to read: the one update() asked for (stepped), or the next one
// at the source's rate (free). False when the feed stops.
bool CameraFeed::waitForWork(std::unique_lock<std::mutex>& lock, long& index, double& time) {
  if (options_.stepped) {
    wake_.wait(lock, [&] { return quit_ || (!workerPaused_ && requested_ > index); });
    if (quit_) return false;
    index = requested_;
    time = requestedTime_;
    return true;
  }
  wake_.wait(lock, [&] { return quit_ || !workerPaused_; });
  if (quit_) return false;
  ++index;
  if (source_->live()) {
    time = now() - startClock_;  // a live device paces itself
    return true;
  }
  // Paced by the steady clock from the worker's start; late frames are skipped.
  if (index == 0) paceOrigin_ = steadySeconds();
  double fps = source_->fps();
  long due = long(std::floor((steadySeconds() - paceOrigin_) * fps));
  if (due > index) index = due;
  double at = paceOrigin_ + double(index) / fps;
  auto until = std::chrono::steady_clock::now() +
               std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                   std::chrono::duration<double>(std::max(0.0, at - steadySeconds())));
  if (wake_.wait_until(lock, until, [&] { return quit_; })) return false;
  time = double(index) / fps;
  return true;
}

void CameraFeed::workerLoop() {
  long index = -1, generation = 0;
  double time = 0;
  std::unique_lock lock(mutex_);
  while (waitForWork(lock, index, time)) {
    bool reconfigure = generation != specGeneration_, cut = cut_;
    TargetSpec wanted = sharedSpec_;
    generation = specGeneration_;
    cut_ = false;
    lock.unlock();

    if (cut) analyser_->reset();
    if (reconfigure) {
      analyser_->configure(wanted);
      source_->setTargets(wanted);
    }
    Result r;
    r.index = index;
    r.time = time;
    CameraFrame frame;
    frame.index = index;
    double t0 = steadySeconds();
    r.readAt = t0;
    try {
      r.ok = source_->read(time, frame);
      r.readAt = steadySeconds();
      if (r.ok) {
        publishImage(frame.image);
        r.sightings = analyser_->analyse(frame);
      }
    } catch (const std::exception&) {
      // A frame the libraries choke on counts as no frame; the next one may do.
      r.ok = false;
      r.sightings.clear();
    }
    r.analysedAt = steadySeconds();

    lock.lock();
    ++stats_.framesRead;
    if (!r.ok) ++stats_.framesFailed;
    if (r.ok) ++stats_.framesAnalysed;
    stats_.readSeconds += r.readAt - t0;
    stats_.analyseSeconds += r.analysedAt - r.readAt;
    if (latest_) ++stats_.resultsSkipped;
    latest_ = std::move(r);
    done_.notify_all();
    // A device that went away: try again a little later rather than spin.
    if (!latest_->ok && !options_.stepped)
      wake_.wait_for(lock, std::chrono::milliseconds(100), [&] { return quit_; });
  }
}

}  // namespace el::camera
