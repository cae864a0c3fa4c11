/*
 * Renders synthetic grey frames of a flat page lying on a table, with the pose and corners of its
 * items. The constructor builds an image pyramid, a table and a sway from the Board and the seed;
 * render() only reads them. For a frame, pose() places the camera, planeToFrame() turns that pose
 * into homographies for table and page, and the same pose yields the truth, so picture and truth
 * agree. Light, motion blur, focus blur and noise follow in that order. World coordinates are the
 * page's, in metres: x right, y down, z away from the viewer.
 */
#include "backends/vision/VirtualCamera.h"

#include <algorithm>
#include <cmath>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include "backends/vision/CvUtil.h"

namespace el::vision {

namespace {

constexpr float kTablePixelsPerMm = 1.5f;
constexpr float kTableMm = 1600;  // the table is a square this wide around the page's middle

// Combines a seed with a stream number, so the table (1), sway (2), light direction (3) and frame
// noise draw different random numbers from one seed. Changing the arithmetic changes the pictures
// a given seed produces.
std::uint64_t mix(std::uint64_t a, std::uint64_t b) {
  std::uint64_t x = a ^ (b + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
  x ^= x >> 31;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  return x;
}

// The axis may have any length: dividing by n leaves only the angle, in radians, as the length of
// the Rodrigues vector. A near-zero axis has no direction and gives the identity instead of a
// division by zero.
cv::Matx33d rotation(cv::Vec3d axis, double degrees) {
  double n = cv::norm(axis);
  if (n < 1e-12) return cv::Matx33d::eye();
  cv::Vec3d r = axis * (degrees * CV_PI / 180.0 / n);
  cv::Matx33d m;
  cv::Rodrigues(r, m);
  return m;
}

// A cluttered desk: soft shading, boxes, lines, rings, print-like text and decoy squares
// (black frames with random inner cells that are no valid code).
cv::Mat makeTable(std::uint64_t seed) {
  int n = int(kTableMm * kTablePixelsPerMm);
  // One generator supplies the whole table in sequence, so a draw added, removed or moved changes
  // what is drawn after it for the same seed.
  cv::RNG rng(mix(seed, 1));
  cv::Mat small(16, 16, CV_8U);
  rng.fill(small, cv::RNG::UNIFORM, 95, 165);
  cv::Mat t;
  // The raster is 2400 pixels wide (1600 mm at 1.5 per mm), so each of the 16 x 16 random greys
  // spreads over 150 pixels and the cubic enlargement blends them into soft shading.
  cv::resize(small, t, {n, n}, 0, 0, cv::INTER_CUBIC);
  auto pt = [&] { return cv::Point(rng.uniform(0, n), rng.uniform(0, n)); };
  auto grey = [&] { return cv::Scalar(rng.uniform(20, 235)); };
  for (int i = 0; i < 700; ++i) {
    // Kinds 4 and 5 both reach the default case, so decoys are drawn about twice as often as any
    // other shape.
    int kind = rng.uniform(0, 6);
    cv::Point p = pt();
    int s = rng.uniform(8, 90);
    switch (kind) {
      case 0:
        cv::rectangle(t, p, p + cv::Point(s, rng.uniform(8, 90)), grey(), cv::FILLED, cv::LINE_AA);
        break;
      case 1:
        cv::line(t, p, pt(), grey(), rng.uniform(1, 5), cv::LINE_AA);
        break;
      case 2:
        cv::circle(t, p, s / 2, grey(), rng.uniform(-1, 6), cv::LINE_AA);
        break;
      case 3: {
        std::string txt;
        for (int k = 0; k < 8; ++k) txt += char('A' + rng.uniform(0, 26));
        cv::putText(t, txt, p, cv::FONT_HERSHEY_SIMPLEX, s / 40.0, grey(), 2, cv::LINE_AA);
        break;
      }
      default: {  // decoy: a black square with white border and random inner cells
        // With s = 60 and 6 cells a cell is 10 pixels: a black square of 60 inside a white border
        // of 10. The minimum of 2 keeps cells visible when s is small.
        int cells = rng.uniform(4, 9), cs = std::max(2, s / cells);
        cv::rectangle(t, p - cv::Point(cs, cs), p + cv::Point((cells + 1) * cs, (cells + 1) * cs),
                      cv::Scalar(235), cv::FILLED);
        cv::rectangle(t, p, p + cv::Point(cells * cs, cells * cs), cv::Scalar(15), cv::FILLED);
        // The outer ring of cells is left out, so the black frame stays closed.
        for (int r = 1; r < cells - 1; ++r)
          for (int c = 1; c < cells - 1; ++c)
            if (rng.uniform(0, 2))
              cv::rectangle(t, p + cv::Point(c * cs, r * cs),
                            p + cv::Point((c + 1) * cs, (r + 1) * cs), cv::Scalar(235), cv::FILLED);
      }
    }
  }
  return t;
}

// A slow hand-held sway: two sinusoids per axis with phases and rates from the seed.
struct Sway {
  // Rates in hertz and phases in radians for five axes: pose() turns the camera by axes 0 and 1
  // and moves it by 2 to 4.
  double f1[5], f2[5], p1[5], p2[5];
  explicit Sway(std::uint64_t seed) {
    cv::RNG rng(mix(seed, 2));
    for (int i = 0; i < 5; ++i) {
      f1[i] = rng.uniform(0.3, 0.7);
      f2[i] = rng.uniform(1.1, 2.0);
      p1[i] = rng.uniform(0.0, 2 * CV_PI);
      p2[i] = rng.uniform(0.0, 2 * CV_PI);
    }
  }
  // The weights add up to 1, so the result stays within -1 and 1, which makes swayDeg and swayMm
  // upper limits per axis. It depends on t alone, so frames can be rendered in any order.
  double at(int axis, double t) const {
    return 0.65 * std::sin(2 * CV_PI * f1[axis] * t + p1[axis]) +
           0.35 * std::sin(2 * CV_PI * f2[axis] * t + p2[axis]);
  }
};

struct CameraPose {
  cv::Matx33d rwc;  // world from camera
  cv::Vec3d c;      // camera centre, metres
};

}  // namespace

struct VirtualCamera::Impl {
  Board board;
  std::uint64_t seed;
  std::vector<cv::Mat> levels;  // the page at full resolution, then halved (pyrDown)
  cv::Mat table;
  Sway sway;
  double gradientAngle;

