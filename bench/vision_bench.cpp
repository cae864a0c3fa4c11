// Recognition bench: detection rates per condition against the detector libraries' defaults on
// the same frames, then time per frame on one core and with threads.
//   vision_bench [--study=markers|pictures|all|none] [--quick] [benchmark flags]
// The study prints tables (rates, false positives, median ms); the benchmarks after it give the
// per-frame costs with Google Benchmark.
//
// [SECTION] scenes       boards and shots of the virtual camera
// [SECTION] markers      rate study of the coded markers
// [SECTION] pictures     rate study of the pictures
// [SECTION] benchmarks   per-frame costs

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
#include <mutex>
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

// Draws marker and picture pages, has a virtual camera render them into frames that carry their
// own truth, and runs each detector over those frames. Hits, false finds and pose errors are
// judged against that truth and summed per condition into printed tables; the timed passes wrap a
// clock around the detector call alone. Rendering is spread over threads, while the millisecond
// figures come from sequential loops. The passes share lazily filled static caches of cards,
// frames and the recognizer, and also OpenCV's process-wide thread count. main must read the flags
// first, because the studies take their sizes from gQuick as they start.
bool gQuick = false;
// Raised by pictureStudy once per detection, not per view, when the id is right but a picture
// wholly in view misses the corner tolerance. Such a detection counts as neither ok nor wrong in
// the rows, so this total is the only place it shows up.
long gBadCorners = 0;  // right picture, corners off
// These views stay in the rate. For them the right id alone is enough, since corners outside the
// frame are not held to the tolerance.
long gPartlyOut = 0;   // views with a corner of the picture out of the frame

// Counts from the steady clock's own epoch, so only the difference of two calls means something.
// The steady clock never steps back, which keeps those differences from going negative.
double nowMs() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Takes the vector by value because nth_element reorders it, and callers may still need their
// order. An even count gives the upper of the two middle values: for 1, 2, 3, 4 the index is 2 and
// the result 3. An empty list gives 0, which a table then prints as 0.00.
double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// Runs f(i) for i in [0, n) on every core.
void parallelFor(int n, const std::function<void(int)>& f) {
  // Threads draw the next index from this counter, so each index is handed out exactly once and a
  // slow item does not hold up the others. The order of the calls is not fixed: f has to write to
  // a slot of its own or take a lock.
  std::atomic<int> next{0};
  std::vector<std::thread> pool;
  // hardware_concurrency may return 0 when the count is unknown; without the lower bound of 1 no
  // thread would start and no item would run.
  int threads = std::max(1u, std::thread::hardware_concurrency());
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([&] {
      for (int i; (i = next++) < n;) f(i);
    });
  // The threads use next and f by reference, so they must all be joined before this function
  // returns. An exception leaving f would end the program, as it would escape from a thread.
  for (auto& th : pool) th.join();
}

// ---------------------------------------------------------------------------------------------
// [SECTION] scenes

// A page with `count` markers (ids 1..count) in a row-major grid, 50 mm squares, two-cell
// margins. `aruco` draws OpenCV 6x6 codes instead (for the 6x6 dictionary's figures).
Board markerBoard(int count, bool aruco) {
  // All lengths are in millimetres. A marker is 8 cells wide, so the margin is 50 / 8 * 2 = 12.5
  // and a grid cell 50 + 25 + 10 = 85. Four markers take 2 columns and 2 rows, a page of 2 * 85 +
  // 20 = 190 mm each way, or 1520 px at 8 px per mm.
  float size = 50, margin = size / 8 * 2, cell = size + 2 * margin + 10;
  int cols = count == 1 ? 1 : 2, rows = (count + cols - 1) / cols;
  Board b;
  float ppm = 8;
  b.widthMm = cols * cell + 20;
  b.heightMm = rows * cell + 20;
  cv::Mat page(int(b.heightMm * ppm), int(b.widthMm * ppm), CV_8U, cv::Scalar(255));
  for (int i = 0; i < count; ++i) {
    int id = i + 1;
    // Top left of the marker image including its white margin; i = 1 lands at x = 10 + 85 + 5 =
    // 100. The truth item below adds the margin again, because it has to describe the black square
    // and not the image around it.
    float x = 10 + (i % cols) * cell + 5, y = 10 + (i / cols) * cell + 5;
    int px = int(size / 8 * ppm);
    Image m = aruco ? aruco6x6Image(id, px, 2) : markerImage(id, px, 2);
    // Wraps the pixels of m without copying them, so m must stay alive until copyTo is done. The
    // target rectangle has the same size and type as mm, which makes copyTo write into the page
    // itself instead of allocating a new matrix.
    cv::Mat mm(m.height, m.width, CV_8U, m.pixels.data());
    mm.copyTo(page(cv::Rect(int(x * ppm), int(y * ppm), m.width, m.height)));
    b.items.push_back({SheetItem::Marker, id, 0, x + margin, y + margin, size, size, size_t(i)});
  }
  b.image = Image(page.cols, page.rows, 1);
  // One flat copy works only because a Mat allocated in one go has no gaps between its rows. A
  // page that was a cut-out of a larger Mat would have to be copied row by row.
  std::memcpy(b.image.pixels.data(), page.data, b.image.pixels.size());
  return b;
}

