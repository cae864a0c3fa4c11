#include "backends/vision/PictureTracker.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <opencv2/calib3d.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

#include "backends/vision/CvUtil.h"
#include "backends/vision/HammingIndex.h"
#include "backends/vision/SearchWorker.h"

namespace el::vision {

namespace {

constexpr int kReferenceSide = 480;        // pictures are learnt at this size (longer side)
constexpr float kMinSimilarity = 0.5f;     // correlation of the rectified view with the picture
constexpr float kRoughSimilarity = 0.25f;  // the same before the homography is refined
constexpr int kThumbWidth = 120;
constexpr int kMaxCandidates = 4;  // pictures tried per frame

// Tilts learnt besides the straight view: (tilt, direction of the tilt axis), degrees.
// The third number is a blur (sigma in reference pixels) for views seen out of focus.
constexpr float kViews[][3] = {
    {0, 0, 0},      {45, 0, 0},   {45, 45, 0},   {45, 90, 0}, {45, 135, 0},   {65, 0, 0},
    {65, 22.5, 0},  {65, 45, 0},  {65, 67.5, 0}, {65, 90, 0}, {65, 112.5, 0}, {65, 135, 0},
    {65, 157.5, 0}, {0, 0, 3},    {40, 0, 3},    {40, 90, 3}, {60, 0, 3},     {60, 45, 3},
    {60, 90, 3},    {60, 135, 3}, {0, 0, 6},     {40, 45, 6}, {40, 135, 6},   {60, 0, 6},
    {60, 90, 6},    {0, 0, 9},    {45, 0, 9},    {45, 90, 9}};

cv::Ptr<cv::ORB> makeOrb(int features) {
  // A low FAST threshold keeps features on blurred and dim frames.
  return cv::ORB::create(features, 1.3f, 6, 15, 0, 2, cv::ORB::FAST_SCORE, 31, 8);
}

// The corners of a w x h picture through `h`, in our corner order.
void projectCorners(const cv::Matx33d& h, cv::Size size, cv::Point2f out[4]) {
  std::vector<cv::Point2f> src{{-0.5f, -0.5f},
                               {size.width - 0.5f, -0.5f},
                               {size.width - 0.5f, size.height - 0.5f},
                               {-0.5f, size.height - 0.5f}};
  std::vector<cv::Point2f> dst;
  cv::perspectiveTransform(src, dst, cv::Mat(h));
  for (int i = 0; i < 4; ++i) out[i] = dst[size_t(i)];
}

// A quadrilateral a real view of a flat picture can give: convex, big enough, no sliver.
bool saneQuad(const cv::Point2f q[4], cv::Size frame) {
  double area = 0, sign = 0;
  for (int i = 0; i < 4; ++i) {
    cv::Point2f a = q[i], b = q[(i + 1) % 4], c = q[(i + 2) % 4];
    double cr = (b - a).cross(c - b);
    if (sign == 0) sign = cr;
    if (cr * sign <= 0) return false;
    double cosang = -(b - a).dot(c - b) / (cv::norm(b - a) * cv::norm(c - b) + 1e-9);
    if (std::fabs(cosang) > 0.94) return false;  // corner angle outside 20..160 degrees
    area += a.cross(b);
  }
  area = std::fabs(area) / 2;
  if (area < 900) return false;
  cv::Rect2f box = cv::boundingRect(std::vector<cv::Point2f>(q, q + 4));
  return box.width < frame.width * 6 && box.height < frame.height * 6;
}

}  // namespace

struct PictureRecognizer::Impl {
  struct Picture {
    int id;
    float widthMetres;
    cv::Mat ref;                           // grey, longer side kReferenceSide
    std::vector<cv::Point2f> trackPoints;  // strong corners of ref, for following
    cv::Mat thumb;     // band-passed ref at kThumbWidth, for the check of a recognition
    cv::Mat alignRef;  // ref at half size, for refine()
    std::vector<cv::Mat> alignPyramid;     // its optical-flow pyramid
    std::vector<cv::Point2f> alignPoints;  // its strong corners
  };
  struct Entry {
    int picture;
    cv::Point2f ref;
  };
  PictureOptions options;
  std::vector<Picture> pictures;
  cv::Mat descriptors;
  std::vector<Entry> entries;
  HammingIndex index;
  bool indexBuilt = false;
  cv::Ptr<cv::ORB> frameOrb = makeOrb(900), viewOrb = makeOrb(350);