  // The move empties the parameter b, so the body must read the member board.
  Impl(Board b, std::uint64_t s) : board(std::move(b)), seed(s), sway(s) {
    // wrap() only borrows the board's pixels; the clone gives level 0 its own.
    cv::Mat page = wrap(board.image.view()).clone();
    levels.push_back(page);
    // Halving stops at 64 columns or fewer, or at six levels, whichever comes first.
    while (levels.back().cols > 64 && levels.size() < 6) {
      cv::Mat d;
      cv::pyrDown(levels.back(), d);
      levels.push_back(d);
    }
    table = makeTable(s);
    gradientAngle = cv::RNG(mix(s, 3)).uniform(0.0, 2 * CV_PI);
  }

  double pixelsPerMm() const { return double(board.image.width) / board.widthMm; }

  cv::Vec3d aimPoint(const Shot& shot) const {  // metres, on the page
    if (shot.aim.empty()) return {board.widthMm / 2000.0, board.heightMm / 2000.0, 0};
    // Bounding box of the valid aimed items; indexes out of range are skipped. If none was valid
    // the box stays inverted (x0 > x1) and the middle of the page is used. Dividing by 2000 halves
    // the sum and turns mm into metres: a box from 20 to 140 mm gives 0.08 m.
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (int i : shot.aim) {
      if (i < 0 || i >= int(board.items.size())) continue;
      const SheetItem& it = board.items[size_t(i)];
      x0 = std::min<double>(x0, it.x);
      y0 = std::min<double>(y0, it.y);
      x1 = std::max<double>(x1, it.x + it.width);
      y1 = std::max<double>(y1, it.y + it.height);
    }
    if (x0 > x1) return {board.widthMm / 2000.0, board.heightMm / 2000.0, 0};
    return {(x0 + x1) / 2000.0, (y0 + y1) / 2000.0, 0};
  }