// Image degradation of one test condition: blur goes into Shot::focusBlur and noise into
// Shot::noise, while the name becomes part of the row labels.
struct Look {
  const char* name;
  float blur, noise;
};
// The studies address this table by index, and some loops stop at look < 2 to leave out the last,
// strongest entry. A new entry should therefore go at the end, and the loops and the % 3 in
// pictureStudy need the new count.
const Look kLooks[] = {{"clean", 0, 0}, {"blur1.5+noise4", 1.5f, 4}, {"blur3+noise8", 3, 8}};

// Puts detectors with different interfaces behind one call. The closures hold the detector through
// a shared_ptr, so copying a Detector shares the underlying object and its tracking state rather
// than duplicating it.
struct Detector {
  std::string name;
  std::function<std::vector<MarkerDetection>(const Frame&)> detect;
  std::function<void()> reset;
};

// Returns new detector objects on each call, so parallel tasks that call it for themselves share
// no tracker. The order of the entries is a contract: callers collect the names from one call and
// index their results by position in another. The 6x6 detector comes from a call of its own
// because it needs a page drawn with its own codes.
std::vector<Detector> makeDetectors(bool includeAruco6x6Only) {
  std::vector<Detector> ds;
  if (includeAruco6x6Only) {
    auto r = std::make_shared<ReferenceMarkerDetector>(ReferenceDetector::Aruco6x6);
    ds.push_back(
        {"aruco-6x6-default", [r](const Frame& f) { return r->detect(f.image.view()); }, [] {}});
    return ds;
  }
  MarkerTrackerOptions to;
  // In metres, matching the 50 mm squares that markerBoard draws. Estimated poses would come out
  // at the wrong scale if only one of the two were changed.
  to.detector.markerSize = 0.05f;
  // Overrides the decimation for both the tracker and the full-frame detector, as they are built
  // from the same options. The reference detectors are not touched by it.
  if (const char* e = std::getenv("VISION_DECIMATE"))
    to.detector.quadDecimate = float(std::atof(e));
  auto tracker = std::make_shared<MarkerTracker>(to);
  ds.push_back({"ours (tracker)",
                [tracker](const Frame& f) { return tracker->process(f.image.view(), &f.camera); },
                [tracker] { tracker->reset(); }});
  auto full = std::make_shared<MarkerDetector>(to.detector);
  ds.push_back({"ours (full frame)",
                [full](const Frame& f) { return full->detect(f.image.view(), &f.camera); }, [] {}});
  for (ReferenceDetector w :
       {ReferenceDetector::AprilTagDefault, ReferenceDetector::ArucoApriltag36h11}) {
    auto r = std::make_shared<ReferenceMarkerDetector>(w);
    ds.push_back(
        {referenceName(w), [r](const Frame& f) { return r->detect(f.image.view()); }, [] {}});
  }
  return ds;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] markers

struct Tally {
  // Raw sums rather than rates, so tallies from different conditions can be added and divided once
  // at the end. rotErr is a sum of degrees over poses, and poseOff10 counts the poses more than 10
  // degrees off.
  long truth = 0, found = 0, wrong = 0, frames = 0;
  double rotErr = 0;
  long poses = 0, poseOff10 = 0;
  void add(const Tally& o) {
    truth += o.truth;
    found += o.found;
    wrong += o.wrong;
    frames += o.frames;
    rotErr += o.rotErr;
    poses += o.poses;
    poseOff10 += o.poseOff10;
  }
};

// Scores detections against the truth: a hit has the right id and corners within 4 px (or a
// tenth of the side); anything else is a false positive.
void score(const Frame& f, const std::vector<MarkerDetection>& ds, Tally& t) {
  ++t.frames;
  for (const TruthItem& ti : f.truth)
    if (ti.kind == SheetItem::Marker && ti.inView) ++t.truth;
  for (const MarkerDetection& d : ds) {
    // Looks the truth up by id alone. An id that is not on the page gives null and falls through
    // to the wrong count.
    const TruthItem* ti = f.find(SheetItem::Marker, d.id);
    bool ok = ti != nullptr;
    if (ok && !ti->inView) continue;  // partly out of the frame: may be found, is not required
    if (ok) {
      float err = 0;
      // Compares corner c with corner c, so a detection whose corners start at a different one
      // fails even when its outline fits. The largest of the four distances decides.
      for (int c = 0; c < 4; ++c) err = std::max(err, (d.corners[c] - ti->corners[c]).length());
      // The tolerance grows with the marker: a side of 40 px or less allows 4 px, a side of 100 px
      // allows 10 and one of 250 px allows 25.
      ok = err < std::max(4.0f, ti->sidePixels / 10);
      // Rotation is judged only for detections that already passed the corner test, so a false
      // find cannot spoil the mean. Detectors that deliver no pose add nothing here.
      if (ok && d.hasPose) {
        float e = rotationErrorDeg(d.pose, ti->pose);
        t.rotErr += e;
        ++t.poses;
        if (e > 10) ++t.poseOff10;
      }
    }
    if (ok)
      ++t.found;
    else
      ++t.wrong;
  }
}

