// What recognition costs the camera thread per frame, frame by frame, with the detection rates
// on the same frames, against the detector libraries on those frames in the same run.
//   vision_budget_bench [--quick] [--fps=30] [benchmark flags]
// Pin it to one core per thread (the camera thread and the background worker), e.g.
// `taskset -c 3,4 build/bench/vision_budget_bench`; every library runs on one thread.
//
// BM_Markers/<detector>/<look>: 1280x720 hand-held sequences of four markers of about 40, 80,
//   150 and 250 px at tilts of 0 to 60 degrees, each sequence starting with the camera turned
//   away (the markers come into view after a few empty frames). Frames are handed over at the
//   camera's rate (--fps) so that a background worker runs as it would on a live feed. Counters:
//   mean_ms, median_ms, p95_ms, p99_ms per frame; rate over markers in view for more than 3
//   frames, and by size band (r40_60, r60_120, r120_250); wrong (false detections, the frames
//   without markers included); found_in_N (share of markers coming into view found at most N
//   frames after the first frame they are whole in) and found_max (1000: left unfound);
//   worker_load (share of one core the background searches took). BUDGET_SLOW=1 lists the
//   frames above 4 ms.
// BM_Pictures/<pipeline>/<look>: 640x480, the 14 part cards at 220 to 400 px, tilts 0 to 60.
//   recognise_* pipelines: single views, recognition from nothing; rate and wrong.
//   tracker: moving sequences, per-frame cost of the frames where a picture is followed.
//   A picture counts as found with the right id and its corners within 6 px or 5 % of its size.
// A table of the ratios the budget is judged by closes the run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <opencv2/core.hpp>
#include <string>
#include <thread>
#include <vector>

#include "backends/vision/MarkerTracker.h"
#include "backends/vision/Markers.h"
#include "backends/vision/PictureTracker.h"
#include "backends/vision/ReferenceDetectors.h"
#include "backends/vision/VirtualCamera.h"
#include "tools/pictures/PartPictures.h"

using namespace el;
using namespace el::vision;

