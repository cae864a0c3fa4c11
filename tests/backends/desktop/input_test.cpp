// SDL events into input actions: keys by lower-case name with the back key as escape, the mouse
// as touch 0 and a pointer (y turned up, HiDPI scaled), fingers as touches, the wheel as an
// axis only, the right button as a drag-only pointer, and ctrl+drag as a plain drag.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "backends/desktop/InputMapper.h"

namespace el::desktop {
namespace {

using A = InputAction;

SDL_Event key(SDL_Keycode k, bool down, int repeat = 0) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = k;
  e.key.repeat = Uint8(repeat);
  return e;
}

SDL_Event mouseButton(bool down, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  e.button.which = which;
  return e;
}

SDL_Event motion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event wheel(float y) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = int(y);
  e.wheel.preciseY = y;
  return e;
}

class InputMapperTest : public ::testing::Test {
 protected:
  void SetUp() override { m.setSizes(800, 600, 800, 600); }
  std::vector<A> map(const SDL_Event& e) {
    std::vector<A> out;
    m.map(e, out);
    return out;
  }
  InputMapper m;
};

TEST_F(InputMapperTest, KeysAreLowerCaseNamesAndBackIsEscape) {
  struct Case {
    SDL_Keycode k;
    const char* name;
  } cases[] = {{SDLK_ESCAPE, "escape"}, {SDLK_AC_BACK, "escape"}, {SDLK_SPACE, "space"},
               {SDLK_a, "a"},           {SDLK_LEFT, "left"},      {SDLK_RETURN, "return"}};
  for (auto& c : cases) {
    EXPECT_EQ(map(key(c.k, true)), std::vector<A>{A(A::Key, 0, {}, c.name, 0, true)}) << c.name;
    EXPECT_EQ(map(key(c.k, false)), std::vector<A>{A(A::Key, 0, {}, c.name, 0, false)}) << c.name;
  }
  EXPECT_TRUE(map(key(SDLK_a, true, 1)).empty()) << "auto-repeat is not a new press";
}

TEST_F(InputMapperTest, TheMouseIsTouchZeroAndAPointerWithYUp) {
  auto down = map(mouseButton(true, 100, 50));
  EXPECT_EQ(down,
            (std::vector<A>{A(A::MouseButton, 0, {100, 550}, {}, 0, true),
                            A(A::TouchPress, 0, {100, 550}), A(A::PointerPress, 0, {100, 550})}));
  auto move = map(motion(110, 40));
  EXPECT_EQ(move,
            (std::vector<A>{A(A::MousePosition, 0, {110, 560}), A(A::Axis, 0, {}, "Mouse X", 10),
                            A(A::Axis, 0, {}, "Mouse Y", 10), A(A::TouchMove, 0, {110, 560}),
                            A(A::PointerMove, 0, {110, 560})}));
  auto up = map(mouseButton(false, 110, 40));
  EXPECT_EQ(up.back(), A(A::PointerRelease, 0, {110, 560}));
  EXPECT_EQ(up[1], A(A::TouchRelease, 0, {110, 560}));
  // Moves without a button held move the mouse only.
  EXPECT_EQ(map(motion(110, 40)).size(), 1u);
  // SDL's mouse copy of a finger is dropped: the finger itself counts.
  EXPECT_TRUE(map(mouseButton(true, 1, 1, SDL_TOUCH_MOUSEID)).empty());
}

TEST_F(InputMapperTest, HighDensityWindowsScaleToPixels) {
  m.setSizes(800, 600, 1600, 1200);
  auto down = map(mouseButton(true, 100, 50));
  EXPECT_EQ(down[0].position, Vec2(200, 1100));
}

TEST_F(InputMapperTest, FingersAreTouchesWithSmallIds) {
  auto a = map(finger(SDL_FINGERDOWN, 7001, 0.25f, 0.5f));
  EXPECT_EQ(a,
            (std::vector<A>{A(A::TouchPress, 1, {200, 300}), A(A::PointerPress, 1, {200, 300})}));
  auto b = map(finger(SDL_FINGERDOWN, 7002, 0.5f, 0.0f));
  EXPECT_EQ(b[0], A(A::TouchPress, 2, {400, 600}));
  EXPECT_EQ(map(finger(SDL_FINGERMOTION, 7001, 0.5f, 0.5f))[0], A(A::TouchMove, 1, {400, 300}));
  EXPECT_EQ(map(finger(SDL_FINGERUP, 7001, 0.5f, 0.5f))[0], A(A::TouchRelease, 1, {400, 300}));
  EXPECT_EQ(map(finger(SDL_FINGERUP, 7002, 0.5f, 0.0f))[0], A(A::TouchRelease, 2, {400, 600}));
  EXPECT_EQ(map(finger(SDL_FINGERDOWN, 9000, 0, 0))[0].id, 1) << "ids start again once all are up";
}

// The wheel is an axis and nothing else: a virtual pinch made of notches started and ended
// with every slow notch and so zoomed nothing; the zooming views read the axis themselves.
TEST_F(InputMapperTest, TheWheelIsAnAxisOnly) {
  map(motion(400, 300));
  for (float notches : {1.0f, -2.0f, 0.5f}) {
    EXPECT_EQ(map(wheel(notches)), std::vector<A>{A(A::Axis, 0, {}, "Mouse ScrollWheel", notches)})
        << notches;
    std::vector<A> out;
    m.endFrame(out);
    EXPECT_TRUE(out.empty());
  }
  EXPECT_TRUE(map(wheel(0)).empty());
}

// The right button drags (a view turns) through a pointer of its own, with no touch, so it can
// neither click a button nor make a pinch together with the left button's finger.
TEST_F(InputMapperTest, TheRightButtonIsADragOnlyPointer) {
  const int R = InputMapper::kRightPointer;
  EXPECT_EQ(map(mouseButton(true, 100, 50, 0, SDL_BUTTON_RIGHT)),
            (std::vector<A>{A(A::MouseButton, 1, {100, 550}, {}, 0, true),
                            A(A::PointerPress, R, {100, 550})}));
  EXPECT_EQ(map(motion(130, 50)),
            (std::vector<A>{A(A::MousePosition, 0, {130, 550}), A(A::Axis, 0, {}, "Mouse X", 30),
                            A(A::PointerMove, R, {130, 550})}));
  EXPECT_EQ(map(mouseButton(false, 130, 50, 0, SDL_BUTTON_RIGHT)),
            (std::vector<A>{A(A::MouseButton, 1, {130, 550}, {}, 0, false),
                            A(A::PointerRelease, R, {130, 550})}));
  EXPECT_EQ(map(motion(140, 50)).size(), 2u) << "no pointer moves once released";
  EXPECT_NE(R, InputMapper::kMouseFinger);
}

// Ctrl held changes nothing: the drag is the left button's drag (it used to zoom).
TEST_F(InputMapperTest, CtrlDragIsAPlainDrag) {
  SDL_SetModState(KMOD_LCTRL);
  auto down = map(mouseButton(true, 400, 300));
  auto move = map(motion(400, 280));
  auto up = map(mouseButton(false, 400, 280));
  SDL_SetModState(KMOD_NONE);
  EXPECT_EQ(down,
            (std::vector<A>{A(A::MouseButton, 0, {400, 300}, {}, 0, true),
                            A(A::TouchPress, 0, {400, 300}), A(A::PointerPress, 0, {400, 300})}));
  EXPECT_EQ(move.back(), A(A::PointerMove, 0, {400, 320}));
  EXPECT_EQ(up.back(), A(A::PointerRelease, 0, {400, 320}));
}

}  // namespace
}  // namespace el::desktop
