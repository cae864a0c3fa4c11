// Slots and attachments on a small scene: what a slot takes and what it refuses, detaching,
// slots shown only once others are filled, the hover tint, the static list and events, and the
// spawner's place in front of the camera.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "game/AnySlotEvent.h"
#include "game/AttachmentSpawner.h"
#include "game/DetachAttachment.h"
#include "game/SlotHoverEffect.h"
#include "game/SlotRequirement.h"
#include "platform/core/Screen.h"

namespace el::game {
namespace {

using el::testing::GameFixture;

// Fixture for scenes of slots and parts. It counts how often the two static slot events fire, so a
// test can tell a refused or repeated action from one that took effect.
class SlotsTest : public GameFixture {
 protected:
  // Counts the static events while the test runs.
  void SetUp() override {
    GameFixture::SetUp();
    filledId = Slot::OnAnySlotFilled().subscribe([this] { ++filled; });
    detachedId = Slot::OnAnySlotDetached().subscribe([this] { ++detached; });
  }
  // The events are static and outlive the test, while the handlers capture this. Leaving them
  // subscribed would let a later test call into a destroyed fixture.
  void TearDown() override {
    Slot::OnAnySlotFilled().unsubscribe(filledId);
    Slot::OnAnySlotDetached().unsubscribe(detachedId);
    GameFixture::TearDown();
  }
  int filled = 0, detached = 0;
  Event<>::Id filledId = 0, detachedId = 0;
};

TEST_F(SlotsTest, ASlotTakesThePartOfItsNameAndNothingElse) {
  Slot *a = nullptr, *b = nullptr;
  Attachment *piston = nullptr, *rod = nullptr, *nameless = nullptr, *second = nullptr;
  std::vector<std::string> order;
  startGame([&](Scene& s) {
    a = slot(s, "SlotA", "Piston", {0, 0, 10});
    b = slot(s, "SlotB", "Piston", {3, 0, 10});
    piston = part(s, "Piston", "Piston", {-3, 0, 10});
    second = part(s, "Piston2", "Piston", {-3, 3, 10});
    rod = part(s, "Rod", "Connecting Rod", {-3, -3, 10});
    nameless = part(s, "Thing", "", {6, 0, 10});
  });
  // Both handlers write to one list, which shows that the slot's own event fires before the static
  // one.
  a->OnSlotFilled.addListener([&] { order.push_back("slot"); });
  const auto orderId = Slot::OnAnySlotFilled().subscribe([&] { order.push_back("any"); });

  a->FillSlot(rod);       // another name
  a->FillSlot(nameless);  // no part
  EXPECT_EQ(a->slottedAttachment(), nullptr);
  // A refusal raises no event, so listeners never count a part that was not placed.
  EXPECT_EQ(filled, 0);

  a->FillSlot(piston);
  EXPECT_EQ(a->slottedAttachment(), piston);
  EXPECT_EQ(piston->slot(), a);
  EXPECT_EQ(piston->node()->parent(), a->node());
  EXPECT_TRUE(logged("Attaching Piston"));
  // A placed part can no longer be dragged, and below, the slot's own renderers and colliders go
  // off so that the part takes its place.
  EXPECT_FALSE(piston->translate()->enabled());
  for (auto& r : a->renderers()) EXPECT_FALSE(r->enabled());
  for (auto& c : a->colliders()) EXPECT_FALSE(c->enabled());
  EXPECT_EQ(order, (std::vector<std::string>{"slot", "any"}));
  // The handler captures the local list by reference, so it has to go before the test returns.
  Slot::OnAnySlotFilled().unsubscribe(orderId);
  // The slot and parent change at once, but the part travels there over time. Only after the wait
  // is its local position zero.
  wait(0.5);
  EXPECT_NEAR(piston->node()->localPosition().x, 0, 1e-4);
  EXPECT_NEAR(piston->node()->position().x, 0, 1e-4);

  // Once in a slot it goes nowhere else, and a filled slot takes no second part.
  b->FillSlot(piston);
  a->FillSlot(second);
  EXPECT_EQ(b->slottedAttachment(), nullptr);
  EXPECT_EQ(a->slottedAttachment(), piston);
  EXPECT_EQ(second->slot(), nullptr);
  EXPECT_EQ(filled, 1);
}

TEST_F(SlotsTest, ADropUnderTheFingerFillsTheSlotAndAWrongDropLeavesThePartWhereItWas) {
  Slot* s1 = nullptr;
  Attachment *rod = nullptr, *piston = nullptr;
  startGame([&](Scene& s) {
    s1 = slot(s, "Slot", "Piston", {0, 0, 10});
    rod = part(s, "Rod", "Connecting Rod", {-4, 0, 8});
    piston = part(s, "Piston", "Piston", {4, 0, 8});
  });
  // The parts lie at depth 8, in front of the slot at depth 10, so the drop has to find the slot
  // behind the dragged part. The name does not match, so the rod remains loose and movable.
  drag({-4, 0, 8}, {0, 0, 8});
  EXPECT_EQ(s1->slottedAttachment(), nullptr);
  EXPECT_NEAR(rod->node()->position().x, 0, 1e-3) << "stays where it was let go";
  EXPECT_TRUE(rod->translate()->enabled());
  drag({4, 0, 8}, {0, 0.2f, 8});  // over the slot, the rod in between is passed over
  EXPECT_EQ(s1->slottedAttachment(), piston);
}

TEST_F(SlotsTest, DetachingEmptiesTheSlotOnceAndTheGhostPopsInAgain) {
  Slot* s1 = nullptr;
  Attachment *placed = nullptr, *loose = nullptr;
  startGame([&](Scene& s) {
    s1 = slot(s, "Slot", "Piston", {0, 0, 10});
    placed = part(s, "Placed", "Piston", {0, 0, 10});
    loose = part(s, "Loose", "Piston", {4, 0, 10});
  });
  s1->FillSlot(placed);
  // These references turn false when the node is destroyed. The plain Attachment pointers would
  // dangle then, so they must not be used after the wait.
  Ref<Node> placedNode(placed->node()), looseNode(loose->node());
  placed->Detach();
  placed->Detach();  // a second press while it shrinks
  EXPECT_EQ(detached, 1);
  // The slot is free as soon as Detach is called, while the part itself lives on until its
  // shrinking ends.
  EXPECT_EQ(s1->slottedAttachment(), nullptr);
  for (auto& r : s1->renderers()) EXPECT_TRUE(r->enabled());
  for (auto& c : s1->colliders()) EXPECT_TRUE(c->enabled());
  EXPECT_NEAR(s1->node()->localScale().x, 0, 1e-4) << "the ghost pops in from nothing";
  // On its way out it is taken by no slot.
  s1->FillSlot(placed);
  EXPECT_EQ(s1->slottedAttachment(), nullptr);
  wait(0.35);
  EXPECT_FALSE(placedNode);
  EXPECT_NEAR(s1->node()->localScale().x, 1, 1e-4);

  loose->Detach();
  wait(0.35);
  EXPECT_FALSE(looseNode);
  EXPECT_EQ(detached, 1) << "a loose part empties no slot";
}

TEST_F(SlotsTest, ASecondTapOnASelectedPartDetachesItThroughTheBinding) {
  Attachment* p = nullptr;
  startGame([&](Scene& s) {
    p = part(s, "Part", "Piston", {0, 0, 10});
    auto* d = s.createRoot("Detacher")->addComponent<DetachAttachment>();
    d->tapThreshold = 0.5f;
    // The call is bound by method name, as a scene would store it, so this also covers the lookup
    // of "Detach" on the component.
    selector->onSelectedTapped.bound = {BoundCall(d, "Detach")};
  });
  frames(1);
  EXPECT_FLOAT_EQ(selector->tapThreshold, 0.5f) << "given before the first frame";
  Ref<Node> n(p->node());
  // The first tap only selects the part; the second finds it already selected and raises
  // onSelectedTapped, which detaches it.
  tap({0, 0, 10});
  EXPECT_TRUE(p->node()->getComponent<Selectable>()->isSelected());
  tap({0, 0, 10});
  wait(0.35);
  EXPECT_FALSE(n);
}

TEST_F(SlotsTest, ARequiredSlotShowsOnlyWhileEverySlotItNeedsIsFilled) {
  Slot *a = nullptr, *b = nullptr, *top = nullptr;
  Attachment *pa = nullptr, *pb = nullptr, *ptop = nullptr;
  SlotRequirement* req = nullptr;
  startGame([&](Scene& s) {
    a = slot(s, "A", "A", {-2, 0, 10});
    b = slot(s, "B", "B", {2, 0, 10});
    top = slot(s, "Top", "Top", {0, 3, 10});
    req = top->node()->addComponent<SlotRequirement>();
    req->requiredSlots = {a, b};
    pa = part(s, "PA", "A", {-2, -3, 10});
    pb = part(s, "PB", "B", {2, -3, 10});
    ptop = part(s, "PTop", "Top", {0, -3, 10});
  });
  // The requirement switches this child and not the slot's node, so the slot stays enabled and in
  // the static list while it is hidden.
  Node* ghost = top->node()->find("Ghost");
  EXPECT_FALSE(ghost->activeSelf());
  EXPECT_NE(std::find(Slot::AllSlots().begin(), Slot::AllSlots().end(), top),
            Slot::AllSlots().end())
      << "its own node stays enabled";
  a->FillSlot(pa);
  // One of two required slots is filled, which is not enough.
  EXPECT_FALSE(ghost->activeSelf());
  b->FillSlot(pb);
  EXPECT_TRUE(ghost->activeSelf());
  pb->Detach();
  // The ghost goes as soon as B is emptied, without waiting for the part to finish shrinking.
  EXPECT_FALSE(ghost->activeSelf());
  wait(0.35);
  // The first part for B is destroyed by now, so a new one is needed to meet the requirement
  // again.
  b->FillSlot(part(*SceneManager::activeScene(), "PB2", "B", {2, -3, 10}));
  top->FillSlot(ptop);
  // This breaks the requirement while Top is occupied. Hiding Top now would hide the part placed
  // in it as well.
  a->slottedAttachment()->Detach();
  EXPECT_TRUE(ptop->node()->activeInHierarchy()) << "a filled slot is left alone";
  EXPECT_EQ(top->slottedAttachment(), ptop);
}

TEST_F(SlotsTest, TheHoverTintsTheSlotUnderTheFingerRightOrWrong) {
  Slot *a = nullptr, *b = nullptr;
  SlotHoverEffect* hover = nullptr;
  Material *normal = material("normal"), *right = material("right"), *wrong = material("wrong");
  Attachment* piston = nullptr;
  startGame([&](Scene& s) {
    a = slot(s, "A", "Piston", {-2, 0, 10});
    b = slot(s, "B", "Rod", {2, 0, 10});
    piston = part(s, "Piston", "Piston", {0, -3, 10});
    hover = s.createRoot("Hover")->addComponent<SlotHoverEffect>();
    hover->slotMaterial = normal;
    hover->slotRightMaterial = right;
    hover->slotWrongMaterial = wrong;
  });
  // Reads the material of the slot's first renderer. The slot needs at least one, and it must be a
  // MeshRenderer, because the result of the cast is not checked.
  auto materialOf = [](Slot* s) {
    return dynamic_cast<MeshRenderer*>(s->renderers().front().get())->material.get();
  };
  EXPECT_EQ(materialOf(a), normal) << "every ghost starts in the normal material";
  Finger f;
  // Nothing selected: the slot is looked at but not tinted.
  hover->SelectScreenPosition(f, screenOf({-2, 0, 10}));
  EXPECT_EQ(hover->lastSlot(), a);
  EXPECT_EQ(materialOf(a), normal);
  // Ends the hover over A before a part is selected, so the next look at A starts afresh.
  hover->Select(nullptr, &f);
  selector->Select(piston->node()->getComponent<Selectable>());
  hover->SelectScreenPosition(f, screenOf({-2, 0, 10}));
  EXPECT_EQ(materialOf(a), right);
  // Moving straight from A to B must do two things: give A its normal material back and tint B.
  // The piston does not fit the name Rod, so B turns wrong.
  hover->SelectScreenPosition(f, screenOf({2, 0, 10}));
  EXPECT_EQ(materialOf(a), normal);
  EXPECT_EQ(materialOf(b), wrong);
  hover->SelectScreenPosition(f, screenOf({0, 4, 10}));  // off every slot
  EXPECT_EQ(materialOf(b), normal);
  EXPECT_EQ(hover->lastSlot(), nullptr);
}

TEST_F(SlotsTest, TheListOfSlotsAndTheForwarderFollowTheirEnabledFlags) {
  Slot *a = nullptr, *b = nullptr;
  AnySlotEvent* forward = nullptr;
  Attachment *p1 = nullptr, *p2 = nullptr;
  int forwarded = 0;
  startGame([&](Scene& s) {
    a = slot(s, "A", "P", {0, 0, 10});
    b = slot(s, "B", "P", {3, 0, 10});
    forward = s.createRoot("Forward")->addComponent<AnySlotEvent>();
    p1 = part(s, "P1", "P", {0, -3, 10});
    p2 = part(s, "P2", "P", {3, -3, 10});
  });
  forward->onAnySlotFilled.addListener([&] { ++forwarded; });
  EXPECT_EQ(Slot::AllSlots().size(), 2u);
  // Disabling takes the slot out of the list and enabling appends it, so A moves from before B to
  // after it.
  a->setEnabled(false);
  EXPECT_EQ(Slot::AllSlots().size(), 1u);
  a->setEnabled(true);
  a->FillSlot(p1);
  forward->setEnabled(false);
  EXPECT_EQ(Slot::AllSlots().back(), a) << "listed again at the end";
  b->FillSlot(p2);
  // The second fill came after the forwarder was disabled. The fixture still counts both, which
  // shows that the static event itself fired twice.
  EXPECT_EQ(forwarded, 1);
  EXPECT_EQ(filled, 2);
}

TEST_F(SlotsTest, AttachedSlotsShowWhenThePartIsInTheSlotOfItsName) {
  Attachment* head = nullptr;
  Slot *own = nullptr, *other = nullptr, *carried = nullptr;
  startGame([&](Scene& s) {
    own = slot(s, "HeadSlot", "Head", {0, 0, 10});
    other = slot(s, "OtherSlot", "Plug", {3, 0, 10});
    head = part(s, "Head", "Head", {0, 0, 10});
    // This slot hangs under the head's node and is therefore carried along with the part.
    carried = slot(s, "PlugSlot", "Plug", {0, 1, 0}, head->node());
  });
  head->AssignAttachedSlots();
  ASSERT_EQ(head->attachedSlots.size(), 1u);
  // Switched off by hand, so that the checks below can see which call turns it on again.
  carried->SetRendererAndColliderActive(false);
  // The argument is the ghost node below a slot, not the slot's own node. That slot is named Plug
  // and the part Head, so nothing is switched on.
  head->EnableAttachedSlots(other->node()->find("Ghost"));  // another part's slot
  EXPECT_FALSE(carried->colliders().front()->enabled());
  head->EnableAttachedSlots(own->node()->find("Ghost"));
  EXPECT_TRUE(carried->colliders().front()->enabled());
  EXPECT_TRUE(carried->renderers().front()->enabled());
}

TEST_F(SlotsTest, TheSpawnerBringsThePartInFrontOfTheCamera) {
  AttachmentSpawner* spawner = nullptr;
  Spawner* source = nullptr;
  startGame([&](Scene& s) {
    Attachment* templ = part(s, "Template", "Piston", {0, 0, 0});
    // The template is inactive, yet the copy has to come out active, as checked below.
    templ->node()->setActive(false);
    spawner = s.createRoot("Spawn")->addComponent<AttachmentSpawner>();
    source = s.createRoot("PistonSpawner")->addComponent<Spawner>();
    source->prefab = templ->node();
  });
  // x and y are in pixels, and z is the distance in front of the camera.
  const Vec3 p = spawner->screenPosition();
  EXPECT_FLOAT_EQ(p.x, 0.75f * float(Screen::width()));
  EXPECT_FLOAT_EQ(p.y, 0.5f * float(Screen::height()));
  EXPECT_FLOAT_EQ(p.z, 7);
  Node* copy = spawner->Spawn(source);
  ASSERT_NE(copy, nullptr);
  ASSERT_TRUE(copy->activeInHierarchy());
  // Three quarters across: half the screen's width right of the middle, at depth 7.
  EXPECT_NEAR(copy->position().z, 7, 1e-4);
  // At depth 7 the expected view reaches 7 * 1920 / 1080, about 12.44, to the right of the middle.
  // Three quarters across the screen is half of that, about 6.22.
  EXPECT_NEAR(copy->position().x, 0.5f * 7 * 1920.0f / 1080.0f, 1e-3);
  EXPECT_NEAR(copy->localScale().x, 0, 1e-4) << "it springs into view";
  wait(1);
  EXPECT_NEAR(copy->localScale().x, 1, 1e-4);
  spawner->Spawn(std::string("PistonSpawner"));  // as a button names it
  // The two copies are counted; the inactive template is not.
  EXPECT_EQ(Selectable::all().size(), 2u);
  // An unknown name is reported in the log, and the call returns normally.
  spawner->Spawn(std::string("Nowhere"));
  EXPECT_TRUE(logged("No spawner at \"Nowhere\""));
}

}  // namespace
}  // namespace el::game