void markerStudy() {
  const int sizes[] = {40, 60, 100, 160, 250};
  const float tilts[] = {0, 30, 45, 60};
  const int frames = gQuick ? 8 : 20;
  struct Cond {
    int res, markers, size;
    float tilt;
    int look;
  };
  // The full product of the settings: 2 resolutions * 2 marker counts * 5 sizes * 4 tilts * 3
  // looks = 240 conditions. The position in this list also serves as the seed offset, so changing
  // a loop changes the views of the conditions after it.
  std::vector<Cond> conds;
  for (int res = 0; res < 2; ++res)
    for (int markers : {1, 4})
      for (int s : sizes)
        for (float tilt : tilts)
          for (int look = 0; look < 3; ++look) conds.push_back({res, markers, s, tilt, look});
  std::vector<std::string> names;
  for (auto& d : makeDetectors(false)) names.push_back(d.name);
  names.push_back("aruco-6x6-default");
  // results[cond][detector]
  std::vector<std::vector<Tally>> results(conds.size(), std::vector<Tally>(names.size()));
  // Drawn once before the threads start and only read by them. The first index selects the code
  // family, the second whether the page has one marker or four.
  Board boards[2][2] = {{markerBoard(1, false), markerBoard(4, false)},
                        {markerBoard(1, true), markerBoard(4, true)}};
  parallelFor(int(conds.size()), [&](int ci) {
    const Cond& c = conds[size_t(ci)];
    for (int aruco = 0; aruco < 2; ++aruco) {
      // Both code families get the same seed and the same shot settings for a condition, which
      // keeps their columns comparable.
      VirtualCamera cam(boards[aruco][c.markers == 4], std::uint64_t(1000 + ci));
      Shot s;
      if (c.res == 1) {
        s.width = 1280;
        s.height = 720;
      }
      for (int i = 0; i < c.markers; ++i) s.aim.push_back(i);
      s.targetPixels = float(c.size);
      s.tiltDeg = c.tilt;
      // Spreads the directions over the circle without a random source. 37 and 53 share no factor
      // with 360, so none of the 240 conditions repeats a tilt direction or a roll; condition 10
      // gets 370 % 360 = 10 degrees.
      s.tiltDirectionDeg = float(ci * 37 % 360);
      s.rollDeg = float(ci * 53 % 360);
      s.moving = true;
      s.focusBlur = kLooks[c.look].blur;
      s.noise = kLooks[c.look].noise;
      s.lightGradient = 0.3f;
      // Built anew per condition and within the task, so a tracker neither carries markers over
      // from another condition nor is used by two threads. Within a condition it sees the frames
      // in time order, which its tracking depends on.
      std::vector<Detector> ds = makeDetectors(aruco == 1);
      for (int k = 0; k < frames; ++k) {
        Frame f = cam.render(s, k / 30.0);
        // For the 6x6 page the list has a single entry, whose results go to the last column, the
        // name appended after the others. Each task writes to results[ci] alone, which is why no
        // lock is needed.
        for (size_t di = 0; di < ds.size(); ++di)
          score(f, ds[di].detect(f), results[size_t(ci)][aruco ? names.size() - 1 : di]);
      }
    }
  });

  // Groups the conditions by the text that key returns and pools their tallies per detector. Rates
  // are thus total found over total truth, not a mean of rates. The map sorts its rows by that
  // text, so the key also decides the printed order.
  auto table = [&](const char* title, const std::function<std::string(const Cond&)>& key) {
    std::map<std::string, std::vector<Tally>> rows;
    for (size_t ci = 0; ci < conds.size(); ++ci) {
      auto& row = rows[key(conds[ci])];
      row.resize(names.size());
      for (size_t d = 0; d < names.size(); ++d) row[d].add(results[ci][d]);
    }
    std::printf("\nMarker detection rate by %s (false positives in brackets when any)\n%-22s",
                title, "");
    for (auto& n : names) std::printf(" %20s", n.c_str());
    std::printf("\n");
    for (auto& [k, row] : rows) {
      std::printf("%-22s", k.c_str());
      for (auto& t : row) {
        char cell[64];
        // Without false positives the shorter format leaves the last argument unused, which printf
        // permits. A row without any required marker prints 0 instead of dividing by zero.
        std::snprintf(cell, sizeof cell, t.wrong ? "%.3f (%ld)" : "%.3f",
                      t.truth ? double(t.found) / t.truth : 0.0, t.wrong);
        std::printf(" %20s", cell);
      }
      std::printf("\n");
    }
  };
  const char* res[] = {"640x480", "1280x720"};
  table("look", [&](const Cond& c) { return std::string(kLooks[c.look].name); });
  table("size", [&](const Cond& c) {
    char b[32];
    // The padding matters for the order of the rows: a space sorts before a digit, so \" 60 px\"
    // comes before \"100 px\", while unpadded text would put 100 first.
    std::snprintf(b, sizeof b, "%3d px", c.size);
    return std::string(b);
  });
  table("tilt", [&](const Cond& c) {
    char b[32];
    std::snprintf(b, sizeof b, "tilt %2.0f", double(c.tilt));
    return std::string(b);
  });
  table("resolution", [&](const Cond& c) { return std::string(res[c.res]); });
  table("look and size", [&](const Cond& c) {
    char b[48];
    std::snprintf(b, sizeof b, "%s %3d px", kLooks[c.look].name, c.size);
    return std::string(b);
  });
  // Must hold at least as many entries as names; there are 5 now, the four from
  // makeDetectors(false) and the 6x6 one.
  Tally all[8];
  for (auto& r : results)
    for (size_t d = 0; d < names.size(); ++d) all[d].add(r[d]);
  std::printf("\nPose: mean rotation error (deg) / share of poses more than 10 deg off\n");
  // A detector that gave no pose for any of its hits gets no line, which also avoids a division by
  // zero.
  for (size_t d = 0; d < names.size(); ++d)
    if (all[d].poses)
      std::printf("  %-20s %.2f / %.4f\n", names[d].c_str(), all[d].rotErr / all[d].poses,
                  double(all[d].poseOff10) / all[d].poses);
}

