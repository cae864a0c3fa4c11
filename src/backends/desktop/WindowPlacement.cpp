#include "backends/desktop/WindowPlacement.h"

#include <algorithm>

#include "platform/store/Settings.h"

namespace el::desktop {

namespace {

WindowRect centredIn(const WindowRect& d, int w, int h) {
  return {d.x + (d.w - w) / 2, d.y + (d.h - h) / 2, w, h};
}

// 80% of the area, 16:9: as wide as 80% of the width allows, unless 80% of the height is less.
void firstSize(const WindowRect& d, int& w, int& h) {
  w = std::min(d.w * 4 / 5, d.h * 4 / 5 * 16 / 9);
  h = w * 9 / 16;
}

}  // namespace

WindowRect placeWindow(const std::vector<WindowRect>& displays, const RememberedWindow& last,
                       int fallbackW, int fallbackH) {
  std::vector<WindowRect> usable;
  for (const WindowRect& d : displays)
    if (d.w > 0 && d.h > 0) usable.push_back(d);
  if (usable.empty()) return {0, 0, fallbackW, fallbackH};

  const WindowRect* on = &usable.front();
  bool placed = false;
  if (last.x && last.y) {
    for (const WindowRect& d : usable)
      if (d.contains(*last.x, *last.y)) {
        on = &d;
        placed = true;
        break;
      }
  }
  int w, h;
  if (last.w && last.h && *last.w > 0 && *last.h > 0) {
    w = *last.w;
    h = *last.h;
  } else {
    firstSize(*on, w, h);
  }
  // A display smaller than the smallest window still gets all of itself.
  w = std::clamp(w, std::min(kMinWindowWidth, on->w), on->w);
  h = std::clamp(h, std::min(kMinWindowHeight, on->h), on->h);
  if (!placed) return centredIn(*on, w, h);
  // Kept where it was, moved in just enough to lie wholly on its display.
  int x = std::clamp(*last.x, on->x, on->x + on->w - w);
  int y = std::clamp(*last.y, on->y, on->y + on->h - h);
  return {x, y, w, h};
}

RememberedWindow readRememberedWindow() {
  RememberedWindow r;
  SettingsStore& s = settings();
  if (s.hasKey(kWindowWidthKey) && s.hasKey(kWindowHeightKey)) {
    r.w = s.getInt(kWindowWidthKey);
    r.h = s.getInt(kWindowHeightKey);
  }
  if (s.hasKey(kWindowXKey) && s.hasKey(kWindowYKey)) {
    r.x = s.getInt(kWindowXKey);
    r.y = s.getInt(kWindowYKey);
  }
  return r;
}

void rememberWindow(const WindowRect& r) {
  if (r.w <= 0 || r.h <= 0) return;
  SettingsStore& s = settings();
  s.setInt(kWindowWidthKey, r.w);
  s.setInt(kWindowHeightKey, r.h);
  s.setInt(kWindowXKey, r.x);
  s.setInt(kWindowYKey, r.y);
}

}  // namespace el::desktop