  void learn(const cv::Mat& ref, int picture) {
    for (const auto& v : kViews) {
      double t = v[0] * CV_PI / 180, dir = v[1] * CV_PI / 180;
      // Affine model of the tilt: shrink along the direction `dir` by cos(tilt).
      cv::Matx22d rot(std::cos(dir), -std::sin(dir), std::sin(dir), std::cos(dir));
      cv::Matx22d a = rot * cv::Matx22d(std::cos(t), 0, 0, 1) * rot.t();
      std::vector<cv::Point2f> cs{
          {0, 0}, {float(ref.cols), 0}, {float(ref.cols), float(ref.rows)}, {0, float(ref.rows)}};
      float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
      for (auto& c : cs) {
        cv::Vec2d p = a * cv::Vec2d(c.x, c.y);
        x0 = std::min(x0, float(p[0]));
        y0 = std::min(y0, float(p[1]));
        x1 = std::max(x1, float(p[0]));
        y1 = std::max(y1, float(p[1]));
      }
      cv::Matx23d m(a(0, 0), a(0, 1), -x0, a(1, 0), a(1, 1), -y0);
      cv::Mat view;
      if (v[0] == 0)
        view = ref;
      else
        cv::warpAffine(ref, view, m, cv::Size(int(x1 - x0), int(y1 - y0)), cv::INTER_AREA,
                       cv::BORDER_CONSTANT, 128);
      if (v[2] > 0) {
        cv::Mat soft;
        cv::GaussianBlur(view, soft, {0, 0}, v[2]);
        view = soft;
      }
      std::vector<cv::KeyPoint> kps;
      cv::Mat desc;
      viewOrb->detectAndCompute(view, cv::noArray(), kps, desc);
      cv::Matx23d inv;
      cv::invertAffineTransform(m, inv);
      for (size_t i = 0; i < kps.size(); ++i) {
        cv::Vec3d p(kps[i].pt.x, kps[i].pt.y, 1);
        cv::Vec2d r = inv * p;
        if (r[0] < 2 || r[1] < 2 || r[0] > ref.cols - 3 || r[1] > ref.rows - 3) continue;
        entries.push_back({picture, cv::Point2f(float(r[0]), float(r[1]))});
        descriptors.push_back(desc.row(int(i)));
      }
    }
    group.resize(entries.size(), picture);
    indexBuilt = false;
  }
  std::vector<int> group;

  void buildIndex() {
    if (indexBuilt || descriptors.empty()) return;
    index.build(descriptors.ptr(), descriptors.rows, group);
    indexBuilt = true;
  }

  // Candidate correspondences picture -> (ref point, frame point).
  void match(const std::vector<cv::KeyPoint>& kps, const cv::Mat& desc,
             std::map<int, std::pair<std::vector<cv::Point2f>, std::vector<cv::Point2f>>>& out) {
    if (desc.empty()) return;
    buildIndex();
    for (int q = 0; q < desc.rows; ++q) {
      HammingIndex::Match m = index.find(desc.ptr(q));
      if (m.best < 0 || m.bestDistance > 64 || m.bestDistance > 0.8f * m.rivalDistance) continue;
      const Entry& e = entries[size_t(m.best)];
      auto& pr = out[e.picture];
      pr.first.push_back(e.ref);
      pr.second.push_back(kps[size_t(q)].pt);
    }
  }