// False positives on frames with no marker: the bare table, and the picture page.
void emptyFrameStudy() {
  const int frames = gQuick ? 30 : 150;
  std::vector<std::string> names;
  for (auto& d : makeDetectors(false)) names.push_back(d.name);
  names.push_back("aruco-6x6-default");
  std::vector<long> wrong(names.size(), 0);
  std::mutex mu;
  std::vector<SheetPart> parts = tools::enginePartSheetParts();
  SheetOptions so;
  so.markers = false;
  Board pictures = sheetBoard(parts, so, 0, 4);
  parallelFor(frames, [&](int i) {
    // Odd tasks look at the picture page, even ones at a blank page of 1 by 1 mm without items.
    // Neither holds a marker, so every detection is a false one and no truth has to be consulted.
    VirtualCamera cam(i % 2 ? pictures : Board{Image(8, 8, 1), 1, 1, {}}, std::uint64_t(50000 + i));
    Shot s;
    if (i % 3 == 0) {
      s.width = 1280;
      s.height = 720;
    }
    // Runs through ten distances from 0.25 to 0.70. Size and noise both hang on i % 3, so the
    // 1280x720 views are also the ones without added noise.
    s.distance = 0.25f + 0.05f * (i % 10);
    s.tiltDeg = float(i * 7 % 60);
    s.tiltDirectionDeg = float(i * 31 % 360);
    s.moving = true;
    s.noise = float(i % 3) * 3;
    std::vector<Detector> ds = makeDetectors(false);
    std::vector<Detector> ds6 = makeDetectors(true);
    // Appending the 6x6 detector last keeps the positions in step with names, where its name was
    // also pushed last.
    ds.insert(ds.end(), ds6.begin(), ds6.end());
    std::vector<long> w(ds.size(), 0);
    for (int k = 0; k < 4; ++k) {
      Frame f = cam.render(s, k / 30.0);
      for (size_t d = 0; d < ds.size(); ++d) w[d] += long(ds[d].detect(f).size());
    }
    // The counts of the four frames are gathered in w first, so the lock that guards the shared
    // totals is taken once per task and not once per detection call.
    std::lock_guard<std::mutex> lock(mu);
    for (size_t d = 0; d < ds.size(); ++d) wrong[d] += w[d];
  });
  std::printf("\nFalse positives on %d frames without markers (table, picture page)\n", frames * 4);
  for (size_t d = 0; d < names.size(); ++d)
    std::printf("  %-22s %ld\n", names[d].c_str(), wrong[d]);
}

