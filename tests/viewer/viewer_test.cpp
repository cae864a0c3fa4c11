// The exploded viewer: which part shows, the sidebar, selection and materials, explode and
// collapse, inspect and pinch zoom, drag rotation, the busy flags, and the way back.

#include <gtest/gtest.h>

#include "ViewerScene.h"
#include "platform/input/Touch.h"
#include "platform/tween/Tween.h"
#include "viewer/ExComponentSelector2.h"

namespace el {
namespace {

// Adds nothing to the scene; it gives these tests a suite name of their own.
class ViewerTest : public testing::ViewerScene {};

// Only the movement since the last event is filled in; the rest keeps its defaults.
PointerEvent drag(Vec2 delta) {
  PointerEvent e;
  e.delta = delta;
  return e;
}
using testing::expectNear;

// With no origin stored, 1 means the first entry, and an absent key gives the first entry too.
TEST_F(ViewerTest, ChosenPartPicksItsEntryCountingFromOne) {
  struct Case {
    int stored;  // -1: absent
    const char* shown;
    const char* hidden;
  } cases[] = {{1, "World/Block", "World/Head"},
               {-1, "World/Block", "World/Head"},
               {2, "World/Head", "World/Block"}};
  for (auto& c : cases) {
    // Cleared for each case, so that a number logged by an earlier one cannot satisfy the check at
    // the end.
    Log::clear();
    if (c.stored < 0)
      Prefs::DeleteKey("chosenPart");
    else
      Prefs::SetInt("chosenPart", c.stored);
    open();
    EXPECT_TRUE(node(c.shown)->activeSelf()) << c.stored;
    EXPECT_FALSE(node(c.hidden)->activeSelf()) << c.stored;
    EXPECT_TRUE(Log::contains(c.stored == 2 ? "2" : "1"));
  }
}

// "Scan v3" hands over a one-based index and no origin; a coded-marker scan scene its
// zero-based position and its name, and the back button returns to it.
TEST_F(ViewerTest, ShowsThePartOfTheSceneThatOpenedItAndReturnsThere) {
  struct Case {
    const char* origin;  // null: none stored
    int stored;          // -1: absent
    const char* shown;
    const char* back;
  } cases[] = {{nullptr, 1, "World/Block", "Scan v3"},
               {nullptr, 2, "World/Head", "Scan v3"},
               {"Scan Markers_my", 0, "World/Block", "Scan Markers_my"},
               {"Scan Markers_my", 1, "World/Head", "Scan Markers_my"},
               {"Scan Markers_my", -1, "World/Block", "Scan Markers_my"}};
  for (auto& c : cases) {
    SCOPED_TRACE(std::string(c.origin ? c.origin : "no origin") + " " + std::to_string(c.stored));
    // Removes the previous case's origin as well as its index. The origin decides how the index
    // counts: 1 shows Block without one, but Head when "Scan Markers_my" is stored.
    Prefs::DeleteAll();
    if (c.origin) Prefs::SetString("viewerOrigin", c.origin);
    if (c.stored >= 0) Prefs::SetInt("chosenPart", c.stored);
    open();
    EXPECT_TRUE(node(c.shown)->activeSelf());
    viewer->ReturnToScan();
    frames(2);
    EXPECT_EQ(SceneManager::activeSceneName(), c.back);
  }
}

TEST_F(ViewerTest, AChosenPartOutsideTheListIsReportedAndShowsNothing) {
  // The list has two parts counted from one, so 0 falls just before it and 3 just after. A stored
  // 0 is thus not treated like an absent key.
  for (int stored : {0, 3}) {
    Prefs::SetInt("chosenPart", stored);
    open();
    EXPECT_EQ(viewer->currentPart, nullptr);
    EXPECT_FALSE(node("World/Block")->activeSelf());
    EXPECT_TRUE(node("UI/Sidebar")->children().empty());
    EXPECT_TRUE(Log::contains("The viewer has no part " + std::to_string(stored)));
    viewer->ShowComponent(0);  // the buttons bound in the scene still work, doing nothing
    viewer->ToggleView();
    EXPECT_FALSE(viewer->isAnimating);
  }
}

TEST_F(ViewerTest, SidebarListsThePartThenItsComponentsInTheCurrentLanguage) {
  // Set before open(), because the sidebar and labels are filled during start-up.
  Prefs::SetInt("language", 1);
  open();
  auto& buttons = node("UI/Sidebar")->children();
  ASSERT_EQ(buttons.size(), 4u);
  const char* names[] = {"Blok enjin", "Kotak engkol", "Silinder", "Takungan"};
  const char* nodeNames[] = {"Block", "C0", "C1", "C2"};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(buttons[i]->activeSelf());
    EXPECT_EQ(buttons[i]->name(), nodeNames[i]);
    EXPECT_EQ(buttons[i]->find("Text")->getComponent<Label>()->text, names[i]);
    // The whole part starts selected and is marked; the others take the explode button's colour.
    EXPECT_EQ(buttons[i]->getComponent<Image>()->color,
              i == 0 ? viewer->selectedColor : explodeColor)
        << "the explode button's colour";
  }
  EXPECT_EQ(viewer->componentLabel->text, "Blok enjin");
  EXPECT_EQ(viewer->descriptionLabel->text, "Blok enjin teks");

