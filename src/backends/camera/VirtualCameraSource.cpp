/*
 * Draws the frames of a simulated camera and keeps the true poses of what is in them. The view
 * holds either a list of items, laid out as cards side by side, or the number of a printable sheet
 * page; both become a flat board that a vision::VirtualCamera renders. read() copies the view
 * under the mutex, has Impl rebuild the board if needed, renders without the lock, then stores the
 * truth under the mutex again. The view's setters only change shared state, which the next read()
 * picks up.
 */
#include "backends/camera/VirtualCameraSource.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <opencv2/imgproc.hpp>

#include "backends/vision/Markers.h"
#include "backends/vision/VirtualCamera.h"

namespace el::camera {

namespace {

constexpr float kPixelsPerMm = 6;  // of the boards; the camera samples them by mip level
constexpr float kPageMarginMm = 15, kGapMm = 30, kPictureMarginMm = 5;

// The Mat shares the image's pixels, so drawing into it changes the image, which must outlive it.
cv::Mat wrap(vision::Image& img) {
  return {img.height, img.width, CV_8UC(img.channels), img.pixels.data()};
}

// A blank A4 page: what the camera sees when nothing is shown.
vision::Board blankPage() {
  vision::Board b;
  b.widthMm = 210;
  b.heightMm = 297;
  b.image = vision::Image(int(b.widthMm * kPixelsPerMm / 4), int(b.heightMm * kPixelsPerMm / 4), 1);
  std::fill(b.image.pixels.begin(), b.image.pixels.end(), std::uint8_t(255));
  return b;
}

}  // namespace

// Touched by setTargets() and read() without the mutex, so both must run on the same thread.
struct VirtualCameraSource::Impl {
  TargetSpec wanted;
  std::map<std::string, vision::Image> pictures;  // grey, by file
  // The camera of the current board and what it was built for.
  std::unique_ptr<vision::VirtualCamera> cam;
  VirtualView builtFor;
  TargetSpec builtSpec;
  bool built = false;
  int sheetParts = 0;  // of the view being built
  // Board item index -> what the view calls it.
  std::vector<VirtualView::Item> itemNames;

  const vision::Image* picture(const std::string& file) {
    auto it = pictures.find(file);
    // A file that fails to load is kept as an empty image and not tried again. Map entries stay
    // put when others are added, so the returned pointer remains valid.
    if (it == pictures.end()) it = pictures.emplace(file, loadGreyPicture(file)).first;
    return it->second.empty() ? nullptr : &it->second;
  }
  int pictureIndex(const std::string& name) const {
    for (size_t i = 0; i < wanted.pictures.size(); ++i)
      if (wanted.pictures[i].name == name) return int(i);
    return -1;
  }

