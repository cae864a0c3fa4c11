/*
 * Turns the learner's steering moves into complete views for the virtual camera. The target list
 * is rebuilt from the tracker on every move, so scene changes are picked up. Position in the list
 * and single-target distance are kept here, while tilt and page are read back from the camera's
 * current view, which other code may also have set.
 */
#include "backends/camera/VirtualCameraSteering.h"

#include <algorithm>
#include <cmath>

#include "backends/vision/MarkerSheet.h"
#include "platform/ar/Trackable.h"
#include "platform/ar/Tracker.h"

namespace el::camera {

using Item = VirtualView::Item;

std::vector<Item> VirtualCameraSteering::targets() const {
  std::vector<Item> pictures;
  bool markers = false;
  for (Trackable* t : tracker().trackables()) {
    if (t->destroyPending()) continue;
    if (t->isMarker())
      markers = true;
    else if (t->picture && !t->picture->file.empty())
      pictures.push_back({Item::Picture, 0, t->name()});
  }
  // Counted before markers join the list: with markerCount_ 2 and three pictures, markers 1 to 3
  // follow the pictures.
  int count = std::max(markerCount_, int(pictures.size()));
  if (markers)
    for (int id = 1; id <= count; ++id) pictures.push_back({Item::Marker, id, {}});
  return pictures;
}

// The page as the virtual camera lays the sheet out: part n has marker n and picture n.
int VirtualCameraSteering::pageOf(const Item& item) const {
  std::vector<vision::SheetPart> parts;
  std::vector<Trackable*> pictures;
  for (Trackable* t : tracker().trackables())
    if (!t->destroyPending() && !t->isMarker() && t->picture && !t->picture->file.empty())
      pictures.push_back(t);
  // Same filter and order as targets(), so picture i lands on part i + 1; parts beyond the
  // pictures carry a marker alone.
  int n = std::max(int(pictures.size()), markerCount_);
  for (int i = 0; i < n; ++i) {
    vision::SheetPart p;
    p.id = i + 1;
    if (size_t(i) < pictures.size()) {
      const auto& pic = *pictures[size_t(i)]->picture;
      // Only the picture's shape matters to the layout.
      p.picture = vision::Image(std::max(1, pic.width), std::max(1, pic.height), 1);
    }
    parts.push_back(std::move(p));
  }
  vision::SheetOptions o;
  o.instructions = true;
  for (const vision::SheetItem& it : vision::layoutMarkerSheet(parts, o).items) {
    bool same = item.kind == Item::Marker
                    ? it.kind == vision::SheetItem::Marker && it.id == item.id
                    : it.kind == vision::SheetItem::Picture && size_t(it.part) < pictures.size() &&
                          pictures[it.part]->name() == item.name;
    // Layout pages count from 0; adding one leaves 0 to mean that the item is on no page.
    if (same) return it.page + 1;
  }
  return 0;
}

// Tilt, motion and sheet parts carry over from the view passed in; the modulo covers a list that
// has shrunk since index_ was set.
void VirtualCameraSteering::showTarget(VirtualView view) {
  std::vector<Item> all = targets();
  view.page = 0;
  view.items.clear();
  if (!all.empty()) view.items.push_back(all[index_ % all.size()]);
  view.distance = distance_;
  camera_.setView(view);
}

void VirtualCameraSteering::lookAtFirst(int markerCount) {
  // Stored even when the view is left alone, because targets() and pageOf() depend on it later.
  markerCount_ = std::max(0, markerCount);
  if (!startOnFirstTarget) return;
  index_ = 0;
  distance_ = kStartDistance;
  VirtualView v = camera_.view();
  v.tiltDeg = 0;
  v.sheetParts = markerCount_;
  showTarget(v);
}

void VirtualCameraSteering::move(CameraMove m) {
  std::vector<Item> all = targets();
  if (all.empty()) return;
  VirtualView v = camera_.view();
  v.sheetParts = std::max(v.sheetParts, markerCount_);
  size_t n = all.size();
  index_ %= n;
  switch (m) {
    case CameraMove::Previous:
      // Adding n first keeps the unsigned index from wrapping below zero: with three targets, 0
      // goes to 2.
      index_ = (index_ + n - 1) % n;
      break;
    case CameraMove::Next:
      index_ = (index_ + 1) % n;
      break;
    case CameraMove::Closer:
      distance_ = std::max(kNearest, distance_ - kStep);
      break;
    case CameraMove::Farther:
      distance_ = std::min(kFarthest, distance_ + kStep);
      break;
    case CameraMove::Tilt: {
      // An angle matching no step, such as 30, restarts at 0; 40 wraps round to 0 as well.
      size_t next = 0;
      for (size_t i = 0; i < std::size(kTilts); ++i)
        if (std::fabs(v.tiltDeg - kTilts[i]) < 0.5f) next = (i + 1) % std::size(kTilts);
      v.tiltDeg = kTilts[next];
      // A page view is sent directly, since showTarget() would replace it with the single target.
      if (v.page > 0) {
        camera_.setView(v);
        return;
      }
      break;
    }
    case CameraMove::WholePage:
      if (v.page == 0) {
        int page = pageOf(all[index_]);
        if (page > 0) {
          v.page = page;
          v.items.clear();
          // distance_ stays untouched, so leaving the page restores the target's earlier distance.
          v.distance = kPageDistance;
          camera_.setView(v);
          return;
        }
      }
      break;  // back to the target alone
  }
  showTarget(v);
}

std::string VirtualCameraSteering::showing() const {
  VirtualView v = camera_.view();
  if (v.page > 0) return "page " + std::to_string(v.page);
  if (v.items.empty()) return "nothing";
  const Item& it = v.items.front();
  return it.kind == Item::Marker ? "marker " + std::to_string(it.id) : "picture " + it.name;
}

}  // namespace el::camera