// Median ms per frame of each detector on one core, over moving sequences.
void markerTiming() {
  // Keeps OpenCV's own functions on the calling thread, which the one-core figures rely on. The
  // setting is process-wide and stays in force after this function.
  cv::setNumThreads(1);
  const int frames = gQuick ? 40 : 150;
  std::printf("\nMedian ms per frame, one core, moving hand-held sequences (%d frames)\n", frames);
  std::printf("%-28s", "");
  std::vector<std::string> names;
  for (auto& d : makeDetectors(false)) names.push_back(d.name);
  for (auto& n : names) std::printf(" %20s", n.c_str());
  std::printf("\n");
  for (int res = 0; res < 2; ++res)
    for (int markers : {0, 1, 4})
      for (int look = 0; look < 2; ++look) {
        Board b = markerBoard(std::max(1, markers), false);
        // Turns the page into a blank one: the items go as well as the image, otherwise the frames
        // would carry truth for a marker that is no longer drawn.
        if (markers == 0) b.items.clear(), b.image = Image(8, 8, 1), b.widthMm = b.heightMm = 1;
        VirtualCamera cam(b, 77);
        Shot s;
        if (res) {
          s.width = 1280;
          s.height = 720;
        }
        for (int i = 0; i < markers; ++i) s.aim.push_back(i);
        s.targetPixels = res ? 140 : 90;
        s.distance = 0.4f;
        s.tiltDeg = 35;
        s.moving = true;
        s.focusBlur = kLooks[look].blur;
        s.noise = kLooks[look].noise;
        // Renders the whole sequence up front, so rendering stays out of the times and the
        // detectors all get identical frames. Each detector then runs through it from start to end
        // before the next begins.
        std::vector<Frame> seq = cam.sequence(s, frames);
        std::vector<Detector> ds = makeDetectors(false);
        char label[64];
        std::snprintf(label, sizeof label, "%s %d marker%s %s", res ? "1280x720" : "640x480",
                      markers, markers == 1 ? "" : "s", kLooks[look].name);
        std::printf("%-28s", label);
        for (auto& d : ds) {
          std::vector<double> ms;
          for (const Frame& f : seq) {
            double t0 = nowMs();
            // DoNotOptimize keeps the compiler from dropping a call whose result is never used.
            benchmark::DoNotOptimize(d.detect(f));
            ms.push_back(nowMs() - t0);
          }
          std::printf(" %20.2f", median(ms));
        }
        std::printf("\n");
      }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] pictures

std::vector<Image>& cards() {
  // Drawn on the first call and kept for the run. The order is that of engineParts(), so one index
  // selects both a card and its part; the code below uses this pairing throughout.
  static std::vector<Image> c = [] {
    std::vector<Image> v;
    for (const tools::EnginePart& p : tools::engineParts()) v.push_back(tools::drawPartCard(p));
    return v;
  }();
  return c;
}

// Learns each card under its part's id. The 0.085f belongs with the 85 passed to singleTargetBoard
// in the studies, so the two should be changed together.
std::unique_ptr<PictureRecognizer> makeRecognizer() {
  auto r = std::make_unique<PictureRecognizer>();
  for (size_t i = 0; i < cards().size(); ++i)
    r->add({tools::engineParts()[i].id, cards()[i], 0.085f});
  return r;
}

// Largest distance between corners of equal index, in pixels. Both arrays must start at the same
// corner and run the same way round, so an outline that fits but is turned still counts as a large
// error.
float cornerError(const Vec2 a[4], const Vec2 b[4]) {
  float e = 0;
  for (int c = 0; c < 4; ++c) e = std::max(e, (a[c] - b[c]).length());
  return e;
}

