// Pictures: the part cards are recognised from views the virtual camera renders, followed from
// frame to frame, and never confused with a picture outside the set.
#include <gtest/gtest.h>

#include "backends/vision/PictureTracker.h"
#include "backends/vision/VirtualCamera.h"
#include "tools/pictures/PartPictures.h"

namespace el::vision {
namespace {

// Learning all cards takes about a second: once for the whole suite.
class Pictures : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    recognizer_ = new PictureRecognizer();
    for (const tools::EnginePart& p : tools::engineParts()) {
      cards_.push_back(tools::drawPartCard(p));
      recognizer_->add({p.id, cards_.back(), 0.085f});
    }
  }
  static void TearDownTestSuite() {
    delete recognizer_;
    cards_.clear();
  }
  static Board board(const Image& card, int id) {
    return singleTargetBoard(card, SheetItem::Picture, id, 85, 20, 6);
  }
  static float cornerError(const PictureDetection& d, const TruthItem& t) {
    float e = 0;
    for (int c = 0; c < 4; ++c) e = std::max(e, (d.corners[c] - t.corners[c]).length());
    return e;
  }
  static PictureRecognizer* recognizer_;
  static std::vector<Image> cards_;
};
PictureRecognizer* Pictures::recognizer_ = nullptr;
std::vector<Image> Pictures::cards_;

struct ViewCase {
  float pixels, tilt, direction, roll, blur, noise;
};
const ViewCase kViews[] = {
    {300, 0, 0, 0, 0, 0},    {240, 30, 40, 120, 0, 0},    {360, 45, 100, 300, 0, 0},
    {260, 55, 10, 60, 0, 0}, {300, 20, 200, 30, 1.5f, 4}, {380, 40, 300, 250, 1.0f, 3},
};

TEST_F(Pictures, EveryCardIsRecognisedWithItsPose) {
  for (size_t i = 0; i < cards_.size(); ++i) {
    int id = tools::engineParts()[i].id;
    VirtualCamera cam(board(cards_[i], id), 100 + i);
    const ViewCase& v = kViews[i % std::size(kViews)];
    Shot s;
    s.aim = {0};
    s.targetPixels = v.pixels;
    s.tiltDeg = v.tilt;
    s.tiltDirectionDeg = v.direction;
    s.rollDeg = v.roll;
    s.focusBlur = v.blur;
    s.noise = v.noise;
    Frame f = cam.render(s);
    std::vector<PictureDetection> ds = recognizer_->recognise(f.image.view(), &f.camera);
    SCOPED_TRACE(testing::Message() << "card " << id << ", tilt " << v.tilt << ", blur " << v.blur);
    ASSERT_EQ(ds.size(), 1u);
    EXPECT_EQ(ds[0].id, id);
    EXPECT_LT(cornerError(ds[0], f.truth[0]), 4.0f);
    ASSERT_TRUE(ds[0].hasPose);
    EXPECT_LT(rotationErrorDeg(ds[0].pose, f.truth[0].pose), 5.0f);
    EXPECT_LT(positionError(ds[0].pose, f.truth[0].pose), 0.05f * f.truth[0].pose.position.z);
  }
}

TEST_F(Pictures, APictureOutsideTheSetIsNotTakenForOne) {
  // Same style, same drawing and title as a shipped card, another background; and a card of
  // a part that is not in the set at all.
  tools::EnginePart stranger{42, "Radiator", "Radiator", "radiator.png"};
  std::vector<Image> others = {tools::drawPartCard(tools::engineParts()[0], 777),
                               tools::drawPartCard(tools::engineParts()[6], 778),
                               tools::drawPartCard(stranger, 779)};
  for (size_t i = 0; i < others.size(); ++i) {
    VirtualCamera cam(board(others[i], 99), 500 + i);
    for (float tilt : {0.0f, 35.0f}) {
      Shot s;
      s.aim = {0};
      s.targetPixels = 320;
      s.tiltDeg = tilt;
      Frame f = cam.render(s);
      EXPECT_TRUE(recognizer_->recognise(f.image.view(), &f.camera).empty()) << i << " " << tilt;
    }
  }
  // Nor is the bare table.
  VirtualCamera table(Board{Image(8, 8, 1), 1, 1, {}}, 9);
  Frame f = table.render(Shot{});
  EXPECT_TRUE(recognizer_->recognise(f.image.view(), &f.camera).empty());
}

TEST_F(Pictures, TrackerFollowsAMovingPictureWithoutDrift) {
  VirtualCamera cam(board(cards_[3], 4), 31);
  Shot s;
  s.aim = {0};
  s.targetPixels = 300;
  s.tiltDeg = 35;
  s.moving = true;
  s.noise = 2;
  PictureTracker tracker(*recognizer_);
  int tracked = 0;
  for (int i = 0; i < 40; ++i) {
    Frame f = cam.render(s, i / 30.0);
    std::vector<PictureDetection> ds = tracker.process(f.image.view(), &f.camera);
    ASSERT_EQ(ds.size(), 1u) << "frame " << i;
    EXPECT_EQ(ds[0].id, 4);
    EXPECT_LT(cornerError(ds[0], f.truth[0]), 4.0f) << "frame " << i;
    tracked += ds[0].tracked;
  }
  EXPECT_GE(tracked, 35);
  // Out of view: lost, not kept at its last place.
  Shot away = s;
  away.moving = false;
  away.shiftPixels = {2000, 0};
  Frame f = cam.render(away, 2.0);
  EXPECT_TRUE(tracker.process(f.image.view(), &f.camera).empty());
}

TEST_F(Pictures, FeatureRichnessRanksTheCardsAboveBarePictures) {
  for (const Image& card : cards_) EXPECT_GT(rateFeatureRichness(card.view()).score, 60.0f);
  Image flat(400, 300, 1);
  std::fill(flat.pixels.begin(), flat.pixels.end(), std::uint8_t(128));
  FeatureRichness f = rateFeatureRichness(flat.view());
  EXPECT_EQ(f.keypoints, 0);
  EXPECT_LT(f.score, 5.0f);
  // A few soft blobs: some features, few, and gone when blurred.
  Image soft(400, 300, 1);
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x)
      soft.row(y)[x] = std::uint8_t(128 + 60 * std::sin(x / 40.0) * std::cos(y / 50.0));
  FeatureRichness s = rateFeatureRichness(soft.view());
  EXPECT_LT(s.score, 40.0f);
  EXPECT_EQ(rateFeatureRichness(ImageView{}).score, 0.0f);
}

}  // namespace
}  // namespace el::vision