  // The orientation is settled first and the camera then steps back by d along its own view axis,
  // so tilt and angular sway orbit the aim point and keep it centred. Only the positional offset,
  // and the pixel shift at the end, move it away from the centre.
  CameraPose pose(const Shot& shot, const CameraIntrinsics& k, double t) const {
    double phi = shot.tiltDirectionDeg * CV_PI / 180;
    cv::Matx33d r = rotation({std::cos(phi), std::sin(phi), 0}, shot.tiltDeg) *
                    rotation({0, 0, 1}, shot.rollDeg);
    // Pinhole relation solved for distance: with fx = 554, a 50 mm item wanted 100 pixels wide
    // needs 554 * 0.05 / 100 = 0.277 m. It takes the item as seen straight on, so tilt makes the
    // width approximate.
    double d = shot.distance;
    if (shot.targetPixels > 0 && !shot.aim.empty() && shot.aim[0] >= 0 &&
        shot.aim[0] < int(board.items.size()))
      d = k.fx * board.items[size_t(shot.aim[0])].width / 1000.0 / shot.targetPixels;
    cv::Vec3d aim = aimPoint(shot);
    cv::Vec3d offset(0, 0, 0);
    if (shot.moving) {
      r = r * rotation({1, 0, 0}, shot.swayDeg * sway.at(0, t)) *
          rotation({0, 1, 0}, shot.swayDeg * sway.at(1, t));
      // Movement along z is half as large: a swayMm of 15 allows 15 mm in x and y but 7.5 mm in z.
      offset =
          cv::Vec3d(sway.at(2, t), sway.at(3, t), 0.5 * sway.at(4, t)) * (shot.swayMm / 1000.0);
    }
    cv::Vec3d forward = r * cv::Vec3d(0, 0, 1);
    cv::Vec3d c = aim - d * forward + offset;
    if (shot.shiftPixels.x != 0 || shot.shiftPixels.y != 0) {
      // Turn the camera so the aim point lands at the shifted pixel instead of the centre.
      cv::Vec3d ray(shot.shiftPixels.x / k.fx, shot.shiftPixels.y / k.fy, 1);
      ray /= cv::norm(ray);
      cv::Vec3d axis = cv::Vec3d(0, 0, 1).cross(ray);
      double ang = std::asin(std::min(1.0, cv::norm(axis))) * 180 / CV_PI;
      // rotation(axis, ang) carries the view axis onto the ray. The camera gets the transpose,
      // because the scene moves in the frame opposite to the camera's turn. The position c is
      // kept.
      r = r * rotation(axis, ang).t();
    }
    return {r, c};
  }

