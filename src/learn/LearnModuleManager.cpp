/*
 * Drives the learn scene between a grid of topics and the page of one topic. onCreate records
 * where things belong and moves them off screen, onStart brings the grid in through TopicDisplay,
 * SelectedTopic prepares a page and lets AnimatedTopicSelect exchange grid and page, and
 * BackButton reverses this or, from the grid, goes home. display_ holds the running grid task so
 * that killPageTweens can stop it, and isAnimating blocks topic and back presses until the page
 * has begun to slide in.
 */
#include "learn/LearnModuleManager.h"

#include <cmath>

#include "content/Captions.h"
#include "learn/TopicViews.h"
#include "platform/app/Url.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/tween/Easing.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiTweens.h"

namespace el {

namespace {

// A rect's anchored position with its node's z.
Vec3 anchored3D(RectTransform* r) {
  Vec2 p = r->anchoredPosition();
  return {p.x, p.y, r->node()->localPosition().z};
}

void setAnchored3D(RectTransform* r, Vec3 p) {
  r->setAnchoredPosition({p.x, p.y});
  // Read after the anchored position is set, so x and y already hold the new place when z has to
  // change.
  Vec3 lp = r->node()->localPosition();
  if (lp.z != p.z) r->node()->setLocalPositionRaw({lp.x, lp.y, p.z});
}

TweenRef tweenAnchored3D(RectTransform* r, Vec3 to, double duration) {
  return tweens()
      .to(std::function<Vec3()>([r] { return anchored3D(r); }),
          std::function<void(Vec3)>([r](Vec3 v) { setAnchored3D(r, v); }), to, duration)
      .setTarget(r);
}

float widthOf(RectTransform* r) { return r ? r->size().x : 0; }

// The screen's size in the units of the canvas above `n` (pixels without one): off-screen
// places must be off the screen whatever the canvas scale.
Vec2 screenInCanvasUnits(const Node* n) {
  for (; n; n = n->parent())
    if (auto* c = n->getComponent<Canvas>(); c && c->enabled()) return c->size();
  return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

void setActive(Node* n, bool on) {
  if (n) n->setActive(on);
}

}  // namespace

void LearnModuleManager::describe(Fields& f) {
  f("SubTopicTitle", SubTopicTitle);
  f("Notes", Notes);
  f("Videos", Videos);
  f("MediaSwitchButton", MediaSwitchButton);
  f("NotesSubTopics", NotesSubTopics);
  f("VideoSubTopics", VideoSubTopics);
  f("ContentRect", ContentRect);
  f("TopicTitle", TopicTitle);
  f("Topics", Topics);
  f("homeButton", homeButton);
  f("DisplayPosTopics", DisplayPosTopics);
  f("HidePosTopics", HidePosTopics);
  f("NotesDisplayPos", NotesDisplayPos);
  f("isAnimating", isAnimating);
  f("isBackTopicSelect", isBackTopicSelect);
  f("isShowingNotes", isShowingNotes);
  f("NotesIcon", NotesIcon);
  f("VideosIcon", VideosIcon);
  f("NotesCanvasGroup", NotesCanvasGroup);
  f("VideosCanvasGroup", VideosCanvasGroup);
  f("VideoContent", VideoContent);
}

void LearnModuleManager::describeMethods(Methods& m) {
  m("SelectedTopic", this, &LearnModuleManager::SelectedTopic);
  m("ToggleVideoNotes", this, &LearnModuleManager::ToggleVideoNotes);
  m("BackButton", this, &LearnModuleManager::BackButton);
  m("OpenVideoLink", this, &LearnModuleManager::OpenVideoLink);
  m("HideHomeButton", this, &LearnModuleManager::HideHomeButton);
}

void LearnModuleManager::onCreate() {
  if (RectTransform* s = MediaSwitchButton.get()) {
    NotesIcon = s->node()->child(0);
    VideosIcon = s->node()->child(1);
  }
  NotesCanvasGroup = Notes ? Notes->node()->getComponent<CanvasGroup>() : nullptr;
  VideosCanvasGroup = Videos ? Videos->node()->getComponent<CanvasGroup>() : nullptr;
  VideoContent = Videos ? Videos->node()->getComponentInChildren<ScrollView>(true) : nullptr;

  const Vec2 screen = screenInCanvasUnits(node());
  const float w = screen.x;
  const size_t n = Topics.size();
  // The first half of the topics hides to the left, the rest to the right; an odd one goes left,
  // so 5 topics give 3 and 2.
  const size_t left = static_cast<size_t>(std::ceil(static_cast<double>(n) * 0.5));
  DisplayPosTopics.assign(n, {});
  HidePosTopics.assign(n, {});
  for (size_t j = 0; j < n; ++j) {
    RectTransform* t = Topics[j].get();
    if (!t) continue;
    // The scene's position must be saved before the topic is moved. With w at 1920, a left topic
    // at x -300 hides at -2220 and a right one at 300 hides at 2220.
    DisplayPosTopics[j] = t->anchoredPosition();
    HidePosTopics[j] = DisplayPosTopics[j] + Vec2{j < left ? -w : w, 0};
    t->setAnchoredPosition(HidePosTopics[j]);
  }
  if (RectTransform* t = TopicTitle.get()) t->setAnchoredPosition({-widthOf(t), 0});
  if (RectTransform* t = SubTopicTitle.get()) t->setAnchoredPosition({-widthOf(t), 0});
  if (RectTransform* t = MediaSwitchButton.get()) t->setAnchoredPosition({widthOf(t), 0});
  if (RectTransform* notes = Notes.get()) {
    // The place to come back to is saved before the page is moved two screen heights down, 2160
    // units on a canvas 1080 high.
    NotesDisplayPos = anchored3D(notes);
    notes->node()->setLocalPosition(NotesDisplayPos + Vec3{0, -2.0f * screen.y, 0});
  }
  if (RectTransform* c = ContentRect.get())
    if (auto* g = c->node()->getComponent<CanvasGroup>()) g->alpha = 0;
}

void LearnModuleManager::onStart() {
  display_ = startTask(TopicDisplay(1));
  if (RectTransform* h = homeButton.get())
    tweenAnchorPosX(h, 0, 0.5).setEase(Ease::OutQuad).setDelay(1);
}

Task LearnModuleManager::TopicDisplay(float delay) {
  co_await seconds(delay);
  if (RectTransform* t = TopicTitle.get()) tweenAnchorPosX(t, 0, 0.7).setEase(Ease::OutQuad);
  for (size_t j = 0; j < Topics.size(); ++j) {
    if (RectTransform* t = Topics[j].get()) {
      Vec2 p = j < DisplayPosTopics.size() ? DisplayPosTopics[j] : Vec2{};
      // Topics start 0.1 seconds apart and overlap, since each move takes 0.6. This tween belongs
      // to the node and not the RectTransform, which is why killPageTweens handles the topics in a
      // loop of their own.
      tweenLocalMove(t->node(), {p.x, p.y, 0}, 0.6).setEase(Ease::OutQuad);
    }
    co_await seconds(0.1);
  }
  // After a return from a page, both pages have had at least the 0.5 seconds of the delay to slide
  // away before they are switched off.
  setActive(Notes ? Notes->node() : nullptr, false);
  setActive(Videos ? Videos->node() : nullptr, false);
  // Marks the task as finished, so killPageTweens does not stop an id that has ended.
  display_ = 0;
}

void LearnModuleManager::killPageTweens() {
  // The grid coming in and a page going out must not finish over the page about to open.
  if (display_) stopTask(display_);
  display_ = 0;
  for (const Ref<RectTransform>& r : {TopicTitle, SubTopicTitle, MediaSwitchButton, Notes, Videos})
    if (r) tweens().kill(r.get());
  for (const Ref<RectTransform>& t : Topics)
    if (t) tweens().kill(t->node());
  if (ContentRect)
    if (auto* g = ContentRect->node()->getComponent<CanvasGroup>()) tweens().kill(g);
}

void LearnModuleManager::SelectedTopic(int choice) {
  if (isAnimating) return;
  if (choice < 0 || static_cast<size_t>(choice) >= NotesSubTopics.size() ||
      !NotesSubTopics[static_cast<size_t>(choice)]) {
    Log::warning("Learn: there is no topic " + std::to_string(choice) + " (the scene has " +
                     std::to_string(NotesSubTopics.size()) + " notes pages)",
                 node());
    return;
  }
  killPageTweens();
  isAnimating = true;
  isBackTopicSelect = true;
  for (const Ref<RectTransform>& page : NotesSubTopics)
    if (page) page->node()->setActive(false);
  for (const Ref<RectTransform>& list : VideoSubTopics)
    if (list) list->node()->setActive(false);
  RectTransform* page = NotesSubTopics[static_cast<size_t>(choice)].get();
  page->node()->setActive(true);
  // Sets the page's parent back to y 0, so that a topic does not open at a scroll position left
  // from before.
  if (Node* content = page->node()->parent()) {
    Vec3 p = content->localPosition();
    content->setLocalPosition({p.x, 0, p.z});
  }
  if (static_cast<size_t>(choice) < VideoSubTopics.size()) {
    if (RectTransform* list = VideoSubTopics[static_cast<size_t>(choice)].get()) {
      list->node()->setActive(true);
      if (ScrollView* v = VideoContent.get()) v->setContent(list);
    }
  }
  // The video page is put in place at once and only the notes page slides in, so switching later
  // needs a cross-fade and no movement.
  if (RectTransform* v = Videos.get()) setAnchored3D(v, NotesDisplayPos);
  // Cleared so that the toggle turns it to true: a topic opens on its notes, whichever page was
  // shown last.
  isShowingNotes = false;
  ToggleVideoNotes();
  startTask(AnimatedTopicSelect(choice));
}

// Gives the topic's title in the caption language, the page node's name when it has no TopicNotes
// with a topic, or an empty string for a bad index or a missing page.
std::string LearnModuleManager::topicName(int choice) const {
  if (choice < 0 || static_cast<size_t>(choice) >= NotesSubTopics.size()) return {};
  RectTransform* page = NotesSubTopics[static_cast<size_t>(choice)].get();
  if (!page) return {};
  if (auto* notes = page->node()->getComponent<TopicNotes>(); notes && notes->topic)
    return notes->topic->text(content::captionLanguage(node())).title;
  return page->node()->name();
}

Task LearnModuleManager::AnimatedTopicSelect(int option) {
  if (RectTransform* t = TopicTitle.get())
    tweenAnchorPosX(t, -widthOf(t), 0.45).setEase(Ease::InQuad);
  co_await seconds(0.1);
  for (size_t j = 0; j < Topics.size(); ++j) {
    if (RectTransform* t = Topics[j].get()) {
      Vec2 p = j < HidePosTopics.size() ? HidePosTopics[j] : Vec2{};
      tweenLocalMove(t->node(), {p.x, p.y, 0}, 0.45).setEase(Ease::InQuad);
    }
    // With 6 topics the page starts to come in 0.7 seconds after the choice (0.1 plus 6 times
    // 0.1), while the last topic is still moving out.
    co_await seconds(0.1);
  }
  if (RectTransform* c = ContentRect.get()) c->node()->setActive(true);
  if (RectTransform* s = SubTopicTitle.get(); s && s->node()->child(0))
    if (auto* l = s->node()->child(0)->getComponent<Label>()) l->setText(topicName(option));
  if (RectTransform* s = SubTopicTitle.get()) tweenAnchorPosX(s, 0, 0.75).setEase(Ease::OutQuad);
  if (RectTransform* c = ContentRect.get())
    if (auto* g = c->node()->getComponent<CanvasGroup>())
      tweenFade(g, 0.85f, 0.75).setEase(Ease::OutQuad);
  if (RectTransform* m = MediaSwitchButton.get())
    tweenAnchorPosX(m, 0, 0.75).setEase(Ease::OutQuad);
  if (RectTransform* n = Notes.get())
    tweenAnchored3D(n, NotesDisplayPos, 0.75).setEase(Ease::OutQuad);
  isAnimating = false;
}

void LearnModuleManager::ToggleVideoNotes() {
  isShowingNotes = !isShowingNotes;
  // The button shows the icon of the page it leads to: the videos icon while the notes are shown.
  setActive(NotesIcon.get(), !isShowingNotes);
  setActive(VideosIcon.get(), isShowingNotes);
  CanvasGroup* shown = isShowingNotes ? NotesCanvasGroup.get() : VideosCanvasGroup.get();
  CanvasGroup* hidden = isShowingNotes ? VideosCanvasGroup.get() : NotesCanvasGroup.get();
  if (shown) {
    // A fade out still running from a quick earlier press would end by deactivating this node.
    tweens().kill(shown);
    shown->node()->setActive(true);
    tweenFade(shown, 1, 0.5).setEase(Ease::OutQuad);
  }
  if (hidden) {
    tweens().kill(hidden);
    Ref<Node> n(hidden->node());
    tweenFade(hidden, 0, 0.5).setEase(Ease::InOutQuad).onComplete([n] {
      if (n) n->setActive(false);
    });
  }
}

void LearnModuleManager::BackButton() {
  if (isAnimating) return;  // a topic is opening: its page would land on the grid
  // The first press leaves the topic page; with the grid showing, the next one goes home.
  if (isBackTopicSelect) {
    isBackTopicSelect = false;
    const Vec3 away = NotesDisplayPos + Vec3{0, -2.0f * screenInCanvasUnits(node()).y, 0};
    if (RectTransform* s = SubTopicTitle.get())
      tweenAnchorPosX(s, -widthOf(s), 0.5).setEase(Ease::OutQuad);
    RectTransform* backdrop = ContentRect.get();
    if (backdrop)
      if (auto* g = backdrop->node()->getComponent<CanvasGroup>())
        tweenFade(g, 0, 0.5).setEase(Ease::OutQuad);
    if (RectTransform* m = MediaSwitchButton.get())
      tweenAnchorPosX(m, widthOf(m), 0.5).setEase(Ease::OutQuad);
    if (RectTransform* v = Videos.get()) tweenAnchored3D(v, away, 0.48).setEase(Ease::OutQuad);
    if (RectTransform* n = Notes.get()) {
      // The backdrop is switched off only when the notes have left; it is held by Ref since it may
      // be gone by then.
      Ref<Node> b(backdrop ? backdrop->node() : nullptr);
      tweenAnchored3D(n, away, 0.5).setEase(Ease::OutQuad).onComplete([b] {
        if (b) b->setActive(false);
      });
    }
    // The 0.5 seconds let the page slide away before the grid comes in.
    display_ = startTask(TopicDisplay(0.5));
    return;
  }
  Log::info("Learn to Home. Activate Learn-Home Transition", node());
  // The animator is found by its type name and called by method name, so its class need not be
  // included here.
  for (auto& c : node()->components())
    if (std::string(c->typeName()) == "ScanAnimator" && !c->destroyPending()) {
      callMethod(*c, "GoHome", {});
      return;
    }
  Log::warning("Learn: no ScanAnimator on this node to go home with", node());
}

void LearnModuleManager::OpenVideoLink(std::string url) { Url::open(url); }

void LearnModuleManager::HideHomeButton() {
  RectTransform* h = homeButton.get();
  if (!h) return;
  // Both tweens act on the same x without overlapping: the first ends at 0.5 seconds and the
  // second begins at 1.5, so the button stays away for 1 second.
  tweenAnchorPosX(h, -widthOf(h), 0.5).setEase(Ease::OutQuad);
  tweenAnchorPosX(h, 0, 0.5).setEase(Ease::OutQuad).setDelay(1.5);
}

}  // namespace el