  // Entry 0 is the whole part, so entry i selects component i - 1: the third button gives
  // component 1, "Silinder".
  buttons[2]->getComponent<Button>()->click();
  EXPECT_EQ(viewer->selectedComponent, 1);
  EXPECT_EQ(viewer->componentLabel->text, "Silinder");
}

TEST_F(ViewerTest, SelectionDrawsTheItemInTheMainMaterialAndTheRestDimmed) {
  open();
  viewer->ShowComponent(1);
  EXPECT_EQ(materialOf("World/Block/C1"), &mainMaterial);
  // "World/Block" stands for the body alone here, as materialOf() reads the Shape directly under
  // that node and not those of the components.
  for (const char* other : {"World/Block", "World/Block/C0", "World/Block/C2"})
    EXPECT_EQ(materialOf(other), &unselectedMaterial) << other;
  // A selection is refused while the previous move runs, so the glide has to end before -1 can
  // select the whole part again.
  wait(0.3);
  viewer->ShowComponent(-1);
  for (const char* any : {"World/Block", "World/Block/C0", "World/Block/C1", "World/Block/C2"})
    EXPECT_EQ(materialOf(any), &mainMaterial) << any;
}

// The offset from the selected mesh stays (0, 0, -10): with C2 at x = 2 the camera ends at (2, 0,
// -10).
TEST_F(ViewerTest, SelectionGlidesTheCameraKeepingItsOffset) {
  open();
  expectNear(camPos(), {0, 0, -10});
  viewer->ShowComponent(2);
  wait(0.3);
  expectNear(camPos(), {2, 0, -10});
  EXPECT_FALSE(viewer->isAnimating);
}

// Starts one activity per case, then tries a selection and a toggle and checks which of them is
// turned away. A drag blocks only the selection, and an inspect zoom blocks neither.
TEST_F(ViewerTest, BusyFlagsRefuseNewRequests) {
  struct Case {
    const char* busy;
    std::function<void(ExViewer2&)> start;
    bool selectionRefused, toggleRefused;
  } cases[] = {
      {"a selection move", [](ExViewer2& v) { v.ShowComponent(0); }, true, true},
      {"an explode", [](ExViewer2& v) { v.ToggleView(); }, true, true},
      {"a drag",
       [](ExViewer2& v) {
         // No EndRotation() follows, so the drag still counts as running when the requests arrive.
         v.TouchRotation(drag({5, 0}));
       },
       true, false},
      {"an inspect zoom", [](ExViewer2& v) { v.InspectComponent(); }, false, false},
  };
  for (auto& c : cases) {
    // Loading the scene again gives each case a new viewer with no activity left over from the
    // last.
    open();
    c.start(*viewer);
    // Read after the start, which may change the state itself: the first case has already selected
    // component 0, and a refusal must leave it there.
    int before = viewer->selectedComponent;
    bool expanded = viewer->isExpanded;
    viewer->ShowComponent(2);
    EXPECT_EQ(viewer->selectedComponent == before, c.selectionRefused) << c.busy;
    // An accepted selection starts a glide that would refuse the toggle too. Waiting it out means
    // the toggle is judged against the case's own activity.
    if (!c.selectionRefused) wait(0.3);
    viewer->ToggleView();
    EXPECT_EQ(viewer->isExpanded == expanded, c.toggleRefused) << c.busy;
  }
}

TEST_F(ViewerTest, ExplodingTheWholePartMovesComponentsAndCameraAndCollapsingReturnsThem) {
  open();
  viewer->ToggleView();
  EXPECT_EQ(viewer->explodeButtonLabel->text, "Collapse");
  wait(0.25);  // a quarter of the move: half of the field-of-view change
  // Half-way from 50 to 110: 50 + 60 / 2 = 80.
  EXPECT_NEAR(camera->fieldOfView, 80, 1e-2);
  // Together with the first wait this makes 1.05 seconds, just past the end of the one-second
  // move.
  wait(0.8);
  EXPECT_FALSE(viewer->isAnimating);
  expectNear(node("World/Block")->position(), {0, 0, 0}, "the part's own mesh stays");
  for (int i = 0; i < 3; ++i)
    expectNear(node(("World/Block/C" + std::to_string(i)).c_str())->position(), {float(i), 3, 0});
  expectNear(camPos(), {0, 0, -12}, "moved by the part's mesh-to-destination vector");
  EXPECT_FLOAT_EQ(camera->fieldOfView, 110);

  viewer->ToggleView();
  EXPECT_EQ(viewer->explodeButtonLabel->text, "Exploded View");
  wait(1.05);
  // Compared without a tolerance, so that repeated exploding and collapsing cannot let the
  // components drift.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(node(("World/Block/C" + std::to_string(i)).c_str())->position(),
              (Vec3{float(i), 0, 0}))
        << "exactly back at its start-up position";
  // Framed on the part's mesh, which never moves: the camera keeps its exploded offset.
  expectNear(camPos(), {0, 0, -12});
  EXPECT_FLOAT_EQ(camera->fieldOfView, 50);
}