  // Homography from pixels of an image of the page plane (scale mm per pixel, origin mm) to the
  // frame.
  static cv::Matx33d planeToFrame(const CameraPose& p, const CameraIntrinsics& k, double mmPerPx,
                                  double originXmm, double originYmm, double offsetPx) {
    // Points of the page have z = 0, so the third column of the rotation drops out and the first
    // two columns with the translation form a 3x3 homography. toPlane first converts pixels to
    // metres on the page; offsetPx accounts for pixel centres.
    cv::Matx33d rcw = p.rwc.t();
    cv::Vec3d t = -(rcw * p.c);
    cv::Matx33d m(rcw(0, 0), rcw(0, 1), t[0], rcw(1, 0), rcw(1, 1), t[1], rcw(2, 0), rcw(2, 1),
                  t[2]);
    double s = mmPerPx / 1000.0;
    cv::Matx33d toPlane(s, 0, (offsetPx * mmPerPx + originXmm) / 1000.0, 0, s,
                        (offsetPx * mmPerPx + originYmm) / 1000.0, 0, 0, 1);
    return cameraMatrix(k) * m * toPlane;
  }
};

Board sheetBoard(const std::vector<SheetPart>& parts, const SheetOptions& options, int page,
                 float pixelsPerMm) {
  Board b;
  // Raster and item list come from separate calls, so both must get the same parts and options for
  // the truth to match the pixels.
  b.image = renderSheetPage(parts, options, page, pixelsPerMm);
  b.widthMm = options.pageWidthMm;
  b.heightMm = options.pageHeightMm;
  for (const SheetItem& it : layoutMarkerSheet(parts, options).items)
    if (it.page == page) b.items.push_back(it);
  return b;
}

Board singleTargetBoard(const Image& target, SheetItem::Kind kind, int id, float widthMm,
                        float marginMm, float pixelsPerMm) {
  // The height follows from the target's aspect ratio, so the target must not be empty.
  float heightMm = widthMm * float(target.height) / float(target.width);
  Board b;
  b.widthMm = widthMm + 2 * marginMm;
  b.heightMm = heightMm + 2 * marginMm;
  cv::Mat page(int(std::lround(b.heightMm * pixelsPerMm)),
               int(std::lround(b.widthMm * pixelsPerMm)), CV_8U, cv::Scalar(255));
  cv::Mat src = toGray(target.view());
  // Edges fall on whole pixels: a margin of 10.1 mm at 8 pixels per mm is 80.8, rounded to 81, and
  // the item is recorded at 81 / 8 = 10.125 mm.
  cv::Rect r(int(std::lround(marginMm * pixelsPerMm)), int(std::lround(marginMm * pixelsPerMm)),
             int(std::lround(widthMm * pixelsPerMm)), int(std::lround(heightMm * pixelsPerMm)));
  // Nearest neighbour keeps the cell edges of a marker hard; pictures are averaged when shrunk and
  // interpolated when enlarged.
  int interp = kind == SheetItem::Marker ? cv::INTER_NEAREST
               : r.width < src.cols      ? cv::INTER_AREA
                                         : cv::INTER_CUBIC;
  // page(r) already has the right size and type, so the resize writes straight into the page.
  cv::resize(src, page(r), r.size(), 0, 0, interp);
  b.image = toImage(page);
  // The rectangle actually covered by whole pixels, so the truth matches the raster.
  b.items.push_back({kind, id, 0, float(r.x) / pixelsPerMm, float(r.y) / pixelsPerMm,
                     float(r.width) / pixelsPerMm, float(r.height) / pixelsPerMm, 0});
  return b;
}

// Gives the first match, even one out of view, or null. The pointer leads into truth and lasts
// only as long as that vector is unchanged.
const TruthItem* Frame::find(SheetItem::Kind kind, int id) const {
  for (const TruthItem& t : truth)
    if (t.kind == kind && t.id == id) return &t;
  return nullptr;
}

VirtualCamera::VirtualCamera(Board board, std::uint64_t seed)
    : impl_(std::make_unique<Impl>(std::move(board), seed)) {}
// Destructor and moves are defined here because unique_ptr needs the complete Impl. A moved-from
// camera has no Impl and may only be destroyed or assigned to.
VirtualCamera::~VirtualCamera() = default;
VirtualCamera::VirtualCamera(VirtualCamera&&) noexcept = default;
VirtualCamera& VirtualCamera::operator=(VirtualCamera&&) noexcept = default;
const Board& VirtualCamera::board() const { return impl_->board; }

Frame VirtualCamera::render(const Shot& shot, double time) const {
  const Impl& m = *impl_;
  Frame f;
  f.time = time;
  f.camera = CameraIntrinsics::fromFov(shot.width, shot.height, shot.fovDeg);
  CameraPose p = m.pose(shot, f.camera, time);
  cv::Matx33d rcw = p.rwc.t();

  // Ground truth of every item.
  const cv::Matx33d rwt(1, 0, 0, 0, -1, 0, 0, 0, -1);  // page axes to target axes (Vision.h)
  for (size_t i = 0; i < m.board.items.size(); ++i) {
    const SheetItem& it = m.board.items[i];
    TruthItem t;
    t.kind = it.kind;
    t.id = it.id;
    t.item = int(i);
    double xs[4] = {it.x, it.x + it.width, it.x + it.width, it.x};
    double ys[4] = {it.y, it.y, it.y + it.height, it.y + it.height};
    bool in = true;
    for (int c = 0; c < 4; ++c) {
      cv::Vec3d pc = rcw * (cv::Vec3d(xs[c] / 1000, ys[c] / 1000, 0) - p.c);
      // project() stands before "&& in" below, so the remaining corners are still projected after
      // one has failed.
      Vec2 px;
      in = project(f.camera, {float(pc[0]), float(pc[1]), float(pc[2])}, px) && in;
      t.corners[c] = px;
      in = in && px.x >= 0 && px.y >= 0 && px.x <= shot.width - 1 && px.y <= shot.height - 1;
    }
    t.inView = in;
    for (int c = 0; c < 4; ++c)
      t.sidePixels += (t.corners[(c + 1) % 4] - t.corners[c]).length() / 4;
    cv::Vec3d centre((it.x + it.width / 2) / 1000, (it.y + it.height / 2) / 1000, 0);
    cv::Vec3d tc = rcw * (centre - p.c);
    t.pose = {{float(tc[0]), float(tc[1]), float(tc[2])}, quatFromMatrix(rcw * rwt)};
    f.truth.push_back(t);
  }

  // The table, then the page over it from the mip level that matches its size in the frame.
  cv::Size size(shot.width, shot.height);
  cv::Mat frame;
  double half = kTableMm / 2;
  // The origin puts the middle of the table under the middle of the page.
  cv::Matx33d ht = Impl::planeToFrame(p, f.camera, 1.0 / kTablePixelsPerMm,
                                      m.board.widthMm / 2 - half, m.board.heightMm / 2 - half, 0.5);
  // Reflection fills the frame with more clutter where the view reaches past the table's edge.
  cv::warpPerspective(m.table, frame, ht.inv(), size, cv::INTER_LINEAR | cv::WARP_INVERSE_MAP,
                      cv::BORDER_REFLECT);
  cv::Vec3d aim = m.aimPoint(shot);
  double depth = (rcw * (aim - p.c))[2];
  // Example: fx = 554, 8 pixels per mm and a depth of 0.4 m give 0.173 frame pixels per page
  // pixel. Untilted, log2(1 / 0.173) is 2.53, so level 2 is used, a quarter of full size. Rounding
  // down prefers the sharper level.
  double framePxPerPagePx = f.camera.fx * (1.0 / m.pixelsPerMm()) / 1000.0 / std::max(depth, 1e-3);
  double foreshorten = std::sqrt(std::max(0.2, std::cos(shot.tiltDeg * CV_PI / 180)));
  int level = std::clamp(int(std::floor(std::log2(1.0 / (framePxPerPagePx * foreshorten)))), 0,
                         int(m.levels.size()) - 1);
  double scale = double(1 << level);
  // Pixel u of level L is page pixel u * 2^L (pyrDown keeps centres), at mm (u * 2^L + 0.5) / ppm.
  cv::Matx33d hp = Impl::planeToFrame(p, f.camera, scale / m.pixelsPerMm(), 0, 0, 0.5 / scale);
  cv::Mat page;
  // Maps ink (0) to shot.black and paper (255) to shot.white, by default 30 and 225.
  m.levels[size_t(level)].convertTo(page, CV_8U, (shot.white - shot.black) / 255.0, shot.black);
  cv::Mat tableLit;
  // The page is warped into this image with a transparent border, so it must already hold the
  // table, which survives wherever the page does not reach.
  frame.convertTo(tableLit, CV_8U, 0.85, 10);
  cv::warpPerspective(page, tableLit, hp.inv(), size, cv::INTER_LINEAR | cv::WARP_INVERSE_MAP,
                      cv::BORDER_TRANSPARENT);

  // Light: gain and a linear gradient across the frame.
  cv::Mat img;
  // Float from here on, so light, blur and noise are not rounded or clipped at each step.
  tableLit.convertTo(img, CV_32F);
  if (shot.lightGradient != 0 || shot.brightness != 1) {
    double ca = std::cos(m.gradientAngle), sa = std::sin(m.gradientAngle);
    // Scales by the half diagonal, so ramp stays within -0.5 and 0.5. A lightGradient of 0.3 then
    // dims from a factor of 1.0 at one extreme to 0.7 at the other, with 0.85 in the centre.
    double norm = 0.5 / std::max(1.0, std::hypot(shot.width, shot.height) / 2);
    for (int y = 0; y < img.rows; ++y) {
      float* row = img.ptr<float>(y);
      for (int x = 0; x < img.cols; ++x) {
        double ramp = ((x - shot.width / 2.0) * ca + (y - shot.height / 2.0) * sa) * norm;
        row[x] *= float(shot.brightness * (1.0 - shot.lightGradient * (ramp + 0.5)));
      }
    }
  }

  // Motion blur along the image path of the aim point during the exposure.
  if (shot.moving && shot.exposureMs > 0) {
    // Half the exposure in seconds: 12 ms gives 0.006 on either side of time, which leaves the
    // truth at the middle of the streak.
    double e = shot.exposureMs / 2000.0;
    CameraPose a = m.pose(shot, f.camera, time - e), b = m.pose(shot, f.camera, time + e);
    auto proj = [&](const CameraPose& q) {
      cv::Vec3d pc = q.rwc.t() * (aim - q.c);
      return cv::Point2d(f.camera.fx * pc[0] / pc[2], f.camera.fy * pc[1] / pc[2]);
    };
    cv::Point2d d = proj(b) - proj(a);
    double len = cv::norm(d);
    if (len > 0.7) {
      // The kernel needs an odd size to have a centre, plus a spare cell on each side: a length of
      // 5.2 gives 6, then 7, then 9.
      int ks = int(std::ceil(len)) | 1;
      ks += 2;
      cv::Mat kernel = cv::Mat::zeros(ks, ks, CV_32F);
      cv::Point2d c(ks / 2.0, ks / 2.0), h = d * 0.5;
      // Samples lie at most a quarter pixel apart, so the streak has no gaps. As len exceeds 0.7
      // there are at least 4 steps, and steps - 1 is never zero.
      int steps = int(std::ceil(len * 4)) + 1;
      for (int s = 0; s < steps; ++s) {
        cv::Point2d q = c - h + d * (double(s) / (steps - 1)) - cv::Point2d(0.5, 0.5);
        int qx = std::clamp(int(std::lround(q.x)), 0, ks - 1),
            qy = std::clamp(int(std::lround(q.y)), 0, ks - 1);
        kernel.at<float>(qy, qx) += 1.0f;
      }
      // Weights that sum to 1 keep the brightness unchanged.
      kernel /= cv::sum(kernel)[0];
      cv::filter2D(img, img, -1, kernel, {-1, -1}, 0, cv::BORDER_REFLECT);
    }
  }
  if (shot.focusBlur > 0) cv::GaussianBlur(img, img, {0, 0}, shot.focusBlur);
  if (shot.noise > 0) {
    cv::Mat n(img.size(), CV_32F);
    // The time in whole microseconds selects the noise, so a repeated time repeats its noise while
    // successive frames of a sequence differ.
    cv::RNG rng(mix(m.seed, std::uint64_t(std::llround(time * 1e6)) + 7));
    rng.fill(n, cv::RNG::NORMAL, 0, shot.noise);
    img += n;
  }
  cv::Mat out;
  // The conversion rounds and saturates, so noise or gain beyond 0 to 255 clips instead of
  // wrapping around.
  img.convertTo(out, CV_8U);
  f.image = toImage(out);
  return f;
}

// Frame i is taken at i / fps seconds. count must not be negative, since the cast to size_t would
// make it enormous.
std::vector<Frame> VirtualCamera::sequence(const Shot& shot, int count, double fps) const {
  std::vector<Frame> out;
  out.reserve(size_t(count));
  for (int i = 0; i < count; ++i) out.push_back(render(shot, i / fps));
  return out;
}

}  // namespace el::vision