// Single views: recognition from nothing, per look and tilt; pictures 220 to 400 px wide.
void pictureStudy() {
  cv::setNumThreads(1);
  double t0 = nowMs();
  std::unique_ptr<PictureRecognizer> rec = makeRecognizer();
  // The first use of cards() falls inside this measurement, so the time includes drawing the cards
  // as well as learning them.
  std::printf("\nPictures: %d learnt in %.0f ms\n", rec->count(), nowMs() - t0);
  const float tilts[] = {0, 20, 40, 50, 60};
  const int views = gQuick ? 2 : 5;
  struct Row {
    long n = 0, ok = 0, wrong = 0;
    std::vector<double> ms;
  };
  std::map<std::string, Row> byLook, byTilt, bySize;
  Row unknown;
  int n = int(cards().size());
  // Recognition is timed on one thread; the views are rendered in parallel first.
  struct View {
    Frame f;
    int id, look;
    float tilt, px;
  };
  // Sized in advance so that each task can fill its own element without a lock. The factors 3 and
  // 5 are the numbers of looks and tilts and must agree with the index arithmetic below.
  std::vector<View> all(size_t(n * 3 * 5 * views));
  parallelFor(int(all.size()), [&](int i) {
    // Takes i apart like a number with mixed digits: card, look, tilt, size. With 14 cards, i =
    // 1000 gives card 1000 % 14 = 6, then 1000 / 14 = 71, look 71 % 3 = 2, tilt entry 23 % 5 = 3
    // (50 degrees) and size step 71 / 15 = 4 (400 px).
    int pic = i % n, look = (i / n) % 3, ti = (i / n / 3) % 5, v = i / n / 15;
    Board b = singleTargetBoard(cards()[size_t(pic)], SheetItem::Picture, pic + 1, 85, 20, 6);
    VirtualCamera cam(b, std::uint64_t(7000 + i));
    Shot s;
    s.aim = {0};
    s.targetPixels = 220 + 45.0f * float(v);
    s.tiltDeg = tilts[ti];
    s.tiltDirectionDeg = float(i * 47 % 360);
    s.rollDeg = float(i * 71 % 360);
    s.focusBlur = kLooks[look].blur;
    s.noise = kLooks[look].noise;
    s.lightGradient = 0.25f;
    // Moves the picture off the centre by up to 18 px sideways and 12 px up or down.
    s.shiftPixels = {float(i % 7) * 6 - 18, float(i % 5) * 6 - 12};
    // The expected id is the card's index plus one. This holds only while the ids in engineParts()
    // count up from 1 in list order, as the recognizer reports the part's own id.
    all[size_t(i)] = {cam.render(s), pic + 1, look, s.tiltDeg, s.targetPixels};
  });
  for (const View& v : all) {
    double a = nowMs();
    std::vector<PictureDetection> ds = rec->recognise(v.f.image.view(), &v.f.camera);
    double ms = nowMs() - a;
    const TruthItem& t = v.f.truth[0];
    gPartlyOut += !t.inView;
    // Both flags describe the view, not a single detection: several wrong finds count once, and a
    // view may be ok and wrong at the same time.
    bool ok = false, wrong = false;
    for (const PictureDetection& d : ds) {
      // Corners out of the frame are extrapolated: only those in view are held to 5 %.
      if (d.id == v.id &&
          (cornerError(d.corners, t.corners) < std::max(6.0f, t.sidePixels * 0.05f) || !t.inView))
        ok = true;
      else if (d.id == v.id)
        ++gBadCorners;
      else
        wrong = true;
    }
    char k[40];
    // Books the view under its look and under its tilt. The comma expression formats the label
    // into k first and then uses k as the map key.
    for (Row* r : {&byLook[kLooks[v.look].name],
                   &byTilt[(std::snprintf(k, sizeof k, "tilt %2.0f", double(v.tilt)), k)]}) {
      ++r->n;
      r->ok += ok;
      r->wrong += wrong;
      r->ms.push_back(ms);
    }
    if (v.look < 2) {
      std::snprintf(k, sizeof k, "%s tilt %2.0f", kLooks[v.look].name, double(v.tilt));
      Row& r = bySize[k];
      ++r.n;
      r.ok += ok;
      r.wrong += wrong;
      r.ms.push_back(ms);
    }
  }
  // Pictures outside the set: cards of the same style with other seeds.
  for (int i = 0; i < (gQuick ? 10 : 40); ++i) {
    Image other =
        tools::drawPartCard(tools::engineParts()[size_t(i) % size_t(n)], 1000u + unsigned(i));
    // The board's id 99 is never compared with anything; whatever the recognizer returns for these
    // cards counts as wrong.
    VirtualCamera cam(singleTargetBoard(other, SheetItem::Picture, 99, 85, 20, 6),
                      std::uint64_t(9000 + i));
    Shot s;
    s.aim = {0};
    s.targetPixels = 300;
    s.tiltDeg = float(i * 13 % 60);
    Frame f = cam.render(s);
    ++unknown.n;
    unknown.wrong += !rec->recognise(f.image.view(), &f.camera).empty();
  }
  auto print = [](const char* title, std::map<std::string, Row>& rows) {
    std::printf("\nPicture recognition from a single 640x480 frame by %s\n%-26s %8s %8s %10s\n",
                title, "", "rate", "wrong", "median ms");
    // A row comes into being only when a view is booked in it, so r.n is at least 1 here.
    for (auto& [k, r] : rows)
      std::printf("%-26s %8.3f %8ld %10.2f\n", k.c_str(), double(r.ok) / double(r.n), r.wrong,
                  median(r.ms));
  };
  print("look", byLook);
  print("tilt", byTilt);
  print("look and tilt", bySize);
  std::printf("Pictures outside the set taken for one: %ld of %ld\n", unknown.wrong, unknown.n);
  std::printf("Right picture with corners off by more than 5%% of its size: %ld\n", gBadCorners);
  std::printf("Views with a corner of the picture out of the frame: %ld of %zu\n", gPartlyOut,
              all.size());
}

