/*
 * Implements pose and camera arithmetic, reading and writing of picture files, and the bridge
 * between the plain types and OpenCV. readImageFile() loads the bytes, decodes them and copies the
 * result through toImage(), so the caller owns the pixels, whereas wrap() and viewOf() only borrow
 * them. squarePose() and rectanglePose() take four corners through a planar solver and a
 * refinement to poseFromRvecTvec(), which ends in quatFromMatrix(). The functions share no state.
 */
#include "backends/vision/Vision.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "backends/vision/CvUtil.h"

namespace el::vision {

// Half the width over the tangent of half the angle: 640 pixels at 60 degrees give f = 554.3. The
// centre is 319.5 rather than 320 because pixel centres lie at whole numbers, from 0 to 639.
CameraIntrinsics CameraIntrinsics::fromFov(int width, int height, float horizontalFovDeg) {
  float f = 0.5f * float(width) / std::tan(0.5f * horizontalFovDeg * kDeg2Rad);
  return {f, f, 0.5f * float(width - 1), 0.5f * float(height - 1)};
}

void Pose::toMatrix(float m[16]) const {
  cv::Matx33d r = matrixFromQuat(rotation);
  for (int c = 0; c < 3; ++c)
    for (int rr = 0; rr < 3; ++rr) m[c * 4 + rr] = float(r(rr, c));
  m[3] = m[7] = m[11] = 0;
  m[12] = position.x;
  m[13] = position.y;
  m[14] = position.z;
  m[15] = 1;
}

// Reads the layout toMatrix() writes and ignores the bottom row. The upper 3x3 must be a pure
// rotation, since a Pose cannot hold scale or shear.
Pose Pose::fromMatrix(const float m[16]) {
  cv::Matx33d r;
  for (int c = 0; c < 3; ++c)
    for (int rr = 0; rr < 3; ++rr) r(rr, c) = m[c * 4 + rr];
  return {{m[12], m[13], m[14]}, quatFromMatrix(r)};
}

// Solves p_camera = rotation * p + position for p, which is why the position is turned by the
// inverse rotation as well as negated.
Pose Pose::inverse() const {
  Quat qi = rotation.inverse();
  return {-(qi * position), qi};
}

// On false, pixel is left as it was. The small positive limit also keeps the division away from
// zero.
bool project(const CameraIntrinsics& k, Vec3 p, Vec2& pixel) {
  if (p.z <= 1e-6f) return false;
  pixel = {k.fx * p.x / p.z + k.cx, k.fy * p.y / p.z + k.cy};
  return true;
}

float rotationErrorDeg(const Pose& a, const Pose& b) {
  return angleBetween(a.rotation, b.rotation);
}
float positionError(const Pose& a, const Pose& b) { return distance(a.position, b.position); }

namespace {

// Whether the bytes end as a whole file of their format does; decoders fill in what is missing
// of a file cut short and say so only on stderr.
bool cutShort(const std::vector<std::uint8_t>& b) {
  // Offset of the first match at or after from, or npos; from is clamped to the size, so searching
  // past the end is harmless.
  auto find = [&](std::initializer_list<std::uint8_t> pattern, size_t from) {
    auto it = std::search(b.begin() + static_cast<long>(std::min(from, b.size())), b.end(),
                          pattern.begin(), pattern.end());
    return it == b.end() ? std::string::npos : size_t(it - b.begin());
  };
  if (b.size() >= 2 && b[0] == 0xFF && b[1] == 0xD8) {
    // JPEG: the end marker follows the last scan (a thumbnail's own end comes before it).
    size_t lastScan = 0;
    for (size_t at = find({0xFF, 0xDA}, 0); at != std::string::npos;
         at = find({0xFF, 0xDA}, at + 2))
      lastScan = at;
    // Compressed JPEG data follows an FF byte with a stuffed zero, so FF D9 after the last scan
    // header is a real end marker.
    return find({0xFF, 0xD9}, lastScan) == std::string::npos;
  }
  if (b.size() >= 8 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G')
    return find({'I', 'E', 'N', 'D'}, 8) == std::string::npos;
  // Other formats are not checked and so never cause the warning.
  return false;
}

}  // namespace

ImageRead readImageFile(const std::string& path, int channels) {
  ImageRead r;
  int flag = channels == 1   ? cv::IMREAD_GRAYSCALE
             : channels == 3 ? cv::IMREAD_COLOR
                             : cv::IMREAD_UNCHANGED;
  std::error_code ec;
  // The error_code overload reports failure without throwing. A directory ends here too.
  if (!std::filesystem::is_regular_file(path, ec)) {
    r.error = "no such file";
    return r;
  }
  // Read here and decoded from memory: the end of the file can be checked, and OpenCV does not
  // complain about unreadable files on stderr.
  std::vector<std::uint8_t> bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A file that exists but cannot be opened leaves the fail bit set and no bytes, so this test
    // must come before the one for an empty file.
    if (in.bad() || (!in.eof() && in.fail())) {
      r.error = "cannot be read";
      return r;
    }
  }
  if (bytes.empty()) {
    r.error = "the file is empty";
    return r;
  }
  cv::Mat m;
  try {
    m = cv::imdecode(bytes, flag);
    if (!m.empty()) {
      // Brings 16-bit samples down to 8: 32768 becomes 128, and 65535 / 256 rounds to 256 and
      // saturates at 255.
      if (m.depth() != CV_8U) m.convertTo(m, CV_8U, 1.0 / 256);
      if (channels == 4 && m.channels() == 3) cv::cvtColor(m, m, cv::COLOR_BGR2BGRA);
      if (channels == 4 && m.channels() == 1) cv::cvtColor(m, m, cv::COLOR_GRAY2BGRA);
    }
  } catch (const cv::Exception& e) {
    // A header may claim any size; OpenCV refuses more than 2^30 pixels by throwing.
    r.error = e.err.find("CV_IO_MAX_IMAGE_PIXELS") != std::string::npos
                  ? "its header claims more pixels than can be decoded (2^30 at most)"
                  : "cannot be decoded (" + e.err + ")";
    return r;
  } catch (const std::bad_alloc&) {
    r.error = "too large to decode in memory";
    return r;
  }
  // For data in no format it knows, imdecode returns an empty matrix rather than throwing.
  if (m.empty()) {
    r.error = "not a picture OpenCV can decode";
    return r;
  }
  if (cutShort(bytes)) r.warning = "the file is cut short: part of the picture is missing";
  r.image = toImage(m);
  return r;
}

Image loadImage(const char* path, int channels) { return readImageFile(path, channels).image; }

bool saveImage(const char* path, const ImageView& image) {
  if (image.empty()) return false;
  try {
    return cv::imwrite(path, wrap(image));
  } catch (const cv::Exception&) {  // unknown extension: a failure like any other
    return false;
  }
}

// ---- OpenCV bridge ----

cv::Mat wrap(const ImageView& v) {
  return cv::Mat(v.height, v.width, CV_8UC(v.channels), const_cast<std::uint8_t*>(v.data),
                 size_t(v.stride));
}

// Grey input comes back as a borrowed Mat over the same pixels, other input as a new one, so the
// caller must keep the source alive and treat the result as read-only.
cv::Mat toGray(const ImageView& v) {
  cv::Mat m = wrap(v);
  if (v.channels == 1) return m;
  cv::Mat g;
  cv::cvtColor(m, g, v.channels == 4 ? cv::COLOR_BGRA2GRAY : cv::COLOR_BGR2GRAY);
  return g;
}

ImageView viewOf(const cv::Mat& m) {
  return {m.data, m.cols, m.rows, m.channels(), int(m.step[0])};
}

Image toImage(const cv::Mat& m) {
  Image img(m.cols, m.rows, m.channels());
  // Copied row by row because a Mat may have padding between rows while Image is packed. The byte
  // count assumes 8-bit samples.
  for (int y = 0; y < m.rows; ++y) std::memcpy(img.row(y), m.ptr(y), size_t(m.cols) * m.channels());
  return img;
}

cv::Matx33d cameraMatrix(const CameraIntrinsics& k) {
  return {k.fx, 0, k.cx, 0, k.fy, k.cy, 0, 0, 1};
}

// Divides by the largest suitable component, so s never comes close to zero. A positive trace
// means w is above 0.5; otherwise the largest diagonal element decides. For a half turn about x,
// diag(1, -1, -1), the trace is -1 and the second case gives s = 4, x = 1 and w = 0.
Quat quatFromMatrix(const cv::Matx33d& r) {
  double tr = r(0, 0) + r(1, 1) + r(2, 2);
  double x, y, z, w;
  if (tr > 0) {
    double s = std::sqrt(tr + 1.0) * 2;
    w = 0.25 * s;
    x = (r(2, 1) - r(1, 2)) / s;
    y = (r(0, 2) - r(2, 0)) / s;
    z = (r(1, 0) - r(0, 1)) / s;
  } else if (r(0, 0) > r(1, 1) && r(0, 0) > r(2, 2)) {
    double s = std::sqrt(1.0 + r(0, 0) - r(1, 1) - r(2, 2)) * 2;
    w = (r(2, 1) - r(1, 2)) / s;
    x = 0.25 * s;
    y = (r(0, 1) + r(1, 0)) / s;
    z = (r(0, 2) + r(2, 0)) / s;
  } else if (r(1, 1) > r(2, 2)) {
    double s = std::sqrt(1.0 + r(1, 1) - r(0, 0) - r(2, 2)) * 2;
    w = (r(0, 2) - r(2, 0)) / s;
    x = (r(0, 1) + r(1, 0)) / s;
    y = 0.25 * s;
    z = (r(1, 2) + r(2, 1)) / s;
  } else {
    double s = std::sqrt(1.0 + r(2, 2) - r(0, 0) - r(1, 1)) * 2;
    w = (r(1, 0) - r(0, 1)) / s;
    x = (r(0, 2) + r(2, 0)) / s;
    y = (r(1, 2) + r(2, 1)) / s;
    z = 0.25 * s;
  }
  return Quat{float(x), float(y), float(z), float(w)}.normalized();
}

cv::Matx33d matrixFromQuat(Quat q) {
  // The formula below yields a rotation only for a unit quaternion.
  q = q.normalized();
  double x = q.x, y = q.y, z = q.z, w = q.w;
  return {1 - 2 * (y * y + z * z), 2 * (x * y - z * w),     2 * (x * z + y * w),
          2 * (x * y + z * w),     1 - 2 * (x * x + z * z), 2 * (y * z - x * w),
          2 * (x * z - y * w),     2 * (y * z + x * w),     1 - 2 * (x * x + y * y)};
}

Pose poseFromRvecTvec(const cv::Vec3d& rvec, const cv::Vec3d& tvec) {
  cv::Matx33d r;
  cv::Rodrigues(rvec, r);
  return {{float(tvec[0]), float(tvec[1]), float(tvec[2])}, quatFromMatrix(r)};
}

// Mean distance in pixels between projected and measured points; img must hold as many points as
// obj.
static float reprojection(const std::vector<cv::Point3f>& obj, const cv::Point2f* img,
                          const cv::Vec3d& rvec, const cv::Vec3d& tvec, const cv::Matx33d& km) {
  std::vector<cv::Point2f> p;
  cv::projectPoints(obj, rvec, tvec, km, cv::noArray(), p);
  float e = 0;
  for (size_t i = 0; i < p.size(); ++i) e += float(cv::norm(p[i] - img[i]));
  return e / float(p.size());
}

bool squarePose(const cv::Point2f corners[4], float size, const CameraIntrinsics& k, Pose& pose,
                float* reprojectionError) {
  float h = size / 2;
  // Top-left, top-right, bottom-right, bottom-left with y up, the order IPPE_SQUARE demands. The
  // corners must come in the same order. The position has the unit of size, so metres in give
  // metres out.
  std::vector<cv::Point3f> obj{{-h, h, 0}, {h, h, 0}, {h, -h, 0}, {-h, -h, 0}};
  std::vector<cv::Point2f> img(corners, corners + 4);
  cv::Vec3d rvec, tvec;
  cv::Matx33d km = cameraMatrix(k);
  if (!cv::solvePnP(obj, img, km, cv::noArray(), rvec, tvec, false, cv::SOLVEPNP_IPPE_SQUARE))
    return false;
  // IPPE is closed-form and loses accuracy near a straight-on view (0.3 degrees from perfect
  // corners); a few Levenberg-Marquardt steps on the reprojection error recover it.
  cv::solvePnPRefineLM(obj, img, km, cv::noArray(), rvec, tvec,
                       {cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 10, 1e-9});
  pose = poseFromRvecTvec(rvec, tvec);
  if (reprojectionError) *reprojectionError = reprojection(obj, corners, rvec, tvec, km);
  // A target behind the camera is rejected, but pose and the error have already been written by
  // then.
  return tvec[2] > 0;
}

bool rectanglePose(const cv::Point2f corners[4], float width, float height,
                   const CameraIntrinsics& k, Pose& pose) {
  float w = width / 2, h = height / 2;
  std::vector<cv::Point3f> obj{{-w, h, 0}, {w, h, 0}, {w, -h, 0}, {-w, -h, 0}};
  std::vector<cv::Point2f> img(corners, corners + 4);
  cv::Vec3d rvec, tvec;
  cv::Matx33d km = cameraMatrix(k);
  // IPPE_SQUARE accepts squares only, so a rectangle uses the general planar variant; corner order
  // and refinement are as in squarePose().
  if (!cv::solvePnP(obj, img, km, cv::noArray(), rvec, tvec, false, cv::SOLVEPNP_IPPE))
    return false;
  cv::solvePnPRefineLM(obj, img, km, cv::noArray(), rvec, tvec,
                       {cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 10, 1e-9});
  pose = poseFromRvecTvec(rvec, tvec);
  return tvec[2] > 0;
}

}  // namespace el::vision