TEST_F(ViewerTest, ExplodingWithAComponentSelectedMovesTheCameraWithIt) {
  open();
  viewer->ShowComponent(2);
  wait(0.3);
  // C2 is at (2, 0, 0) and the camera at (2, 0, -10), giving (0, 0, 10). Both then rise by three
  // units, which leaves the difference unchanged.
  Vec3 offset = node("World/Block/C2")->position() - camPos();
  viewer->ToggleView();
  // An address comparison: the target must be the entry inside the viewer's current part, not a
  // copy of it.
  EXPECT_EQ(viewer->target, &viewer->currentPart->subcomponents[2]);
  wait(1.05);
  expectNear(node("World/Block/C2")->position() - camPos(), offset);
}

// The current field of view picks the direction: from 35 up the view closes in to 20, and below 35
// it opens to 50. The cases at 34.9 and 35 pin the boundary.
TEST_F(ViewerTest, InspectAlternatesBetweenCloseUpAndNormalView) {
  struct Case {
    float from, to;
  } cases[] = {{34.9f, 50}, {35, 20}, {60, 20}, {20, 50}};
  open();
  for (auto& c : cases) {
    camera->fieldOfView = c.from;
    viewer->InspectComponent();
    wait(0.25);
    // If this call were accepted, the zoom could turn back from its half-way value and miss the
    // expected end.
    viewer->InspectComponent();  // refused while the zoom runs
    wait(0.3);
    EXPECT_FLOAT_EQ(camera->fieldOfView, c.to) << c.from;
    EXPECT_FALSE(viewer->isZooming);
  }
}