namespace {

// Registers one benchmark for each detector and look, feeds each the same cached frames, and
// scores every result against the truth stored in the frame while the detector call alone is
// timed. Marker frames and tracked picture sequences are handed over on a clock; single picture
// views run back to back. The counters of a finished benchmark are copied into gResults under its
// name, and the closing tables look them up by rebuilding that name. Flags must be read before the
// benchmarks run, because the frame caches are filled once with the sizes then in force.
bool gQuick = false;
// Must be above zero, since the hand-over period is 1 / gFps. It also sets the time step of the
// picture tracker's sequences, while the marker frames are rendered in steps of 1/30 s whatever
// the value.
double gFps = 30;

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Runs f(i) for i in [0, n) on `threads` threads.
void parallelFor(int n, int threads, const std::function<void(int)>& f) {
  // Each index is drawn once from this counter by whichever thread is free. The callers rely on
  // it: every call of f writes only to elements belonging to its own index, so they need no lock.
  std::atomic<int> next{0};
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([&] {
      for (int i; (i = next++) < n;) f(i);
    });
  // Joining here keeps next and f alive for as long as the threads refer to them, and makes the
  // results complete when the function returns.
  for (auto& th : pool) th.join();
}

struct FrameTimes {
  std::vector<double> ms;
  void report(benchmark::State& state) const {
    if (ms.empty()) return;
    // Sorts a copy, because ms must keep the order of the frames for the list of slow ones.
    // Without any times no counter is set at all.
    std::vector<double> v = ms;
    std::sort(v.begin(), v.end());
    double sum = 0;
    for (double x : v) sum += x;
    // Takes the entry at q * n, rounded down: with 200 times, p95 is entry 190 and p99 entry 198.
    // The bound keeps the index inside the list even for q = 1.
    auto at = [&](double q) { return v[std::min(v.size() - 1, size_t(q * double(v.size())))]; };
    state.counters["mean_ms"] = sum / double(v.size());
    state.counters["median_ms"] = at(0.5);
    state.counters["p95_ms"] = at(0.95);
    state.counters["p99_ms"] = at(0.99);
  }
};

struct Look {
  const char* name;
  float blur, noise;
};
// The names end up in the benchmark names and in the keys of gResults. Registration and tables
// both read them from here, so a renamed look stays consistent.
const Look kLooks[] = {{"clean", 0, 0}, {"blur1.5_noise4", 1.5f, 4}, {"blur3_noise8", 3, 8}};

// What the closing table is made of: benchmark name -> counter -> value.
std::map<std::string, std::map<std::string, double>> gResults;

// Has to run after the benchmark body, when the counters have been set. If the same benchmark runs
// again, the later values replace the earlier ones.
void keep(benchmark::State& state, const std::string& name) {
  for (const auto& [k, c] : state.counters) gResults[name][k] = c.value;
}

// ---------------------------------------------------------------------------------------------
// Coded markers

// Four markers (ids 1 to 4) printed 16, 32, 60 and 100 mm wide in a row, two-cell margins.
Board mixedMarkerBoard() {
  // A marker with its margins is 1.5 times its size: 8 cells plus 2 on either side make 12 / 8.
  // The widths add up to 10 + 208 * 1.5 + 4 * 10 = 362 mm, so the page is 372 by 170 mm, or 2976
  // by 1360 px.
  const float sizes[] = {16, 32, 60, 100};
  const float ppm = 8;
  Board b;
  float x = 10;
  for (float s : sizes) x += s * 1.5f + 10;
  b.widthMm = x + 10;
  b.heightMm = 100 * 1.5f + 20;
  cv::Mat page(int(b.heightMm * ppm), int(b.widthMm * ppm), CV_8U, cv::Scalar(255));
  x = 10;
  for (int i = 0; i < 4; ++i) {
    float size = sizes[i], margin = size / 8 * 2;
    // Centres each marker vertically: the 16 mm one takes 24 mm with margins and starts at (170 -
    // 24) / 2 = 73 mm.
    float y = (b.heightMm - size * 1.5f) / 2;
    Image m = markerImage(i + 1, int(size / 8 * ppm), 2);
    cv::Mat mm(m.height, m.width, CV_8U, m.pixels.data());
    // The rectangle matches the marker image in size and type, so copyTo writes straight into the
    // page. The truth item is then moved in by the margin, because it describes the printed square
    // without the white border.
    mm.copyTo(page(cv::Rect(int(x * ppm), int(y * ppm), m.width, m.height)));
    b.items.push_back({SheetItem::Marker, i + 1, 0, x + margin, y + margin, size, size, size_t(i)});
    // Advances by the marker with its margins plus a gap of 10 mm; the four start at 10, 44, 102
    // and 202 mm.
    x += size * 1.5f + 10;
  }
  b.image = Image(page.cols, page.rows, 1);
  std::memcpy(b.image.pixels.data(), page.data, b.image.pixels.size());
  return b;
}

constexpr int kAwayFrames = 8;  // each sequence starts looking away from the page

// The frames of one look: sequences at several tilts, and the table and picture page alone.
const std::vector<Frame>& markerFrames(int look) {
  // Keeps the frames of one look only, which limits memory. A call with another look refills the
  // same vector, so a reference from an earlier call then shows the new frames. This is cheap only
  // as long as the benchmarks of one look run one after the other, as registerMarkers arranges.
  static int cachedLook = -1;
  static std::vector<Frame> frames;
  if (cachedLook == look) return frames;
  frames.clear();
  cachedLook = look;
  const float tilts[] = {0, 15, 30, 45, 60, 35};
  // Six sequences of 8 + 52 = 60 frames make 360 per look, or 180 with --quick. The number of
  // segments must not exceed the entries in tilts.
  const int segments = 6, inView = gQuick ? 22 : 52, perSegment = kAwayFrames + inView;
  std::vector<Frame> all(size_t(segments * perSegment));
  Board board = mixedMarkerBoard();
  parallelFor(segments, 2, [&](int seg) {
    VirtualCamera cam(board, std::uint64_t(900 + 31 * look + seg));
    Shot s;
    s.width = 1280;
    s.height = 720;
    s.aim = {0, 1, 2, 3};
    // At 40 px for the 16 mm marker the scale is 2.5 px per mm, which puts the others at about 80,
    // 150 and 250 px and so spreads them over the three size bands.
    s.targetPixels = 40;
    s.tiltDeg = tilts[seg];
    s.tiltDirectionDeg = float(seg * 61 % 360);
    // Gives rolls between -20 and 19 degrees; segment 3, for example, gets 69 % 40 - 20 = 9.
    s.rollDeg = float(seg * 23 % 40) - 20;
    s.moving = true;
    s.focusBlur = kLooks[look].blur;
    s.noise = kLooks[look].noise;
    s.lightGradient = 0.3f;
    for (int k = 0; k < perSegment; ++k) {
      Shot here = s;
      // A shift of 3000 px is more than twice the frame's width of 1280, so no marker is in view.
      // Only the shift differs, and the time runs on, so the markers appear in the middle of the
      // same movement at frame 8.
      if (k < kAwayFrames) here.shiftPixels = {3000, 0};
      all[size_t(seg * perSegment + k)] = cam.render(here, k / 30.0);
    }
  });
  frames = std::move(all);
  return frames;
}

// Frames without markers: the table and the page of pictures, for false detections.
const std::vector<Frame>& emptyFrames() {
  static std::vector<Frame> frames = [] {
    // Must be a multiple of the 8 runs, otherwise the last elements of v would never be rendered:
    // 560 gives 70 frames per run, 80 gives 10.
    const int n = gQuick ? 80 : 560;
    std::vector<Frame> v(static_cast<size_t>(n));
    SheetOptions so;
    so.markers = false;
    Board pictures = sheetBoard(tools::enginePartSheetParts(), so, 0, 4);
    const int runs = 8, per = n / runs;
    parallelFor(runs, 2, [&](int r) {
      // Odd runs show the picture page, even ones a blank page. Distance, tilt, noise and blur
      // change from run to run, while the frames inside a run form one continuous movement.
      VirtualCamera cam(r % 2 ? pictures : Board{Image(8, 8, 1), 1, 1, {}},
                        std::uint64_t(5000 + r));
      Shot s;
      s.width = 1280;
      s.height = 720;
      s.distance = 0.25f + 0.05f * float(r);
      s.tiltDeg = float(r * 8);
      s.moving = true;
      s.noise = float(r % 3) * 4;
      s.focusBlur = float(r % 4) * 0.75f;
      for (int k = 0; k < per; ++k) v[size_t(r * per + k)] = cam.render(s, k / 30.0);
    });
    return v;
  }();
  return frames;
}

// Common face of the trackers and the plain detectors. The defaults of the last two members let
// detectors without a worker or statistics leave them unset, so the benchmark needs no special
// case. The closures share ownership of the detector, which lives as long as the last copy of
// them.
struct MarkerRun {
  std::function<std::vector<MarkerDetection>(const Frame&)> detect;
  std::function<void()> reset;
  std::function<double()> workerSeconds = [] { return 0.0; };
  std::function<MarkerTrackerStats()> stats = [] { return MarkerTrackerStats{}; };
};

enum MarkerWhich { kTracker, kTrackerInline, kFullFrame, kAprilTag, kAruco };

MarkerRun makeMarkerRun(MarkerWhich which) {
  MarkerTrackerOptions o;
  o.detector.markerSize = 0.05f;
  // Applies to the detectors built from these options, the two trackers and the full-frame one.
  // The reference libraries get no options here and run with their defaults.
  o.detector.minId = 1;
  o.detector.maxId = 14;
  MarkerRun r;
  if (which == kTracker || which == kTrackerInline) {
    // The only setting in which the two tracker variants differ, so comparing them shows what
    // moving the search to a worker does. The environment overrides below apply to both.
    o.background = which == kTracker;  // the live camera feed's settings
    o.waitForSearch = false;
    if (const char* e = std::getenv("BUDGET_MAX_REGION_DECIMATE"))
      o.maxRegionDecimate = float(std::atof(e));
    if (const char* e = std::getenv("BUDGET_REGION_PIXELS"))
      o.regionPixelBudget = float(std::atof(e));
    if (const char* e = std::getenv("BUDGET_HOLD_FRAMES")) o.holdFrames = std::atoi(e);
    auto t = std::make_shared<MarkerTracker>(o);
    r.detect = [t](const Frame& f) { return t->process(f.image.view(), &f.camera); };
    r.reset = [t] { t->reset(); };
    r.workerSeconds = [t] { return t->workerSeconds(); };
    r.stats = [t] { return t->stats(); };
  } else if (which == kFullFrame) {
    auto d = std::make_shared<MarkerDetector>(o.detector);
    r.detect = [d](const Frame& f) { return d->detect(f.image.view(), &f.camera); };
    r.reset = [] {};
  } else {
    auto d = std::make_shared<ReferenceMarkerDetector>(which == kAprilTag
                                                           ? ReferenceDetector::AprilTagDefault
                                                           : ReferenceDetector::ArucoApriltag36h11);
    r.detect = [d](const Frame& f) { return d->detect(f.image.view()); };
    r.reset = [] {};
  }
  return r;
}

bool cornersMatch(const MarkerDetection& d, const TruthItem& t) {
  float err = 0;
  for (int c = 0; c < 4; ++c) err = std::max(err, (d.corners[c] - t.corners[c]).length());
  // Allows 4 px up to a side of 40 px and a tenth of the side beyond that, so 15 px at 150.
  // Corners are compared by index, which means they must also start at the same one.
  return err < std::max(4.0f, t.sidePixels / 10);
}

// Hands the frames over at the camera's rate and times each; `score` sees every result.
template <class Score>
FrameTimes paced(const std::vector<Frame>& frames, MarkerRun& run, Score score) {
  FrameTimes times;
  const auto period =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / gFps));
  // The schedule is absolute: due moves on by one period whatever the detector took, so delays do
  // not add up. At 30 frames per second a frame that takes 50 ms makes the next one, due at 33.3,
  // start late at 50; if that one needs 10 ms, the third is on time again at 66.7.
  auto due = Clock::now();
  for (size_t i = 0; i < frames.size(); ++i) {
    std::this_thread::sleep_until(due);
    due += period;
    auto t0 = Clock::now();
    std::vector<MarkerDetection> ds = run.detect(frames[i]);
    times.ms.push_back(msSince(t0));
    // Called after the time is taken, so scoring never counts as detector time, though it does use
    // up part of the pause before the next frame.
    score(i, ds);
  }
  return times;
}