// Sequences: the tracker on moving hand-held views; rate, ms per frame, and corner drift.
void pictureTrackingStudy() {
  cv::setNumThreads(1);
  std::unique_ptr<PictureRecognizer> rec = makeRecognizer();
  const int frames = gQuick ? 60 : 300;
  std::printf(
      "\nPicture tracking, moving 640x480 sequences of %d frames\n%-34s %8s %8s %12s %12s %14s\n",
      frames, "", "rate", "wrong", "median ms", "recog. ms", "corner err px");
  for (int look = 0; look < 2; ++look)
    for (float tilt : {20.0f, 45.0f}) {
      // Picks a card for each combination: 20 % 7 = 6 and 45 % 7 = 3, so the first look uses cards
      // 6 and 3 and the second 9 and 6.
      int pic = look * 3 + int(tilt) % 7;
      Board b = singleTargetBoard(cards()[size_t(pic)], SheetItem::Picture, pic + 1, 85, 20, 6);
      VirtualCamera cam(b, 4242 + std::uint64_t(pic));
      Shot s;
      s.aim = {0};
      s.targetPixels = 300;
      s.tiltDeg = tilt;
      s.tiltDirectionDeg = 30;
      s.moving = true;
      s.focusBlur = kLooks[look].blur;
      s.noise = kLooks[look].noise;
      PictureTracker tracker(*rec);
      long ok = 0, wrong = 0;
      std::vector<double> trackMs, recogMs, err;
      for (int k = 0; k < frames; ++k) {
        Frame f = cam.render(s, k / 30.0);
        // The clock starts after the frame is rendered, so rendering in the same loop does not
        // enter the figures.
        double a = nowMs();
        std::vector<PictureDetection> ds = tracker.process(f.image.view(), &f.camera);
        double ms = nowMs() - a;
        bool tracked = false;
        for (const PictureDetection& d : ds) {
          float e = cornerError(d.corners, f.truth[0].corners);
          // A fixed limit of 10 px. Unlike in pictureStudy, the right picture with corners beyond
          // the limit counts as wrong here, and the reported corner error covers accepted
          // detections only.
          if (d.id == pic + 1 && e < 10) {
            ++ok;
            err.push_back(e);
          } else
            ++wrong;
          tracked = tracked || d.tracked;
        }
        (tracked ? trackMs : recogMs).push_back(ms);
      }
      char label[64];
      std::snprintf(label, sizeof label, "%s tilt %.0f", kLooks[look].name, double(tilt));
      std::printf("%-34s %8.3f %8ld %12.2f %12.2f %14.2f\n", label, double(ok) / frames, wrong,
                  median(trackMs), median(recogMs),
                  err.empty() ? 0.0 : *std::max_element(err.begin(), err.end()));
    }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] benchmarks
// Per-frame cost over a moving hand-held sequence, frames in order (the tracker follows them).
// Arguments: resolution (0: 640x480, 1: 1280x720), markers in view, threads.

const std::vector<Frame>& markerFrames(int res, int markers) {
  static std::map<int, std::vector<Frame>> cache;
  // The key stays unique as long as there are fewer than 10 markers: 4 markers give 4 at 640x480
  // and 14 at 1280x720. References to map elements survive later insertions, so the returned
  // sequence stays valid, and all detectors and thread counts measure the same frames.
  std::vector<Frame>& seq = cache[res * 10 + markers];
  if (seq.empty()) {
    Board b = markerBoard(std::max(1, markers), false);
    if (markers == 0) b = Board{Image(8, 8, 1), 1, 1, {}};
    VirtualCamera cam(b, 99);
    Shot s;
    if (res) {
      s.width = 1280;
      s.height = 720;
    }
    for (int i = 0; i < markers; ++i) s.aim.push_back(i);
    s.targetPixels = res ? 140 : 90;
    s.tiltDeg = 35;
    s.moving = true;
    s.noise = 2;
    seq = cam.sequence(s, 60);
  }
  return seq;
}

// Selects the detector inside BM_Markers; the values are bound by the BENCHMARK_CAPTURE lines
// further down.
enum Which { kTracker, kFull, kAprilTag, kAruco };

// The tracker's cost is uneven by design (a full detection now and then), so the mean, median,
// 95th and 99th percentile of the iterations are reported, not the mean alone.
struct Median {
  std::vector<double> ms;
  double t = 0;
  void start() { t = nowMs(); }
  void stop() { ms.push_back(nowMs() - t); }
  void report(benchmark::State& state) {
    if (ms.empty()) return;
    double sum = 0;
    for (double v : ms) sum += v;
    state.counters["mean_ms"] = sum / double(ms.size());
    state.counters["median_ms"] = median(ms);
    std::sort(ms.begin(), ms.end());
    // Needs the sorted list. The index is rounded down from the last position: for 60 times, 59 *
    // 0.95 = 56.05 gives entry 56, and 59 * 0.99 = 58.41 gives entry 58.
    state.counters["p95_ms"] = ms[size_t(double(ms.size() - 1) * 0.95)];
    state.counters["p99_ms"] = ms[size_t(double(ms.size() - 1) * 0.99)];
  }
};

// Google Benchmark may call this several times with growing iteration counts until the run is long
// enough. Tracker and times are local, so each call starts afresh and reports only its own
// iterations, while the frames come from the cache.
void BM_Markers(benchmark::State& state, Which which) {
  int res = int(state.range(0)), markers = int(state.range(1)), threads = int(state.range(2));
  cv::setNumThreads(threads);
  // Fetched before the timed loop, because the first call for a combination renders the frames.
  const std::vector<Frame>& seq = markerFrames(res, markers);
  MarkerTrackerOptions o;
  o.detector.markerSize = 0.05f;
  o.detector.threads = threads;
  MarkerTracker tracker(o);
  MarkerDetector full(o.detector);
  ReferenceMarkerDetector april(ReferenceDetector::AprilTagDefault, threads);
  ReferenceMarkerDetector aruco(ReferenceDetector::ArucoApriltag36h11, threads);
  size_t i = 0;
  Median med;
  for (auto _ : state) {
    // Walks through the sequence in order and starts over at its end; after frame 59 the tracker
    // meets frame 0, a jump in the motion that it has to cope with.
    const Frame& f = seq[i++ % seq.size()];
    med.start();
    switch (which) {
      case kTracker:
        benchmark::DoNotOptimize(tracker.process(f.image.view(), &f.camera));
        break;
      case kFull:
        benchmark::DoNotOptimize(full.detect(f.image.view(), &f.camera));
        break;
      case kAprilTag:
        benchmark::DoNotOptimize(april.detect(f.image.view()));
        break;
      case kAruco:
        benchmark::DoNotOptimize(aruco.detect(f.image.view()));
        break;
    }
    med.stop();
  }
  med.report(state);
  // The thread count is global to OpenCV, so it is set back here; otherwise the next user of the
  // library would inherit it.
  cv::setNumThreads(1);
}