TEST_F(ViewerTest, DragRotatesAboutTheSelectionUnlessATweenRuns) {
  open();
  Vec3 pivot = node("World/Block")->position();
  float radius = distance(camPos(), pivot);
  // A drag runs as LockRotationAxis() at its start, TouchRotation() for each movement and
  // EndRotation() at its end.
  viewer->LockRotationAxis(drag({10, 0}));
  // One pixel turns by one degree, so 90 pixels carry the camera from (0, 0, -10) to (-10, 0, 0)
  // around the part at the origin.
  viewer->TouchRotation(drag({90, 0}));
  EXPECT_TRUE(viewer->isRotating);
  expectNear(camPos(), {-10, 0, 0}, "a quarter turn about the camera's up axis");
  EXPECT_NEAR(distance(camPos(), pivot), radius, 1e-3);
  viewer->EndRotation();
  EXPECT_FALSE(viewer->isRotating);
  // Measured from the camera to the pivot: 0 - (-10) = 10 on x. Later glides use this offset, so
  // it has to follow the drag.
  expectNear(viewer->cameraDistance, {10, 0, 0}, "the new viewing offset");

  viewer->InspectComponent();  // any running tween blocks the drag
  Vec3 before = camPos();
  viewer->TouchRotation(drag({30, 30}));
  expectNear(camPos(), before);
  EXPECT_FALSE(viewer->isRotating);
}

// The larger movement wins by size, whatever its sign: (-6, 4) is horizontal as 6 > 4, while a tie
// such as (4, 4) counts as vertical.
TEST_F(ViewerTest, LockedAxisFollowsTheStartOfTheDrag) {
  struct Case {
    Vec2 first;
    bool horizontal;
  } cases[] = {{{5, 2}, true}, {{2, 5}, false}, {{4, 4}, false}, {{-4, 4}, false}, {{-6, 4}, true}};
  for (auto& c : cases) {
    open();
    viewer->lockAxis = true;
    viewer->LockRotationAxis(drag(c.first));
    EXPECT_EQ(viewer->isRotatingHorizontal, c.horizontal) << c.first.x << "," << c.first.y;
    // Equal movement on both axes, so the lock alone decides which turn happens. From (0, 0, -10),
    // a turn about the up axis keeps y at 0 and one about the right axis keeps x at 0.
    viewer->TouchRotation(drag({20, 20}));
    Vec3 p = camPos();
    if (c.horizontal)
      EXPECT_NEAR(p.y, 0, 1e-3) << "turned about the up axis only";
    else
      EXPECT_NEAR(p.x, 0, 1e-3) << "turned about the right axis only";
    viewer->EndRotation();
  }
}

// The result is the starting field of view less spread times sensitivity, held between 15 and 90.
// From 50, a spread of 30 at 0.5 gives 35; 60 at 1 would give -10 and stops at 15; -60 would give
// 110 and stops at 90.
TEST_F(ViewerTest, PinchZoomFollowsTheChangeInFingerDistanceWithinItsLimits) {
  struct Case {
    float spread;  // change of the finger distance, pixels
    float sensitivity;
    float fov;
  } cases[] = {{30, 1, 20}, {60, 1, 15}, {-30, 1, 80}, {-60, 1, 90}, {30, 0.5f, 35}, {0, 1, 50}};
  open();
  for (auto& c : cases) {
    camera->fieldOfView = 50;
    viewer->zoomSensitivity = c.sensitivity;
    Touches::press(0, {100, 300});
    Touches::press(1, {200, 300});
    // The viewer has to see both fingers for one frame before they move, since that frame records
    // the starting distance of 100 that the spread is measured from.
    frames(1);
    EXPECT_TRUE(viewer->isPinching);
    EXPECT_FLOAT_EQ(viewer->initTouchDistance, 100);
    Touches::move(1, {200 + c.spread, 300});
    frames(1);
    EXPECT_FLOAT_EQ(camera->fieldOfView, c.fov) << c.spread << " px at " << c.sensitivity;
    Vec3 before = camPos();
    viewer->TouchRotation(drag({40, 0}));
    expectNear(camPos(), before, "no drag rotation while pinching");
    Touches::release(1);
    frames(1);
    EXPECT_FALSE(viewer->isPinching) << "one finger left";
    // Lifts the second finger too, so that the next case begins with no touches.
    Touches::release(0);
    frames(1);
  }
}