  // The frame rectified onto the picture, small and soft, against the picture itself: a
  // homography from chance matches (shared words, similar shapes) shows another picture.
  float similarity(int picture, const cv::Matx33d& h, const cv::Mat& gray) const {
    const Picture& p = pictures[size_t(picture)];
    cv::Size small = p.thumb.size();
    double sx = double(p.ref.cols) / small.width, sy = double(p.ref.rows) / small.height;
    cv::Matx33d toRef(sx, 0, 0.5 * sx - 0.5, 0, sy, 0.5 * sy - 0.5, 0, 0, 1);
    cv::Mat m = cv::Mat(h * toRef), rect, valid;
    cv::warpPerspective(gray, rect, m, small, cv::INTER_AREA | cv::WARP_INVERSE_MAP,
                        cv::BORDER_CONSTANT, 0);
    cv::Mat ones(gray.size(), CV_8U, cv::Scalar(255));
    cv::warpPerspective(ones, valid, m, small, cv::INTER_NEAREST | cv::WARP_INVERSE_MAP,
                        cv::BORDER_CONSTANT, 0);
    cv::erode(valid, valid, cv::Mat(), {-1, -1}, 3);
    if (cv::countNonZero(valid) < small.area() / 3) return 0;
    cv::Mat a = bandPass(rect), w;
    valid.convertTo(w, CV_32F, 1.0 / 255);
    a = a.mul(w);
    cv::Mat b = p.thumb.mul(w);
    double na = cv::norm(a), nb = cv::norm(b);
    if (na < 1e-3 || nb < 1e-3) return 0;
    return float(a.dot(b) / (na * nb));
  }

  // Detail at the scale of a few thumbnail pixels: the panel and other large flat areas that
  // many pictures share weigh nothing.
  static cv::Mat bandPass(const cv::Mat& g) {
    cv::Mat f, lo, hi;
    g.convertTo(f, CV_32F);
    cv::GaussianBlur(f, hi, {0, 0}, 0.8);
    cv::GaussianBlur(f, lo, {0, 0}, 4.0);
    return hi - lo;
  }

  // Rectifies the frame onto the picture by `h` and aligns it to the picture itself (optical
  // flow from the picture to the rectified view), which corrects `h`. False when it fails.
  bool refine(int picture, cv::Matx33d& h, const cv::Mat& gray) const {
    const Picture& pic = pictures[size_t(picture)];
    // At half the reference size: a quarter of the cost, still a fifth of a pixel.
    cv::Matx33d half(2, 0, 0.5, 0, 2, 0.5, 0, 0, 1);
    cv::Mat rect;
    cv::warpPerspective(gray, rect, cv::Mat(h * half), pic.alignRef.size(),
                        cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT, 0);
    std::vector<cv::Point2f> moved, from, to;
    std::vector<unsigned char> status;
    std::vector<float> err;
    cv::calcOpticalFlowPyrLK(pic.alignPyramid, rect, pic.alignPoints, moved, status, err, {11, 11},
                             2, {cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 10, 0.03});
    for (size_t i = 0; i < moved.size(); ++i)
      if (status[i]) {
        from.push_back(pic.alignPoints[i]);
        to.push_back(moved[i]);
      }
    if (from.size() < 12) return false;
    std::vector<unsigned char> mask;
    cv::Mat hc = cv::findHomography(from, to, cv::RANSAC, 1.0, mask, 300, 0.99);
    if (hc.empty() || cv::countNonZero(mask) < int(from.size()) / 2) return false;
    h = h * half * cv::Matx33d(hc) * half.inv();
    return true;
  }

  bool detection(int picture, const cv::Matx33d& h, int inliers, cv::Size frame,
                 const CameraIntrinsics& k, PictureDetection& d) const {
    const Picture& p = pictures[size_t(picture)];
    cv::Point2f q[4];
    projectCorners(h, p.ref.size(), q);
    if (!saneQuad(q, frame)) return false;
    d.id = p.id;
    d.inliers = inliers;
    for (int i = 0; i < 4; ++i) d.corners[i] = {q[i].x, q[i].y};
    d.hasPose = rectanglePose(q, p.widthMetres, p.widthMetres * p.ref.rows / p.ref.cols, k, d.pose);
    return true;
  }