  // Cards side by side on one page: markers as printed (code and white margin), pictures at the
  // scene's width with a thin white border.
  vision::Board cards(const std::vector<VirtualView::Item>& items) {
    struct Card {
      vision::Image image;
      VirtualView::Item item;
      float widthMm, heightMm, marginMm;
      int index;  // picture index, or marker id
    };
    std::vector<Card> list;
    for (const auto& it : items) {
      if (it.kind == VirtualView::Item::Marker) {
        float side = wanted.markerSize * 1000;
        // At least one pixel per cell, however small the marker; the resize below brings the image
        // to its exact size on the page.
        int cell = std::max(1, int(std::lround(side / vision::kMarkerCodeCells * kPixelsPerMm)));
        vision::Image m = vision::markerImage(it.id, cell, vision::kMarkerMarginCells);
        // Items without an image are dropped, so the board can hold fewer cards than the view has
        // items.
        if (m.empty()) continue;
        list.push_back({std::move(m), it, side, side,
                        side / vision::kMarkerCodeCells * vision::kMarkerMarginCells, it.id});
      } else {
        int i = pictureIndex(it.name);
        const vision::Image* p = i >= 0 ? picture(wanted.pictures[size_t(i)].file) : nullptr;
        if (!p) continue;
        float w = wanted.pictures[size_t(i)].widthMetres * 1000;
        list.push_back({*p, it, w, w * float(p->height) / float(p->width), kPictureMarginMm, i});
      }
    }
    if (list.empty()) return blankPage();
    vision::Board b;
    // Each card adds a gap after it, one too many, so the sum starts a gap short. One picture 100
    // mm wide gives 30 - 30 + 100 + 10 + 30 = 140 mm: the card's 110 and two page margins of 15.
    float tallest = 0, width = 2 * kPageMarginMm - kGapMm;
    for (const Card& c : list) {
      tallest = std::max(tallest, c.heightMm + 2 * c.marginMm);
      width += c.widthMm + 2 * c.marginMm + kGapMm;
    }
    b.widthMm = width;
    b.heightMm = tallest + 2 * kPageMarginMm;
    b.image = vision::Image(int(std::lround(b.widthMm * kPixelsPerMm)),
                            int(std::lround(b.heightMm * kPixelsPerMm)), 1);
    cv::Mat page = wrap(b.image);
    page.setTo(255);
    float x = kPageMarginMm;
    itemNames.clear();
    for (Card& c : list) {
      float y = b.heightMm / 2 - c.heightMm / 2;
      bool marker = c.item.kind == VirtualView::Item::Marker;
      // The marker image holds its margin; a picture is drawn inside its border.
      float ox = marker ? x : x + c.marginMm, oy = marker ? y - c.marginMm : y;
      float ow = marker ? c.widthMm + 2 * c.marginMm : c.widthMm;
      float oh = marker ? c.heightMm + 2 * c.marginMm : c.heightMm;
      cv::Rect r(int(std::lround(ox * kPixelsPerMm)), int(std::lround(oy * kPixelsPerMm)),
                 int(std::lround(ow * kPixelsPerMm)), int(std::lround(oh * kPixelsPerMm)));
      // Rounding position and size separately can reach a pixel past the page, and OpenCV throws
      // on a region outside the image.
      r &= cv::Rect(0, 0, page.cols, page.rows);
      cv::Mat src = wrap(c.image);
      if (src.channels() != 1) cv::cvtColor(src, src, cv::COLOR_BGR2GRAY);
      // Nearest keeps the marker's cell edges hard; pictures are averaged when shrunk and
      // interpolated when enlarged.
      cv::resize(src, page(r), r.size(), 0, 0,
                 marker               ? cv::INTER_NEAREST
                 : r.width < src.cols ? cv::INTER_AREA
                                      : cv::INTER_CUBIC);
      // The target's rectangle as whole pixels cover it, so the truth matches the raster.
      float mx = marker ? c.marginMm : 0;
      vision::SheetItem si;
      si.kind = marker ? vision::SheetItem::Marker : vision::SheetItem::Picture;
      si.id = c.index;
      // Converted back from the rounded pixels: a 33.3 mm wide picture covers 200 pixels and is
      // recorded as 33.33 mm. For a marker the margin is taken off, leaving the code alone.
      si.x = float(r.x) / kPixelsPerMm + mx;
      si.y = float(r.y) / kPixelsPerMm + mx;
      si.width = float(r.width) / kPixelsPerMm - 2 * mx;
      si.height = float(r.height) / kPixelsPerMm - 2 * mx;
      b.items.push_back(si);
      itemNames.push_back(c.item);
      x += c.widthMm + 2 * c.marginMm + kGapMm;
    }
    return b;
  }

  // A page of the printable sheet of the scene's parts: part n has marker n and picture n.
  vision::Board page(int number) {
    std::vector<vision::SheetPart> parts;
    // The largest of the three counts wins: with 3 pictures, 5 markers and sheetParts 0 there are
    // 5 parts, the last two named "Part 4" and "Part 5" and without a picture.
    int n = std::max({int(wanted.pictures.size()), wanted.markerCount, sheetParts});
    for (int i = 0; i < n; ++i) {
      vision::SheetPart p;
      p.id = i + 1;
      if (size_t(i) < wanted.pictures.size()) {
        p.english = wanted.pictures[size_t(i)].name;
        if (const vision::Image* img = picture(wanted.pictures[size_t(i)].file)) p.picture = *img;
      } else {
        p.english = "Part " + std::to_string(i + 1);
      }
      p.malay = p.english;
      parts.push_back(std::move(p));
    }
    vision::SheetOptions o;
    o.markerSizeMm = wanted.markerSize * 1000;
    o.instructions = true;  // page numbers as printed
    // Pages count from 1 here and from 0 in sheetBoard(); a number past the last page shows a
    // blank one.
    if (parts.empty() || number > vision::layoutMarkerSheet(parts, o).pages) return blankPage();
    vision::Board b = vision::sheetBoard(parts, o, number - 1, kPixelsPerMm);
    itemNames.clear();
    for (vision::SheetItem& it : b.items) {
      VirtualView::Item name;
      if (it.kind == vision::SheetItem::Marker) {
        name.id = it.id;
      } else {
        name.kind = VirtualView::Item::Picture;
        it.id -= 1;  // picture ids are indexes into the targets
        name.name = wanted.pictures[size_t(it.id)].name;
      }
      itemNames.push_back(name);
    }
    return b;
  }