// Gives 2 * 3 * 2 = 12 variants per detector. The order of the values must match the range(0),
// range(1) and range(2) read in BM_Markers.
void markerArgs(benchmark::internal::Benchmark* b) {
  for (int res : {0, 1})
    for (int markers : {0, 1, 4})
      for (int threads : {1, 4}) b->Args({res, markers, threads});
  b->ArgNames({"hd", "markers", "threads"})->Unit(benchmark::kMillisecond);
}
BENCHMARK_CAPTURE(BM_Markers, tracker, kTracker)->Apply(markerArgs);
BENCHMARK_CAPTURE(BM_Markers, full_frame, kFull)->Apply(markerArgs);
BENCHMARK_CAPTURE(BM_Markers, apriltag_default, kAprilTag)->Apply(markerArgs);
BENCHMARK_CAPTURE(BM_Markers, aruco_36h11_default, kAruco)->Apply(markerArgs);

// Learns the cards at the first call and keeps them for both picture benchmarks. Both call it
// before their timed loops, so learning never enters the times.
PictureRecognizer& sharedRecognizer() {
  static std::unique_ptr<PictureRecognizer> r = makeRecognizer();
  return *r;
}

// One sequence of 60 frames showing card index 4, shared by both picture benchmarks so that
// recognising and following are measured on the same images.
const std::vector<Frame>& pictureFrames() {
  static std::vector<Frame> seq = [] {
    Board b = singleTargetBoard(cards()[4], SheetItem::Picture, 5, 85, 20, 6);
    VirtualCamera cam(b, 123);
    Shot s;
    s.aim = {0};
    s.targetPixels = 300;
    s.tiltDeg = 35;
    s.moving = true;
    s.noise = 2;
    return cam.sequence(s, 60);
  }();
  return seq;
}

// Recognition from nothing on every frame (640x480, 14 pictures learnt).
void BM_PictureRecognise(benchmark::State& state) {
  cv::setNumThreads(int(state.range(0)));
  PictureRecognizer& rec = sharedRecognizer();
  const std::vector<Frame>& seq = pictureFrames();
  size_t i = 0;
  Median med;
  for (auto _ : state) {
    const Frame& f = seq[i++ % seq.size()];
    med.start();
    benchmark::DoNotOptimize(rec.recognise(f.image.view(), &f.camera));
    med.stop();
  }
  med.report(state);
  cv::setNumThreads(1);
}
BENCHMARK(BM_PictureRecognise)->Arg(1)->Arg(4)->ArgName("threads")->Unit(benchmark::kMillisecond);

// Following a found picture (the tracker's own recognitions now and then included).
void BM_PictureTrack(benchmark::State& state) {
  cv::setNumThreads(int(state.range(0)));
  PictureTracker tracker(sharedRecognizer());
  const std::vector<Frame>& seq = pictureFrames();
  // Has the picture recognised once before the timing starts, so the timed frames can follow it
  // from the outset. The loop accordingly begins with frame 1.
  tracker.process(seq[0].image.view(), &seq[0].camera);
  size_t i = 1;
  Median med;
  for (auto _ : state) {
    const Frame& f = seq[i++ % seq.size()];
    if (i % seq.size() == 0) tracker.reset();  // the sequence starts over: a cut
    med.start();
    benchmark::DoNotOptimize(tracker.process(f.image.view(), &f.camera));
    med.stop();
  }
  med.report(state);
  cv::setNumThreads(1);
}
BENCHMARK(BM_PictureTrack)->Arg(1)->Arg(4)->ArgName("threads")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  std::string study = "all";
  // Google Benchmark expects the program name first, like argv itself. The studies' own flags are
  // taken out here and the others passed on untouched.
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--study=", 8) == 0)
      study = argv[i] + 8;
    else if (std::strcmp(argv[i], "--quick") == 0)
      gQuick = true;
    else
      rest.push_back(argv[i]);
  }
  // A value other than all, markers or pictures matches neither test, so none simply skips the
  // studies. The benchmarks below run in either case, subject to their own flags.
  if (study == "all" || study == "markers") {
    markerStudy();
    emptyFrameStudy();
    markerTiming();
  }
  if (study == "all" || study == "pictures") {
    pictureStudy();
    pictureTrackingStudy();
  }
  int n = int(rest.size());
  benchmark::Initialize(&n, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