  // Recognition proper; also returns the homographies for the tracker.
  std::vector<std::pair<PictureDetection, cv::Matx33d>> recognise(const cv::Mat& gray,
                                                                  const CameraIntrinsics& k) {
    std::vector<std::pair<PictureDetection, cv::Matx33d>> out;
    if (pictures.empty()) return out;
    out = recogniseAt(gray, gray, 1, k);
    // Nothing: once more on the frame at two thirds of its size, where blur and noise are
    // smaller (in pixels) and match the soft views learnt; the checks stay on the full frame.
    if (out.empty()) {
      cv::Mat small;
      cv::resize(gray, small, cv::Size(gray.cols * 2 / 3, gray.rows * 2 / 3), 0, 0, cv::INTER_AREA);
      out = recogniseAt(gray, small, double(gray.cols) / small.cols, k);
    }
    return out;
  }

  std::vector<std::pair<PictureDetection, cv::Matx33d>> recogniseAt(const cv::Mat& gray,
                                                                    const cv::Mat& featureImage,
                                                                    double scale,
                                                                    const CameraIntrinsics& k) {
    std::vector<std::pair<PictureDetection, cv::Matx33d>> out;
    std::vector<cv::KeyPoint> kps;
    cv::Mat desc;
    frameOrb->setMaxFeatures(options.frameFeatures);
    frameOrb->detectAndCompute(featureImage, cv::noArray(), kps, desc);
    if (scale != 1)
      for (cv::KeyPoint& kp : kps)
        kp.pt = {float((kp.pt.x + 0.5) * scale - 0.5), float((kp.pt.y + 0.5) * scale - 0.5)};
    std::map<int, std::pair<std::vector<cv::Point2f>, std::vector<cv::Point2f>>> cands;
    match(kps, desc, cands);
    // Only the pictures with the most matches are worth a homography: the others hold chance
    // matches (a frame rarely shows more than a few pictures).
    std::vector<std::pair<int, int>> order;  // (matches, picture)
    for (auto& [pic, pts] : cands)
      if (int(pts.first.size()) >= options.minInliers)
        order.push_back({int(pts.first.size()), pic});
    std::sort(order.rbegin(), order.rend());
    if (order.size() > size_t(kMaxCandidates)) order.resize(size_t(kMaxCandidates));
    for (const auto& candidate : order) {
      int pic = candidate.second;
      auto& pts = cands[pic];
      std::vector<unsigned char> mask;
      cv::Mat h = cv::findHomography(pts.first, pts.second, cv::RHO, 4.0, mask, 2000, 0.995);
      if (h.empty()) continue;
      int inliers = cv::countNonZero(mask);
      if (inliers < options.minInliers ||
          inliers < options.minInlierRatio * float(pts.first.size()))
        continue;
      PictureDetection d;
      cv::Matx33d hm(h);
      // A rough look first (cheap), then the fine homography from the picture itself.
      if (!detection(pic, hm, inliers, gray.size(), k, d)) continue;
      if (similarity(pic, hm, gray) < kRoughSimilarity) continue;
      refine(pic, hm, gray);
      if (!detection(pic, hm, inliers, gray.size(), k, d)) continue;
      float sim = similarity(pic, hm, gray);
      if (sim < kMinSimilarity) continue;
      out.push_back({d, hm});
    }
    return out;
  }
};

PictureRecognizer::PictureRecognizer(PictureOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = options;
}
PictureRecognizer::~PictureRecognizer() = default;
int PictureRecognizer::count() const { return int(impl_->pictures.size()); }
const PictureOptions& PictureRecognizer::options() const { return impl_->options; }

void PictureRecognizer::add(const PictureTarget& target) {
  if (target.image.empty()) return;
  cv::Mat g = toGray(target.image.view());
  double s = double(kReferenceSide) / std::max(g.cols, g.rows);
  cv::Mat ref;
  cv::resize(g, ref, cv::Size(int(std::lround(g.cols * s)), int(std::lround(g.rows * s))), 0, 0,
             cv::INTER_AREA);
  Impl::Picture p{target.id, target.widthMetres, ref, {}, {}, {}, {}, {}};
  cv::resize(ref, p.alignRef, cv::Size(ref.cols / 2, ref.rows / 2), 0, 0, cv::INTER_AREA);
  cv::buildOpticalFlowPyramid(p.alignRef, p.alignPyramid, {11, 11}, 2);
  cv::goodFeaturesToTrack(p.alignRef, p.alignPoints, 120, 0.01, 6, cv::noArray(), 5);
  cv::Mat thumb;
  int thumbHeight = std::max(8, int(std::lround(double(kThumbWidth) * ref.rows / ref.cols)));
  cv::resize(ref, thumb, cv::Size(kThumbWidth, thumbHeight), 0, 0, cv::INTER_AREA);
  p.thumb = Impl::bandPass(thumb);
  cv::goodFeaturesToTrack(ref, p.trackPoints, 200, 0.01, 10, cv::noArray(), 5);
  impl_->pictures.push_back(p);
  impl_->learn(ref, int(impl_->pictures.size()) - 1);
}

std::vector<PictureDetection> PictureRecognizer::recognise(const ImageView& frame,
                                                           const CameraIntrinsics* camera) {
  cv::Mat g = toGray(frame);
  CameraIntrinsics k = camera ? *camera : CameraIntrinsics::fromFov(g.cols, g.rows);
  std::vector<PictureDetection> out;
  for (auto& [d, h] : impl_->recognise(g, k)) out.push_back(d);
  return out;
}

// ---- Following ----

struct PictureTracker::Impl {
  struct Track {
    int picture;
    cv::Matx33d h;  // picture reference pixels -> frame pixels
    int inliers = 0;
  };
  // The alignment of a followed picture to the picture itself, on the worker's frame.
  struct Alignment {
    int picture;
    cv::Matx33d h, aligned;
    bool refined = false, same = true;
  };
  PictureRecognizer::Impl& rec;
  cv::Mat prev;
  std::vector<Track> tracks;
  int sinceRecognise = 0, sinceAlign = 0;
  long frame = 0;
  // While pictures are followed, their alignments and the recognition of others run on the
  // worker, on its own copy of a frame, and are taken kLag frames later: a followed frame runs
  // neither.
  SearchWorker worker;
  cv::Mat searchFrame;
  CameraIntrinsics searchCamera;
  std::vector<Alignment> alignments;
  bool searchRecognises = false;
  std::vector<std::pair<PictureDetection, cv::Matx33d>> searchResult;
  long searchStartedAt = 0;
  static constexpr int kLag = 2;

