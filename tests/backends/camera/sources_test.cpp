// Camera sources: the choice on the command line and the fallback to the virtual camera, still
// images and video files, the virtual camera's views, and recognition of real frames through the
// feed (a still image of a printed marker, the virtual camera's picture and marker).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include "CameraFixture.h"
#include "backends/camera/VirtualCameraSource.h"
#include "backends/vision/Markers.h"

namespace el::camera::test {
namespace {

namespace fs = std::filesystem;

int linesContaining(const std::string& part) {
  int n = 0;
  for (const LogLine& l : Log::lines()) n += l.text.find(part) != std::string::npos;
  return n;
}

// ---------------------------------------------------------------- choosing a camera

TEST(CameraChoice, AutoFallsBackToTheVirtualCameraWithOneLogLine) {
  std::string error;
  for (int n : webcamDevices())
    if (openWebcam(n, error)) GTEST_SKIP() << "this machine has a working webcam";
  Log::setEcho(false);
  Log::clear();
  auto cam = openCamera("auto", error);
  ASSERT_TRUE(cam);
  EXPECT_STREQ(cam->kind(), "virtual");
  EXPECT_EQ(linesContaining("No webcam found; using the virtual camera"), 1);
  EXPECT_EQ(Log::lines().size(), 1u);
}

// A BMP header (no checksum to get right) for a picture of width x height, with no pixels.
std::string bmpClaiming(std::int32_t width, std::int32_t height) {
  std::string h = "BM";
  auto u32 = [&](std::uint32_t v) { h.append(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { h.append(reinterpret_cast<const char*>(&v), 2); };
  u32(54);
  u32(0);
  u32(54);
  u32(40);
  u32(std::uint32_t(width));
  u32(std::uint32_t(height));
  u16(1);
  u16(24);
  for (int i = 0; i < 6; ++i) u32(0);
  return h;
}

TEST(CameraChoice, NamedCamerasOpenOrSayWhyNot) {
  fs::path dir = el::testing::freshTestFolder("choice");
  vision::Image grey(64, 48, 1);
  ASSERT_TRUE(vision::saveImage((dir / "still.png").c_str(), grey.view()));
  // Detail all over, so that the half of the JPEG left holds picture data.
  vision::Image photo(320, 240, 1);
  for (int y = 0; y < photo.height; ++y)
    for (int x = 0; x < photo.width; ++x)
      photo.row(y)[x] = std::uint8_t((x * 7 + y * 13 + (x * y) % 31) & 0xFF);
  ASSERT_TRUE(vision::saveImage((dir / "still.jpg").c_str(), photo.view()));
  std::ifstream jpeg(dir / "still.jpg", std::ios::binary);
  std::string whole{std::istreambuf_iterator<char>(jpeg), std::istreambuf_iterator<char>()};
  std::ofstream(dir / "half.jpg", std::ios::binary) << whole.substr(0, whole.size() / 2);
  std::ofstream(dir / "huge.bmp", std::ios::binary) << bmpClaiming(65535, 65535);
  std::ofstream(dir / "clip.mp4") << "not a video";
  struct Case {
    std::string choice;
    const char* kind;  // null: fails
    const char* errorPart;
    const char* warningPart = nullptr;  // logged when it opens
  } cases[] = {
      {"virtual", "virtual", ""},
      {(dir / "still.png").string(), "image", ""},
      {(dir / "half.jpg").string(), "image", "", "half.jpg: the file is cut short"},
      {(dir / "huge.bmp").string(), nullptr, "more pixels than can be decoded"},
      {"63", nullptr, "/dev/video63"},
      {(dir / "missing.png").string(), nullptr, "missing.png"},
      {(dir / "missing.mp4").string(), nullptr, "no video file"},
      {(dir / "clip.mp4").string(), nullptr, "cannot be read as a video"},
  };
  for (const Case& c : cases) {
    std::string error;
    Log::clear();
    auto cam = openCamera(c.choice, error);
    EXPECT_EQ(c.warningPart ? 1 : 0, linesContaining(c.warningPart ? c.warningPart : "cut short"))
        << c.choice;
    if (c.kind) {
      ASSERT_TRUE(cam) << c.choice << ": " << error;
      EXPECT_STREQ(cam->kind(), c.kind);
    } else {
      EXPECT_FALSE(cam) << c.choice;
      EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.choice << ": " << error;
    }
  }
  fs::remove_all(dir);
}

// ---------------------------------------------------------------- video files

TEST(VideoFile, FramesFollowTheClockAndTheFileLoops) {
  fs::path dir = el::testing::freshTestFolder("video");
  std::string path = (dir / "count.avi").string();
  {
    // Ten frames at 10 fps, frame n as bright as 20 * n.
    cv::VideoWriter w(path, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 10, {64, 48});
    ASSERT_TRUE(w.isOpened());
    for (int n = 0; n < 10; ++n) w.write(cv::Mat(48, 64, CV_8UC3, cv::Scalar::all(20 * n)));
  }
  std::string error;
  auto cam = openVideoFile(path, error);
  ASSERT_TRUE(cam) << error;
  EXPECT_DOUBLE_EQ(cam->fps(), 10);
  auto brightness = [&](double t) {
    CameraFrame f;
    EXPECT_TRUE(cam->read(t, f));
    return f.image.empty() ? -1 : int(f.image.pixels[0]);
  };
  struct {
    double time;
    int frame;
  } reads[] = {{0, 0}, {0.31, 3}, {0.35, 3}, {0.9, 9}, {1.0, 0}, {1.25, 2}, {0.5, 5}, {2.75, 7}};
  for (auto r : reads) EXPECT_NEAR(brightness(r.time), 20 * r.frame, 6) << "at " << r.time << " s";
  fs::remove_all(dir);
}

// ---------------------------------------------------------------- poses

TEST(Poses, TheRecognitionCoresPosesBecomeTheTrackersPoses) {
  // Face on, 0.4 m ahead and 0.1 m below the view's middle (y down in the core): unturned.
  Pose p = trackerPose({{0, 0.1f, 0.4f}, Quat{1, 0, 0, 0}});
  EXPECT_NEAR(p.position.y, -0.1f, 1e-6);
  EXPECT_NEAR(p.position.z, 0.4f, 1e-6);
  EXPECT_LT(angleBetween(p.rotation, Quat::identity()), 0.01f);
  // Any pose: a point of the target lands where the core puts it, with y up for the tracker and
  // the target's z into its face (node z) against out of it (core z).
  const vision::Pose poses[] = {
      {{0.05f, -0.02f, 0.5f}, Quat{1, 0, 0, 0} * Quat::angleAxis(30, Vec3{0, 1, 0})},
      {{-0.1f, 0.08f, 0.3f}, Quat::angleAxis(160, Vec3{1, 0.2f, 0.1f}.normalized())},
      {{0, 0, 1}, Quat::angleAxis(-120, Vec3{0.3f, -1, 0.5f}.normalized())},
  };
  const Vec3 points[] = {{0.1f, 0, 0}, {0, 0.07f, 0}, {0, 0, 0.05f}, {0.03f, -0.04f, 0.02f}};
  for (const vision::Pose& v : poses) {
    Pose t = trackerPose(v);
    for (Vec3 pt : points) {
      Vec3 core = v.apply(pt);
      Vec3 want{core.x, -core.y, core.z};
      Vec3 got = t.position + t.rotation * Vec3{pt.x, pt.y, -pt.z};
      EXPECT_LT((got - want).length(), 1e-5f);
    }
  }
}

// ---------------------------------------------------------------- the virtual camera

TEST(VirtualCamera, ShowsWhatItIsToldAndRendersTheSameFramesAgain) {
  VirtualCameraSource cam;
  TargetSpec wanted;
  wanted.markerCount = 14;
  cam.setTargets(wanted);
  using Item = VirtualView::Item;
  EXPECT_TRUE(cam.show({Item::Marker, 3, {}}));
  EXPECT_TRUE(cam.show({Item::Marker, 5, {}}));
  EXPECT_FALSE(cam.show({Item::Marker, 3, {}}));
  CameraFrame a, b;
  ASSERT_TRUE(cam.read(0.5, a));
  auto truth = cam.lastTruth();
  ASSERT_EQ(truth.size(), 2u);
  EXPECT_TRUE(truth[0].inView && truth[1].inView);
  EXPECT_EQ(truth[0].item.id, 3);
  EXPECT_NEAR(truth[0].pose.position.z, 0.4f, 0.01f);
  EXPECT_LT(truth[0].pose.position.x, truth[1].pose.position.x) << "side by side, as shown";
  ASSERT_TRUE(cam.read(0.5, b));
  EXPECT_EQ(a.image.pixels, b.image.pixels) << "deterministic";

  EXPECT_TRUE(cam.hide({Item::Marker, 3, {}}));
  ASSERT_TRUE(cam.read(0.5, b));
  ASSERT_EQ(cam.lastTruth().size(), 1u);
  EXPECT_EQ(cam.lastTruth()[0].item.id, 5);

  VirtualView v = cam.view();
  v.page = 1;  // numbered as printed: the instructions, no target on it
  cam.setView(v);
  ASSERT_TRUE(cam.read(0, b));
  EXPECT_TRUE(cam.lastTruth().empty());
  v.page = 2;
  cam.setView(v);
  ASSERT_TRUE(cam.read(0, b));
  EXPECT_GE(cam.lastTruth().size(), 6u) << "a page of the sheet holds many markers";
  cam.hideAll();
  ASSERT_TRUE(cam.read(0, b));
  EXPECT_TRUE(cam.lastTruth().empty());
}

// ---------------------------------------------------------------- recognition of real frames

class RecognitionTest : public CameraSceneTest {};

TEST_F(RecognitionTest, AStillImageOfAPrintedMarkerIsRecognisedWithItsPose) {
  // Marker 5, 80 px wide (code 8 cells of 10 px, 2 white cells around), on a grey frame.
  fs::path dir = el::testing::freshTestFolder("still");
  cv::Mat shot(480, 640, CV_8U, cv::Scalar(120));
  vision::Image m = vision::markerImage(5, 10);
  cv::Mat(m.height, m.width, CV_8U, m.pixels.data())
      .copyTo(shot(cv::Rect(380, 150, m.width, m.height)));
  vision::Image img(640, 480, 1);
  std::copy(shot.datastart, shot.dataend, img.pixels.begin());
  ASSERT_TRUE(vision::saveImage((dir / "marker5.png").c_str(), img.view()));
  std::string error;
  auto source = openStillImage((dir / "marker5.png").string(), error);
  ASSERT_TRUE(source) << error;

  Trackable* slot = addMarkerSlot();
  useFeed(makeVisionAnalyser(), std::move(source));
  for (int i = 0; i < 4; ++i) frames(1);
  const MarkerTarget* seen = tracker().markerManager().findActive(MarkerInstanceId::numeric(5));
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->status, TrackingStatus::TRACKED);
  EXPECT_EQ(slot->status(), TrackingStatus::TRACKED);
  // 0.05 m at 80 px with a 60 degree view across 640 px: 554 px focal length, 0.35 m away, to
  // the right of and above the middle.
  EXPECT_NEAR(seen->pose.position.z, 554.3f * 0.05f / 80, 0.01f);
  EXPECT_GT(seen->pose.position.x, 0.05f);
  EXPECT_GT(seen->pose.position.y, 0.01f);
  EXPECT_LT(angleBetween(seen->pose.rotation, Quat::identity()), 3);
  fs::remove_all(dir);
}

// The virtual camera's marker 3, 0.2 m away, tilted: poses seen more obliquely than 70 degrees
// are poor.
struct Tilt {
  float degrees;
  TrackingStatus want;
};
class TiltTest : public CameraSceneTest, public ::testing::WithParamInterface<Tilt> {};

TEST_P(TiltTest, AVirtualMarkerSeenSteeplyIsLimited) {
  Trackable* slot = addMarkerSlot();
  auto cam = std::make_unique<VirtualCameraSource>();
  VirtualView v;
  v.items = {{VirtualView::Item::Marker, 3, {}}};
  v.distance = 0.2f;
  v.tiltDeg = GetParam().degrees;
  cam->setView(v);
  useFeed(makeVisionAnalyser(), std::move(cam));
  for (int i = 0; i < 4; ++i) frames(1);
  EXPECT_EQ(slot->status(), GetParam().want);
}
INSTANTIATE_TEST_SUITE_P(Camera, TiltTest,
                         ::testing::Values(Tilt{20, TrackingStatus::TRACKED},
                                           Tilt{75, TrackingStatus::LIMITED}));

}  // namespace
}  // namespace el::camera::test