void BM_Markers(benchmark::State& state, MarkerWhich which, int look) {
  cv::setNumThreads(1);
  // Both sets are fetched before the loop, because their first use renders them.
  const std::vector<Frame>& frames = markerFrames(look);
  const std::vector<Frame>& empty = emptyFrames();
  for (auto _ : state) {
    MarkerRun run = makeMarkerRun(which);
    long truth = 0, found = 0, wrong = 0;
    long band[3] = {}, bandFound[3] = {};
    std::vector<int> latencies;  // frames from coming into view to found, per marker
    // Indexed directly by marker id. The board uses ids 1 to 4, so slot 0 stays unused; a board
    // with higher ids would need larger arrays here and for waiting and hit.
    int since[5] = {}, pendingSince[5] = {};
    bool waiting[5] = {};
    auto wall0 = Clock::now();
    // Taken before the first frame, so that the load below covers only what the worker did during
    // this pass.
    double worker0 = run.workerSeconds();
    FrameTimes times = paced(frames, run, [&](size_t i, const std::vector<MarkerDetection>& ds) {
      const Frame& f = frames[i];
      bool hit[5] = {};
      for (const MarkerDetection& d : ds) {
        // An id that is not on the board counts as wrong at once. This check also protects hit,
        // since only ids found in the truth are used as its index.
        const TruthItem* t = f.find(SheetItem::Marker, d.id);
        if (!t) {
          ++wrong;
          continue;
        }
        if (!t->inView) continue;  // partly out of the frame: may be found, is not required
        if (cornersMatch(d, *t))
          hit[d.id] = true;
        else
          ++wrong;
      }
      for (const TruthItem& t : f.truth) {
        int id = t.id;
        // Number of frames in a row in which the marker has been whole in view; leaving the frame
        // sets it back to 0. The value 1 marks an entry into view and starts a new latency
        // measurement.
        since[id] = t.inView ? since[id] + 1 : 0;
        if (since[id] == 1) {
          waiting[id] = true;
          pendingSince[id] = 0;
        }
        // Counts the frames missed before the first hit. A marker whole from frame 8 on, missed in
        // 8 and 9 and found in 10, yields 2; one found in its very first frame yields 0.
        if (waiting[id] && t.inView) {
          if (hit[id]) {
            latencies.push_back(pendingSince[id]);
            waiting[id] = false;
          } else {
            ++pendingSince[id];
          }
        }
        if (!t.inView) {
          if (waiting[id]) latencies.push_back(1000);  // left the view unfound
          waiting[id] = false;
        }
        // The first three whole frames are left out of the rate, as they are covered by the
        // found_in_N counters. Markers of 40, 80 and 150 px fall into bands 0, 1 and 2, and the
        // 250 px one into band 2 as well.
        if (since[id] > 3) {
          int b = t.sidePixels < 60 ? 0 : t.sidePixels < 120 ? 1 : 2;
          ++truth;
          ++band[b];
          found += hit[id];
          bandFound[b] += hit[id];
        }
      }
    });
    // Both in seconds and both taken before the pass without markers. The wall time includes the
    // pauses between frames, so a worker busy for 3 s of a 12 s pass gives a load of 0.25.
    double wall = msSince(wall0) / 1000, worker = run.workerSeconds() - worker0;
    // The view without markers: false detections only, timed as well (searching).
    run.reset();
    // Starts from a reset detector, so no marker of the last sequence is carried over into these
    // frames. They contain no markers, so each detection adds to wrong.
    FrameTimes emptyTimes = paced(empty, run, [&](size_t, const std::vector<MarkerDetection>& ds) {
      wrong += long(ds.size());
    });
    // Mean and percentiles therefore cover both passes. In the list of slow frames, numbers from
    // frames.size() upwards belong to the frames without markers.
    times.ms.insert(times.ms.end(), emptyTimes.ms.begin(), emptyTimes.ms.end());
    times.report(state);
    state.counters["rate"] = truth ? double(found) / double(truth) : 0;
    const char* bandNames[] = {"r40_60", "r60_120", "r120_250"};
    for (int b = 0; b < 3; ++b)
      state.counters[bandNames[b]] = band[b] ? double(bandFound[b]) / double(band[b]) : 0;
    state.counters["wrong"] = double(wrong);
    state.counters["frames"] = double(times.ms.size());
    long in1 = 0, in2 = 0, in3 = 0;
    int worst = 0;
    for (int l : latencies) {
      // Cumulative counts: a latency of 2 adds to in2 and in3. The 1000 of a marker left unfound
      // adds to none of them but stays in the divisor, so it lowers all three shares.
      in1 += l <= 1;
      in2 += l <= 2;
      in3 += l <= 3;
      worst = std::max(worst, l);
    }
    double n = std::max<double>(1, double(latencies.size()));
    state.counters["found_in_1"] = double(in1) / n;
    state.counters["found_in_2"] = double(in2) / n;
    state.counters["found_in_3"] = double(in3) / n;
    state.counters["found_max"] = worst;
    state.counters["worker_load"] = wall > 0 ? worker / wall : 0;
    MarkerTrackerStats st = run.stats();
    // Leaves both counters out when no frame was counted, which also avoids dividing by zero.
    if (st.frames) {
      state.counters["waits"] = double(st.workerWaits);
      state.counters["regions/frame"] = double(st.regionSearches) / double(st.frames);
    }
    if (std::getenv("BUDGET_SLOW"))
      for (size_t i = 0; i < times.ms.size(); ++i)
        if (times.ms[i] > 4) std::printf("slow frame %zu: %.2f ms\n", i, times.ms[i]);
  }
}