  explicit Impl(PictureRecognizer::Impl& r) : rec(r) {}
  ~Impl() { worker.wait(); }

  // Optical flow of the picture's corners projected by the track's homography in `from` to
  // `gray`; the track's homography then maps into `gray`.
  bool follow(Track& t, const cv::Mat& from, const cv::Mat& gray) {
    const auto& pic = rec.pictures[size_t(t.picture)];
    std::vector<cv::Point2f> ref, prevPts, next;
    cv::perspectiveTransform(pic.trackPoints, prevPts, cv::Mat(t.h));
    std::vector<cv::Point2f> keepRef, keepPrev;
    for (size_t i = 0; i < prevPts.size(); ++i) {
      const cv::Point2f& p = prevPts[i];
      if (p.x >= 4 && p.y >= 4 && p.x < gray.cols - 5 && p.y < gray.rows - 5) {
        keepRef.push_back(pic.trackPoints[i]);
        keepPrev.push_back(p);
      }
    }
    if (keepPrev.size() > size_t(rec.options.trackPoints)) {
      // An even subset keeps the cost fixed however much of the picture is in view.
      std::vector<cv::Point2f> r2, p2;
      double step = double(keepPrev.size()) / rec.options.trackPoints;
      for (double i = 0; i < keepPrev.size(); i += step) {
        r2.push_back(keepRef[size_t(i)]);
        p2.push_back(keepPrev[size_t(i)]);
      }
      keepRef.swap(r2);
      keepPrev.swap(p2);
    }
    if (keepPrev.size() < 8) return false;
    std::vector<unsigned char> status;
    std::vector<float> err;
    cv::calcOpticalFlowPyrLK(from, gray, keepPrev, next, status, err, {17, 17}, 3,
                             {cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 20, 0.03});
    std::vector<cv::Point2f> got;
    for (size_t i = 0; i < next.size(); ++i)
      if (status[i]) {
        ref.push_back(keepRef[i]);
        got.push_back(next[i]);
      }
    if (ref.size() < 8) return false;
    std::vector<unsigned char> mask;
    cv::Mat h = cv::findHomography(ref, got, cv::RANSAC, 3.0, mask, 500, 0.99);
    if (h.empty()) return false;
    t.inliers = cv::countNonZero(mask);
    t.h = cv::Matx33d(h);
    return t.inliers >= 10 && t.inliers >= int(ref.size()) / 3;
  }

