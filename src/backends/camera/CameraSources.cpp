// The webcam, video-file and still-image sources (OpenCV's video input and image codecs), and
// the choice of a camera from the command line.

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include "backends/camera/CameraSource.h"
#include "backends/camera/VirtualCameraSource.h"
#include "platform/core/Log.h"

namespace el::camera {

namespace fs = std::filesystem;

namespace {

vision::Image toImage(const cv::Mat& m) {
  vision::Image img(m.cols, m.rows, m.channels());
  for (int y = 0; y < m.rows; ++y)
    std::copy_n(m.ptr<std::uint8_t>(y), size_t(m.cols) * m.channels(), img.row(y));
  return img;
}

bool toInt(const std::string& s, int& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size() && out >= 0;
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// ---------------------------------------------------------------- webcam

// The device is read on the feed's worker only; requests from the main thread wait there for
// the next frame, so the capture is never touched by two threads.
class WebcamSource final : public CameraSource {
 public:
  WebcamSource(int index, cv::VideoCapture cap) : index_(index), cap_(std::move(cap)) {
    double f = cap_.get(cv::CAP_PROP_FPS);
    fps_ = f > 0 && f < 1000 ? f : 30;
  }
  const char* kind() const override { return "webcam"; }
  std::string description() const override { return "webcam /dev/video" + std::to_string(index_); }
  double fps() const override { return fps_; }
  bool live() const override { return true; }
  bool read(double time, CameraFrame& out) override {
    if (int focus = autoFocus_.exchange(-1); focus >= 0) cap_.set(cv::CAP_PROP_AUTOFOCUS, focus);
    if (!cap_.read(frame_) || frame_.empty()) return false;
    if (frame_.channels() == 4) cv::cvtColor(frame_, frame_, cv::COLOR_BGRA2BGR);
    out.image = toImage(frame_);
    out.camera = {};
    out.time = time;
    return true;
  }
  // Taken as asked: whether the device obeys shows only in its pictures.
  bool setAutoFocus(bool continuous) override {
    autoFocus_ = continuous ? 1 : 0;
    return true;
  }

 private:
  int index_;
  cv::VideoCapture cap_;
  double fps_ = 30;
  cv::Mat frame_;
  std::atomic<int> autoFocus_{-1};  // -1: nothing asked since the last frame
};

// ---------------------------------------------------------------- video file

// Frame k of the feed shows the file's frame at k / fps seconds; the file loops.
class VideoFileSource final : public CameraSource {
 public:
  VideoFileSource(std::string path, cv::VideoCapture cap)
      : path_(std::move(path)), cap_(std::move(cap)) {
    double f = cap_.get(cv::CAP_PROP_FPS);
    fps_ = f > 0 && f < 1000 ? f : 30;
  }
  const char* kind() const override { return "video"; }
  std::string description() const override { return "video file " + path_; }
  double fps() const override { return fps_; }
  bool read(double time, CameraFrame& out) override {
    long want = std::max(0L, long(std::floor(time * fps_ + 1e-6)));
    if (length_ > 0) want %= length_;
    if (want < next_ && !rewind()) return false;
    // Skip to the wanted frame; the end of the file is the loop's length.
    while (next_ <= want) {
      if (!cap_.grab()) {
        if (next_ == 0) return false;
        length_ = next_;
        want %= length_;
        if (!rewind()) return false;
        continue;
      }
      ++next_;
    }
    if (!cap_.retrieve(frame_) || frame_.empty()) return false;
    if (frame_.channels() == 4) cv::cvtColor(frame_, frame_, cv::COLOR_BGRA2BGR);
    out.image = toImage(frame_);
    out.camera = {};
    out.time = time;
    return true;
  }

 private:
  bool rewind() {
    next_ = 0;
    return cap_.set(cv::CAP_PROP_POS_FRAMES, 0) || cap_.open(path_, cv::CAP_FFMPEG);
  }
  std::string path_;
  cv::VideoCapture cap_;
  cv::Mat frame_;
  double fps_ = 30;
  long next_ = 0;    // index of the frame the next grab() gives
  long length_ = 0;  // frames in the file, once its end was met
};

// ---------------------------------------------------------------- still image

class StillImageSource final : public CameraSource {
 public:
  StillImageSource(std::string path, vision::Image image)
      : path_(std::move(path)), image_(std::move(image)) {}
  const char* kind() const override { return "image"; }
  std::string description() const override { return "still image " + path_; }
  bool read(double time, CameraFrame& out) override {
    out.image = image_;
    out.camera = {};
    out.time = time;
    return true;
  }

 private:
  std::string path_;
  vision::Image image_;
};

bool isImageFile(const std::string& path) {
  std::string ext = lower(fs::path(path).extension().string());
  for (const char* e : {".png", ".jpg", ".jpeg", ".bmp", ".pgm", ".ppm", ".tif", ".tiff", ".webp"})
    if (ext == e) return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------- opening

vision::Image loadGreyPicture(const std::string& path) {
  std::error_code ec;
  // Checked first: OpenCV warns on stderr about files it cannot open.
  if (path.empty() || !fs::is_regular_file(path, ec)) return {};
  return vision::loadImage(path.c_str(), 1);
}

std::vector<int> webcamDevices() {
  std::vector<int> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/dev", ec)) {
    std::string name = e.path().filename().string();
    int n;
    if (name.rfind("video", 0) == 0 && toInt(name.substr(5), n)) out.push_back(n);
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::unique_ptr<CameraSource> openWebcam(int index, std::string& error) {
  std::string dev = "/dev/video" + std::to_string(index);
  std::error_code ec;
  // Checked first: OpenCV complains on stderr about devices that do not exist.
  if (!fs::exists(dev, ec)) {
    error = "no camera " + dev;
    return nullptr;
  }
  cv::VideoCapture cap(index, cv::CAP_V4L2);
  cv::Mat probe;
  if (!cap.isOpened() || !cap.read(probe) || probe.empty()) {
    error = "the camera " + dev + " does not give frames";
    return nullptr;
  }
  return std::make_unique<WebcamSource>(index, std::move(cap));
}

std::unique_ptr<CameraSource> openVideoFile(const std::string& path, std::string& error) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    error = "no video file \"" + path + "\"";
    return nullptr;
  }
  // FFmpeg only: the other backends print their complaints about odd files on stderr.
  cv::VideoCapture cap(path, cv::CAP_FFMPEG);
  if (!cap.isOpened()) {
    error = "\"" + path + "\" cannot be read as a video";
    return nullptr;
  }
  return std::make_unique<VideoFileSource>(path, std::move(cap));
}

std::unique_ptr<CameraSource> openStillImage(const std::string& path, std::string& error) {
  vision::ImageRead r = vision::readImageFile(path, 3);
  if (r.image.empty()) {
    error = "\"" + path + "\" cannot be read as an image: " + r.error;
    return nullptr;
  }
  if (!r.warning.empty())
    Log::warning("--camera " + path + ": " + r.warning + "; showing what there is");
  return std::make_unique<StillImageSource>(path, std::move(r.image));
}

std::unique_ptr<CameraSource> openCamera(const std::string& choice, std::string& error,
                                         std::uint64_t virtualSeed) {
  VirtualCameraOptions vo;
  vo.seed = virtualSeed;
  if (choice == "virtual") return std::make_unique<VirtualCameraSource>(vo);
  int index;
  if (toInt(choice, index)) return openWebcam(index, error);
  if (choice == "auto") {
    for (int n : webcamDevices()) {
      std::string why;
      if (auto cam = openWebcam(n, why)) return cam;
    }
    Log::info("No webcam found; using the virtual camera");
    return std::make_unique<VirtualCameraSource>(vo);
  }
  if (choice.empty()) {
    error = "no camera named";
    return nullptr;
  }
  return isImageFile(choice) ? openStillImage(choice, error) : openVideoFile(choice, error);
}

}  // namespace el::camera