// These strings form the benchmark names, and printMarkerRatios spells out tracker and
// apriltag_default itself. Renaming either of them in only one place leaves the closing table
// without rows.
const char* markerName(MarkerWhich w) {
  switch (w) {
    case kTracker:
      return "tracker";
    case kTrackerInline:
      return "tracker_inline";
    case kFullFrame:
      return "full_frame";
    case kAprilTag:
      return "apriltag_default";
    case kAruco:
      return "aruco_36h11_default";
  }
  return "?";
}

void registerMarkers() {
  // The look is the outer loop because markerFrames holds one look at a time; with the loops
  // swapped, the frames would be rendered again for each benchmark.
  for (int look = 0; look < 3; ++look)
    for (MarkerWhich w : {kTracker, kAprilTag, kTrackerInline, kFullFrame, kAruco}) {
      std::string name = std::string("BM_Markers/") + markerName(w) + "/" + kLooks[look].name;
      // The lambda takes its values by copy, since it runs long after this function has returned.
      // One iteration is enough because the body itself goes through all frames, and real time is
      // used because much of the run is spent sleeping between them.
      benchmark::RegisterBenchmark(name.c_str(),
                                   [w, look, name](benchmark::State& s) {
                                     BM_Markers(s, w, look);
                                     keep(s, name);
                                   })
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
}

void printMarkerRatios() {
  std::printf("\nCoded markers, 1280x720: the tracker against the AprilTag library's default\n");
  std::printf("%-16s %8s %8s %8s %9s %9s %9s %8s %8s %8s\n", "look", "mean", "p95", "p99",
              "mean/lib", "rate/lib", "r40_60/l", "wrong", "found<=3", "worker");
  for (const Look& l : kLooks) {
    auto& t = gResults[std::string("BM_Markers/tracker/") + l.name];
    auto& a = gResults[std::string("BM_Markers/apriltag_default/") + l.name];
    // Looking up a benchmark that did not run creates an empty entry, and its row is skipped. Both
    // the tracker and the library must have run for a look to be listed.
    if (t.empty() || a.empty()) continue;
    // A cost ratio below 1 means the tracker is cheaper: 2 ms against 10 ms prints 0.200. For the
    // rate ratios, above 1 is better. The small floor covers a library that found nothing in the
    // smallest band.
    std::printf("%-16s %8.2f %8.2f %8.2f %9.3f %9.3f %9.3f %8.0f %8.3f %8.3f\n", l.name,
                t["mean_ms"], t["p95_ms"], t["p99_ms"], t["mean_ms"] / a["mean_ms"],
                t["rate"] / a["rate"], t["r40_60"] / std::max(1e-9, a["r40_60"]), t["wrong"],
                t["found_in_3"], t["worker_load"]);
  }
}

// ---------------------------------------------------------------------------------------------
// Pictures

std::vector<Image>& cards() {
  // Filled on first use, in the order of engineParts(), so that an index selects a card together
  // with its part.
  static std::vector<Image> c = [] {
    std::vector<Image> v;
    for (const tools::EnginePart& p : tools::engineParts()) v.push_back(tools::drawPartCard(p));
    return v;
  }();
  return c;
}

// Learns the cards once and serves both the recognition and the tracker benchmarks. They call it
// ahead of their timed loops, so learning is not part of the measured times.
PictureRecognizer& ourRecognizer() {
  static std::unique_ptr<PictureRecognizer> r = [] {
    auto rec = std::make_unique<PictureRecognizer>();
    for (size_t i = 0; i < cards().size(); ++i)
      rec->add({tools::engineParts()[i].id, cards()[i], 0.085f});
    return rec;
  }();
  return *r;
}

// The id is the one the recognizers were taught, taken from the part list, and is what a detection
// is compared with. The tilt is kept so that steep views can be rated separately.
struct PictureView {
  Frame frame;
  int id;
  float tilt;
};

// Single views of every card: tilts 0 to 60 degrees, 220 to 400 px wide.
const std::vector<PictureView>& pictureViews(int look) {
  // Unlike the marker frames, the views of all looks are kept. Map elements do not move on later
  // insertions, so the returned references stay valid.
  static std::map<int, std::vector<PictureView>> cache;
  std::vector<PictureView>& all = cache[look];
  if (!all.empty()) return all;
  const float tilts[] = {0, 15, 30, 45, 60};
  const int n = int(cards().size()), sizes = gQuick ? 2 : 5;
  all.resize(size_t(n * 5 * sizes));
  parallelFor(int(all.size()), 2, [&](int i) {
    // Splits i into card, tilt and size. With 14 cards, i = 200 gives card 200 % 14 = 4, then 200
    // / 14 = 14, tilt entry 14 % 5 = 4 (60 degrees) and size step 14 / 5 = 2, which is 220 + 90 =
    // 310 px.
    int pic = i % n, ti = (i / n) % 5, v = i / n / 5;
    Board b = singleTargetBoard(cards()[size_t(pic)], SheetItem::Picture, pic + 1, 85, 20, 6);
    VirtualCamera cam(b, std::uint64_t(7000 + 100 * look + i));
    Shot s;
    s.aim = {0};
    s.targetPixels = 220 + 45.0f * float(v);
    s.tiltDeg = tilts[ti];
    s.tiltDirectionDeg = float(i * 47 % 360);
    s.rollDeg = float(i * 71 % 360);
    s.focusBlur = kLooks[look].blur;
    s.noise = kLooks[look].noise;
    s.lightGradient = 0.25f;
    s.shiftPixels = {float(i % 7) * 6 - 18, float(i % 5) * 6 - 12};
    all[size_t(i)] = {cam.render(s), tools::engineParts()[size_t(pic)].id, s.tiltDeg};
  });
  return all;
}

// The worst of the four corners, compared index by index, so both outlines must begin at the same
// corner.
float cornerError(const Vec2 a[4], const Vec2 b[4]) {
  float e = 0;
  for (int c = 0; c < 4; ++c) e = std::max(e, (a[c] - b[c]).length());
  return e;
}

enum PictureWhich { kOurs, kOrb500, kOrb1000 };

void BM_PictureRecognise(benchmark::State& state, PictureWhich which, int look) {
  cv::setNumThreads(1);
  const std::vector<PictureView>& views = pictureViews(look);
  PictureRecognizer& ours = ourRecognizer();
  std::unique_ptr<ReferencePictureRecognizer> peer;
  // The ORB recognizer is built only when asked for, and peer being null later selects ours. It
  // learns the same cards under the same ids, outside the timed part.
  if (which != kOurs) {
    peer = std::make_unique<ReferencePictureRecognizer>(which == kOrb500 ? 500 : 1000);
    for (size_t i = 0; i < cards().size(); ++i)
      peer->add({tools::engineParts()[i].id, cards()[i], 0.085f});
  }
  for (auto _ : state) {
    FrameTimes times;
    long ok = 0, wrong = 0, steep = 0, steepOk = 0;
    for (const PictureView& v : views) {
      auto t0 = Clock::now();
      std::vector<PictureDetection> ds =
          peer ? peer->recognise(v.frame.image.view())
               : ours.recognise(v.frame.image.view(), &v.frame.camera);
      times.ms.push_back(msSince(t0));
      const TruthItem& t = v.frame.truth[0];
      bool hit = false;
      for (const PictureDetection& d : ds) {
        // A right id with corners beyond the tolerance counts neither as a hit nor as wrong; it
        // only lowers the rate. If the picture is partly out of view, the id alone decides,
        // because the corners outside the frame cannot be seen.
        if (d.id != v.id)
          ++wrong;
        else if (!t.inView ||
                 cornerError(d.corners, t.corners) < std::max(6.0f, t.sidePixels * 0.05f))
          hit = true;
      }
      ok += hit;
      // Two of the five tilts qualify, 45 and 60 degrees, so this rate rests on 2/5 of the views.
      if (v.tilt >= 45) {
        ++steep;
        steepOk += hit;
      }
    }
    times.report(state);
    state.counters["rate"] = double(ok) / double(views.size());
    state.counters["rate_tilt45_60"] = steep ? double(steepOk) / double(steep) : 0;
    state.counters["wrong"] = double(wrong);
    state.counters["views"] = double(views.size());
  }
}

// Moving hand-held views of four cards, 300 frames each: the cost of the followed frames.
void BM_PictureTracker(benchmark::State& state, int look) {
  cv::setNumThreads(1);
  PictureRecognizer& rec = ourRecognizer();
  const int frames = gQuick ? 60 : 150;
  std::vector<std::vector<Frame>> seqs(4);
  parallelFor(4, 2, [&](int q) {
    // Uses cards 1, 4, 7 and 10, which requires at least 11 parts. Size and tilt rise together,
    // from 260 px seen head-on to 350 px at 45 degrees.
    int pic = q * 3 + 1;
    Board b = singleTargetBoard(cards()[size_t(pic)], SheetItem::Picture, pic + 1, 85, 20, 6);
    VirtualCamera cam(b, 4242 + std::uint64_t(pic));
    Shot s;
    s.aim = {0};
    s.targetPixels = 260 + 30.0f * float(q);
    s.tiltDeg = 15.0f * float(q);
    s.tiltDirectionDeg = 30;
    s.moving = true;
    s.focusBlur = kLooks[look].blur;
    s.noise = kLooks[look].noise;
    seqs[size_t(q)] = cam.sequence(s, frames, gFps);
  });
  for (auto _ : state) {
    // Kept apart because the two kinds of frame do different work. The mean and percentile
    // counters describe the followed frames alone; the others get their own count and median.
    FrameTimes followed, other;
    long ok = 0, wrong = 0, total = 0;
    for (int q = 0; q < 4; ++q) {
      int id = tools::engineParts()[size_t(q * 3 + 1)].id;
      // A new tracker and a new schedule for each sequence, so nothing is carried over from the
      // card before and no frame begins with a delay inherited from it.
      PictureTracker tracker(rec);
      const auto period =
          std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / gFps));
      auto due = Clock::now();
      for (const Frame& f : seqs[size_t(q)]) {
        std::this_thread::sleep_until(due);
        due += period;
        auto t0 = Clock::now();
        std::vector<PictureDetection> ds = tracker.process(f.image.view(), &f.camera);
        double ms = msSince(t0);
        bool tracked = false, hit = false;
        for (const PictureDetection& d : ds) {
          tracked = tracked || d.tracked;
          const TruthItem& t = f.truth[0];
          // Stricter than the single views: a right id with corners outside the tolerance is
          // counted as wrong, and a picture partly out of the frame gets no exemption. At 300 px
          // the limit is 15 px.
          if (d.id == id &&
              cornerError(d.corners, t.corners) < std::max(6.0f, t.sidePixels * 0.05f))
            hit = true;
          else
            ++wrong;
        }
        // The rate is taken over all frames of the four sequences, including those in which
        // nothing is followed yet.
        ++total;
        ok += hit;
        (tracked ? followed : other).ms.push_back(ms);
      }
    }
    followed.report(state);
    if (!other.ms.empty()) {
      std::vector<double> v = other.ms;
      std::sort(v.begin(), v.end());
      state.counters["unfollowed_frames"] = double(v.size());
      state.counters["unfollowed_median_ms"] = v[v.size() / 2];
    }
    state.counters["rate"] = double(ok) / double(total);
    state.counters["wrong"] = double(wrong);
  }
}