  // Makes the board and its camera anew only when the targets or the board's content changed.
  // Distance, tilt and movement are not compared, so changing them keeps the current camera. Items
  // are ignored while a page is shown.
  void build(const VirtualView& view, std::uint64_t seed) {
    bool sameBoard = built && builtSpec == wanted && builtFor.page == view.page &&
                     builtFor.sheetParts == view.sheetParts &&
                     (view.page > 0 || builtFor.items == view.items);
    if (sameBoard) return;
    // Set before page(), which reads it.
    sheetParts = view.sheetParts;
    vision::Board b = view.page > 0 ? page(view.page) : cards(view.items);
    // cards() and page() return a blank page without clearing the names, so those of the previous
    // board are dropped here.
    if (b.items.empty()) itemNames.clear();
    cam = std::make_unique<vision::VirtualCamera>(std::move(b), seed);
    builtFor = view;
    builtSpec = wanted;
    built = true;
  }
};

VirtualCameraSource::VirtualCameraSource(VirtualCameraOptions options)
    : options_(options), impl_(std::make_unique<Impl>()) {}

VirtualCameraSource::~VirtualCameraSource() = default;

std::string VirtualCameraSource::description() const {
  return "virtual camera " + std::to_string(options_.width) + "x" +
         std::to_string(options_.height) + ", seed " + std::to_string(options_.seed);
}

// Only stored; the next read() sees that the targets differ from builtSpec and rebuilds the board.
void VirtualCameraSource::setTargets(const TargetSpec& wanted) { impl_->wanted = wanted; }

bool VirtualCameraSource::read(double time, CameraFrame& out) {
  VirtualView view;
  float fov;
  {
    std::lock_guard lock(mutex_);
    view = view_;
    fov = options_.horizontalFovDeg;
  }
  Impl& m = *impl_;
  m.build(view, options_.seed);
  vision::Shot shot;
  shot.width = options_.width;
  shot.height = options_.height;
  shot.fovDeg = fov;
  // Card views aim at all their items; a page view leaves the list empty.
  for (size_t i = 0; i < m.cam->board().items.size(); ++i)
    if (view.page == 0) shot.aim.push_back(int(i));
  shot.distance = std::max(0.05f, view.distance);
  shot.tiltDeg = view.tiltDeg;
  shot.moving = view.moving;
  vision::Frame f = m.cam->render(shot, time);
  out.image = std::move(f.image);
  out.camera = f.camera;
  out.time = time;

  std::vector<Truth> truth;
  for (const vision::TruthItem& t : f.truth) {
    // Names are looked up by board item index; an index without a name, or a negative one, which
    // turns huge as size_t, is skipped.
    if (size_t(t.item) >= m.itemNames.size()) continue;
    truth.push_back({m.itemNames[size_t(t.item)], t.pose, t.sidePixels, t.inView});
  }
  std::lock_guard lock(mutex_);
  lastTruth_ = std::move(truth);
  return true;
}

VirtualView VirtualCameraSource::view() const {
  std::lock_guard lock(mutex_);
  return view_;
}

void VirtualCameraSource::setView(const VirtualView& view) {
  std::lock_guard lock(mutex_);
  view_ = view;
}

// Adding to a page view switches to cards and starts from an empty list, so items from before the
// page do not come back. False means the item was already shown.
bool VirtualCameraSource::show(const VirtualView::Item& item) {
  std::lock_guard lock(mutex_);
  if (view_.page > 0) {
    view_.page = 0;
    view_.items.clear();
  }
  if (std::find(view_.items.begin(), view_.items.end(), item) != view_.items.end()) return false;
  view_.items.push_back(item);
  return true;
}

// A page being shown stays; only the card list is changed.
bool VirtualCameraSource::hide(const VirtualView::Item& item) {
  std::lock_guard lock(mutex_);
  return std::erase(view_.items, item) > 0;
}

// With no items and page 0, cards() gives the blank page.
void VirtualCameraSource::hideAll() {
  std::lock_guard lock(mutex_);
  view_.items.clear();
  view_.page = 0;
}

// Takes effect at the next read() without rebuilding the board, as the angle belongs to the shot.
void VirtualCameraSource::setHorizontalFov(float degrees) {
  std::lock_guard lock(mutex_);
  options_.horizontalFovDeg = std::clamp(degrees, 10.0f, 150.0f);
}

// Belongs to the last frame rendered, so a view set since then is not yet in it.
std::vector<VirtualCameraSource::Truth> VirtualCameraSource::lastTruth() const {
  std::lock_guard lock(mutex_);
  return lastTruth_;
}

}  // namespace el::camera
