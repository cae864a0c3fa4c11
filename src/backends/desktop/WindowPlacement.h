#pragma once
// Where the window opens: fitted to the display when the command line names no size, at the size
// and place the learner left it last time when that still fits on a display.

#include <optional>
#include <vector>

namespace el::desktop {

struct WindowRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const WindowRect&) const = default;
  bool contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

// The window of the last run, as far as the settings store holds it.
struct RememberedWindow {
  std::optional<int> w, h;  // both or neither count
  std::optional<int> x, y;
};

// The smallest window the app opens at (the menus need about this much).
inline constexpr int kMinWindowWidth = 320, kMinWindowHeight = 180;

// `displays`: the usable bounds of each display (without panels and docks), the primary first.
// A remembered size is kept but made to fit the display; a remembered place is kept only when
// its top-left corner lies on a display, else the window is centred on the primary display. A
// first run opens at 80% of the primary display's usable area, 16:9, centred. With no display
// known the window is fallbackW x fallbackH at (0, 0).
WindowRect placeWindow(const std::vector<WindowRect>& displays, const RememberedWindow& last,
                       int fallbackW, int fallbackH);

// The settings store keys of the remembered window.
inline constexpr const char* kWindowWidthKey = "windowWidth";
inline constexpr const char* kWindowHeightKey = "windowHeight";
inline constexpr const char* kWindowXKey = "windowX";
inline constexpr const char* kWindowYKey = "windowY";

RememberedWindow readRememberedWindow();
void rememberWindow(const WindowRect& r);

}  // namespace el::desktop