void registerPictures() {
  for (int look = 0; look < 3; ++look) {
    for (auto [w, name] : {std::pair{kOurs, "recognise"}, std::pair{kOrb500, "orb500_lsh"},
                           std::pair{kOrb1000, "orb1000_lsh"}}) {
      std::string full = std::string("BM_Pictures/") + name + "/" + kLooks[look].name;
      // A plain copy for the lambda to capture, because structured bindings cannot be captured
      // before C++20.
      PictureWhich which = w;
      benchmark::RegisterBenchmark(full.c_str(),
                                   [which, look, full](benchmark::State& s) {
                                     BM_PictureRecognise(s, which, look);
                                     keep(s, full);
                                   })
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
    std::string full = std::string("BM_Pictures/tracker/") + kLooks[look].name;
    benchmark::RegisterBenchmark(full.c_str(),
                                 [look, full](benchmark::State& s) {
                                   BM_PictureTracker(s, look);
                                   keep(s, full);
                                 })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
}

void printPictureRatios() {
  std::printf("\nPictures, 640x480, 220 px and more: recognition against ORB + LSH\n");
  std::printf("%-16s %8s %8s %10s %10s %8s %12s %12s\n", "look", "rate", "wrong", "rate/o500",
              "rate/o1000", "tilt45+", "followed p95", "followed p99");
  for (const Look& l : kLooks) {
    auto& r = gResults[std::string("BM_Pictures/recognise/") + l.name];
    auto& o5 = gResults[std::string("BM_Pictures/orb500_lsh/") + l.name];
    auto& o10 = gResults[std::string("BM_Pictures/orb1000_lsh/") + l.name];
    auto& t = gResults[std::string("BM_Pictures/tracker/") + l.name];
    // Only our recognizer has to have run. Values of other benchmarks left out by a filter read as
    // 0, so the ratios mean something only if the ORB benchmarks ran as well.
    if (r.empty()) continue;
    std::printf("%-16s %8.3f %8.0f %10.2f %10.2f %8.3f %12.2f %12.2f\n", l.name, r["rate"],
                r["wrong"], r["rate"] / std::max(1e-9, o5["rate"]),
                r["rate"] / std::max(1e-9, o10["rate"]), r["rate_tilt45_60"], t["p95_ms"],
                t["p99_ms"]);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Keeps the program name in front, as Google Benchmark expects, and collects the arguments that
  // are not meant for this program.
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0)
      gQuick = true;
    else if (std::strncmp(argv[i], "--fps=", 6) == 0)
      gFps = std::atof(argv[i] + 6);
    else
      rest.push_back(argv[i]);
  }
  // Registration must come before RunSpecifiedBenchmarks, which selects from the registered names.
  // Nothing is rendered yet at this point; the frames are made when a benchmark first asks for
  // them.
  registerMarkers();
  registerPictures();
  int n = int(rest.size());
  benchmark::Initialize(&n, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  // RunSpecifiedBenchmarks returns only after the last benchmark, so gResults is complete by now.
  printMarkerRatios();
  printPictureRatios();
  return 0;
}