TEST_F(ViewerTest, TheBackButtonLoadsTheScanSceneOnce) {
  open();
  viewer->ReturnToScan();
  // Called again before any frame has run, while the first request is still pending; scanLoads
  // shows that the scene was built once.
  viewer->ReturnToScan();
  frames(2);
  EXPECT_EQ(SceneManager::activeSceneName(), "Scan v3");
  EXPECT_EQ(scanLoads, 1);
}

// Part 2, "Head", has neither components nor a destination. With its button hidden, the test calls
// ToggleView() directly to check that the busy flag is still released.
TEST_F(ViewerTest, APartWithoutComponentsHidesTheExplodeButtonAndStillToggles) {
  Prefs::SetInt("chosenPart", 2);
  open();
  EXPECT_FALSE(node("UI/Explode")->activeSelf());
  EXPECT_EQ(node("UI/Sidebar")->childCount(), 1u);
  viewer->ToggleView();
  wait(1.05);
  EXPECT_FALSE(viewer->isAnimating) << "no component tween to clear the flag: the camera's does";
}

TEST_F(ViewerTest, WithoutACameraOneIsMade) {
  withCamera = false;
  // Loaded without open(), which would fetch a camera from the "Camera" node. The viewer's own
  // camera is expected as soon as the load returns, before a frame has run.
  ASSERT_TRUE(runtime().loadNow("ExplodedViewer2"));
  viewer = findNode("Viewer")->getComponent<ExViewer2>();
  ASSERT_TRUE(viewer->cam);
  EXPECT_NE(viewer->cam->node(), findNode("Camera"));
  frames(1);
  EXPECT_EQ(viewer->componentLabel->text, "Engine block");
}

TEST_F(ViewerTest, SelectorButtonsReachTheViewerOrSayItIsMissing) {
  open();
  auto* sel = node("UI")->addChild("Pick")->addComponent<ExComponentSelector2>();
  sel->componentIndex = 1;
  // Nobody assigned the manager: the selector finds the viewer in the scene when it is added.
  EXPECT_EQ(sel->manager.get(), viewer);
  sel->ShowPart();
  EXPECT_EQ(viewer->selectedComponent, 1);

  viewer->node()->destroy();
  // Lets the destruction finish, so that the next selector finds no viewer and ShowPart() logs a
  // message instead of selecting.
  frames(1);
  auto* orphan = node("UI")->addChild("Orphan")->addComponent<ExComponentSelector2>();
  orphan->ShowPart();
  EXPECT_TRUE(Log::contains("Manager is null!"));
}

TEST_F(ViewerTest, DestroyingTheViewerClearsTheListenersAddedAtRunTime) {
  open();
  // The entry lives under the UI root, not under the viewer, so it survives the viewer and its
  // listener count can still be read afterwards.
  Button* first = node("UI/Sidebar")->children()[0]->getComponent<Button>();
  EXPECT_EQ(first->onClick.listenerCount(), 1u);
  viewer->node()->destroy();
  frames(1);
  EXPECT_EQ(first->onClick.listenerCount(), 0u);
}

TEST_F(ViewerTest, AMissingMeshIsReportedAtStartUp) {
  // open() would be too late here: the mesh has to be removed after the load but before the first
  // frame, when start-up checks the parts.
  ASSERT_TRUE(runtime().loadNow("ExplodedViewer2"));
  viewer = findNode("Viewer")->getComponent<ExViewer2>();
  // Head is not the part on show, so its missing mesh must be reported without keeping Block from
  // appearing.
  viewer->parts[1].mesh = nullptr;
  frames(1);
  EXPECT_TRUE(Log::contains("Head is null!"));
  EXPECT_TRUE(node("World/Block")->activeSelf());
}

}  // namespace
}  // namespace el