  bool followed(int id) const {
    for (const auto& t : tracks)
      if (rec.pictures[size_t(t.picture)].id == id) return true;
    return false;
  }
  int pictureOf(int id) const {
    int pic = 0;
    while (rec.pictures[size_t(pic)].id != id) ++pic;
    return pic;
  }
};

PictureTracker::PictureTracker(PictureRecognizer& recognizer)
    : impl_(std::make_unique<Impl>(*recognizer.impl_)) {}
PictureTracker::~PictureTracker() = default;

void PictureTracker::reset() {
  impl_->worker.wait();  // a recognition of the old view: its result is dropped
  impl_->searchResult.clear();
  impl_->tracks.clear();
  impl_->prev.release();
}

std::vector<PictureDetection> PictureTracker::process(const ImageView& frame,
                                                      const CameraIntrinsics* camera) {
  Impl& m = *impl_;
  ++m.frame;
  cv::Mat gray = toGray(frame).clone();
  CameraIntrinsics k = camera ? *camera : CameraIntrinsics::fromFov(gray.cols, gray.rows);
  std::vector<PictureDetection> out;
  if (!m.prev.empty() && m.prev.size() != gray.size()) reset();
  // Follow; drop what fails.
  for (auto it = m.tracks.begin(); it != m.tracks.end();) {
    if (!m.follow(*it, m.prev, gray))
      it = m.tracks.erase(it);
    else
      ++it;
  }
  // The worker's result, due kLag frames after its frame.
  if (m.worker.pending() && m.frame - m.searchStartedAt >= Impl::kLag) {
    m.worker.wait();
    // Drift removal, and a look at the picture: flow that slid onto something else is lost.
    // The correction is in the picture's own pixels, so it carries over to this frame.
    for (const Impl::Alignment& a : m.alignments)
      for (auto it = m.tracks.begin(); it != m.tracks.end(); ++it) {
        if (it->picture != a.picture) continue;
        if (!a.same)
          m.tracks.erase(it);
        else if (a.refined)
          it->h = it->h * (a.h.inv() * a.aligned);
        else
          m.sinceAlign = m.rec.options.alignInterval;  // a soft view: again at once
        break;
      }
    m.alignments.clear();
    // Pictures recognised on the worker's frame, followed from that frame to this one.
    for (auto& [d0, h0] : m.searchResult) {
      if (m.followed(d0.id)) continue;
      Impl::Track t{m.pictureOf(d0.id), h0, d0.inliers};
      if (m.follow(t, m.searchFrame, gray)) m.tracks.push_back(t);
    }
    m.searchResult.clear();
  }
  for (auto it = m.tracks.begin(); it != m.tracks.end();) {
    PictureDetection d;
    if (!m.rec.detection(it->picture, it->h, it->inliers, gray.size(), k, d)) {
      it = m.tracks.erase(it);
      continue;
    }
    d.tracked = true;
    out.push_back(d);
    ++it;
  }
  ++m.sinceAlign;
  ++m.sinceRecognise;
  if (m.tracks.empty()) {
    // Nothing followed: recognition from nothing in this frame.
    m.worker.wait();
    m.searchResult.clear();
    m.alignments.clear();
    m.sinceRecognise = 0;
    m.sinceAlign = 0;
    for (auto& [d, h] : m.rec.recognise(gray, k)) {
      if (m.followed(d.id)) continue;
      m.tracks.push_back({m.pictureOf(d.id), h, d.inliers});
      out.push_back(d);
    }
  } else if (!m.worker.pending() && (m.sinceAlign >= m.rec.options.alignInterval ||
                                     m.sinceRecognise >= m.rec.options.recogniseInterval)) {
    m.sinceAlign = 0;
    m.searchRecognises = m.sinceRecognise >= m.rec.options.recogniseInterval;
    if (m.searchRecognises) m.sinceRecognise = 0;
    for (const Impl::Track& t : m.tracks) m.alignments.push_back({t.picture, t.h, t.h});
    gray.copyTo(m.searchFrame);
    m.searchCamera = k;
    m.searchStartedAt = m.frame;
    m.worker.start([&m] {
      for (Impl::Alignment& a : m.alignments) {
        a.refined = m.rec.refine(a.picture, a.aligned, m.searchFrame);
        a.same = m.rec.similarity(a.picture, a.aligned, m.searchFrame) >= kRoughSimilarity;
      }
      if (m.searchRecognises) m.searchResult = m.rec.recognise(m.searchFrame, m.searchCamera);
    });
  }
  m.prev = gray;
  return out;
}

// ---- Richness ----

FeatureRichness rateFeatureRichness(const ImageView& picture) {
  FeatureRichness r;
  if (picture.empty()) return r;
  cv::Mat g = toGray(picture);
  double s = 640.0 / std::max(g.cols, g.rows);
  cv::Mat img;
  cv::resize(g, img, cv::Size(int(g.cols * s), int(g.rows * s)), 0, 0, cv::INTER_AREA);
  cv::Ptr<cv::ORB> orb = cv::ORB::create(500);
  std::vector<cv::KeyPoint> kps, blurKps;
  cv::Mat desc;
  orb->detectAndCompute(img, cv::noArray(), kps, desc);
  r.keypoints = int(kps.size());
  bool cells[6][8] = {};
  for (auto& k : kps)
    cells[std::min(5, int(k.pt.y * 6 / img.rows))][std::min(7, int(k.pt.x * 8 / img.cols))] = true;
  int filled = 0;
  for (auto& row : cells)
    for (bool c : row) filled += c;
  r.coverage = filled / 48.0f;
  cv::Mat blurred;
  cv::GaussianBlur(img, blurred, {0, 0}, 2.0);
  orb->detect(blurred, blurKps);
  r.blurredShare = kps.empty() ? 0 : std::min(1.0f, float(blurKps.size()) / float(kps.size()));
  if (desc.rows > 1) {
    cv::BFMatcher bf(cv::NORM_HAMMING);
    std::vector<std::vector<cv::DMatch>> nn;
    bf.knnMatch(desc, desc, nn, 2);
    int distinct = 0;
    for (auto& m : nn)
      if (m.size() > 1 && m[1].distance > 40) ++distinct;
    r.distinctiveness = float(distinct) / float(desc.rows);
  }
  r.score = 100.0f * (0.35f * std::min(1.0f, r.keypoints / 400.0f) + 0.25f * r.coverage +
                      0.2f * r.blurredShare + 0.2f * r.distinctiveness);
  return r;
}

}  // namespace el::vision
