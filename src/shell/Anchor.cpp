#include "shell/Anchor.h"

#include <algorithm>

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/input/BackKey.h"
#include "platform/store/Settings.h"
#include "platform/tween/EaseField.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTweens.h"
#include "shell/LocalizedText.h"
#include "shell/PersistentObject.h"

namespace el {

namespace {
constexpr float kSidebarWidth = 300;      // the background's width on the home screen
constexpr float kLogoMargin = 15;         // from the logo to the background's top edge there
constexpr double kMenuFade = 0.3;         // seconds the menu buttons take to fade out or in
constexpr double kMenuFadeInDelay = 0.9;  // after the home screen starts: buttons nearly in place
}  // namespace

Ref<Anchor> Anchor::Instance;

void Anchor::describe(Fields& f) {
  f("logo", logo);
  f("bg", bg);
  f("buttons", buttons);
  f("buttonsContainer", buttonsContainer);
  f("logoSpace", logoSpace);
  f("loadingAnimationDuration", loadingAnimationDuration);
  f("rightPad", rightPad);
  f("bgWidth", bgWidth);
  f("resizeCounter", resizeCounter);
  f("resizeDelay", resizeDelay);
  f("firstBoot", firstBoot);
  f("originalLogoSize", originalLogoSize);
  f("logoCanvasGroup", logoCanvasGroup);
  f("projectColor", projectColor);
  f("colorToReplace", colorToReplace);
  f("projectColorDark", projectColorDark);
  f("colorToReplaceDark", colorToReplaceDark);
  f("notice", notice);
  f("quitConfirm", quitConfirm);
  f("menuGroup", menuGroup);
}

void Anchor::describeMethods(Methods& m) {
  m("GoHome", this, &Anchor::GoHome);
  m("AnimateSplashHome", this, &Anchor::AnimateSplashHome);
  m("AnimateSplashOut", this, &Anchor::AnimateSplashOut);
  m("AnimateSplashNoButton", this, &Anchor::AnimateSplashNoButton);
  m("CenterAnchor", this, &Anchor::CenterAnchor);
  m("MiddleTopAnchor", this, &Anchor::MiddleTopAnchor);
  m("FixButtonOnResize", this, &Anchor::FixButtonOnResize);
  m("ExitApp", this, &Anchor::ExitApp);
  m("ShowNotice", this, &Anchor::ShowNotice);
  m("AskToQuit", this, &Anchor::AskToQuit);
  m("CloseQuitConfirm", this, &Anchor::CloseQuitConfirm);
}

// ---------------------------------------------------------------- lifecycle

void Anchor::onCreate() {
  if (!Instance) {
    Instance = this;
  } else if (Instance.get() != this) {
    if (Node* p = node()->parent()) p->destroy();
  }
  if (Node* p = node()->parent()) SceneManager::dontDestroyOnLoad(p);
}

void Anchor::onStart() {
  // The last word on the back key: a screen with no step of its own goes home, and Home asks
  // whether to quit. The open question itself is a panel, closed first.
  BackKey::add(this, BackLevel::App, [this] { return Back(); });
  BackKey::add(this, BackLevel::Panel, [this] {
    if (!quitConfirm || !quitConfirm->node()->activeSelf()) return false;
    CloseQuitConfirm();
    return true;
  });
  startTask(StartUp());
}

void Anchor::onDestroy() {
  BackKey::remove(this);
  if (Instance.get() == this) Instance.reset();
}

Task Anchor::StartUp() {
  co_await nextFrame();
  Node* root = PersistentObject::Instance.get();
  Node* bgNode = root ? root->child(0) : nullptr;
  Node* logoNode = bgNode ? bgNode->child(1) : nullptr;
  if (!rectOf(bgNode) || !rectOf(logoNode)) {
    Log::error(
        "The shell needs a persistent root whose child 0 is the background rect and whose "
        "child 1 of that is the logo rect",
        node());
    co_return;
  }
  bg = rectOf(bgNode);
  logo = rectOf(logoNode);
  logoCanvasGroup = logoNode->getComponent<CanvasGroup>();
  originalLogoSize = logo->sizeDelta();
  // For the app's life: the subscription ends with this shell.
  subscribe(SceneManager::sceneLoaded(), [this](Scene& s, LoadMode m) { AnimateLoadscreen(s, m); });
  bgWidth = bg->size().x;
  rightPad = kSidebarWidth - bgWidth;
  laidOutFor_ = bg->parentSize();
  for (auto& b : buttons)
    if (b) b->setAnchoredPosition({bgWidth, b->anchoredPosition().y});
  co_await seconds(1.0);
  // Only the home screen turns the splash into the sidebar: a scene opened before it (a script,
  // a test) keeps the shell's look, as any scene load other than "Home" does.
  if (SceneManager::activeSceneName() == "Home") AnimateSplashHome();
}

// ---------------------------------------------------------------- scene changes

void Anchor::GoHome() {
  homeShown_ = false;
  CloseQuitConfirm();
  tweens().killAll();
  if (notice) notice->node()->setActive(false);  // its fade was among the tweens
  if (bg) tweenAnchorPosX(bg.get(), 0, loadingAnimationDuration).setEase(Ease::OutExpo);
  startTask(DelayedLoadScene("Home", loadingAnimationDuration));
}

void Anchor::GoHomeFrom(const Node* context, const std::string& who) {
  if (Instance) {
    Instance->GoHome();
    return;
  }
  Log::warning(who + ": no shell; loading \"Home\" directly", context);
  SceneManager::loadSceneAsync("Home");
}

Task Anchor::DelayedLoadScene(std::string sceneName, float delay) {
  co_await seconds(delay);
  SceneManager::loadSceneAsync(sceneName);
}

void Anchor::AnimateLoadscreen(Scene& scene, LoadMode) {
  if (scene.name() == "Home") AnimateSplashHome();
}

float Anchor::homeLogoHeight() const {
  float h = originalLogoSize.y;
  if (logoSpace) h = std::min(h, logoSpace->size().y);
  return h;
}

float Anchor::homeLogoY(float height) const { return bg->rect().yMax() - height / 2 - kLogoMargin; }

void Anchor::AnimateSplashHome() {
  if (!logo || !bg) return;
  homeShown_ = true;
  float h = homeLogoHeight();
  float w = logo->sizeDelta().x;
  if (logoCanvasGroup) tweenFade(logoCanvasGroup.get(), 1, 0.5);
  tweenAnchorPosY(logo.get(), homeLogoY(h), 1).setEase(Ease::InOutCubic);
  tweenSize(logo.get(), {w, h}, 1).setEase(Ease::InOutCubic);
  tweenRightOffset(0, rightPad, 1);
  if (menuGroup) {
    // Shown once the logo has left the buttons' way and they are nearly in place.
    menuGroup->alpha = 0;
    menuGroup->interactable = true;
    tweenFade(menuGroup.get(), 1, kMenuFade).setDelay(kMenuFadeInDelay);
  }
  for (size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i])
      tweenAnchorPosX(buttons[i].get(), 0, 1.25)
          .setEase(Ease::InOutCubic)
          .setDelay(0.05 * static_cast<double>(i));
}

void Anchor::AnimateSplashOut(std::string sceneName) {
  if (Prefs::GetInt("language", 0) > 0 && sceneName != "Scan v3" && sceneName != "Motion")
    sceneName += "_my";
  if (sceneName == "Scan v3") Prefs::DeleteKey("chosenPart");
  if (!SceneManager::exists(sceneName)) {
    // The home screen stays as it is instead of turning into a splash that never leads
    // anywhere, and says so.
    LoadSceneOrNotice(sceneName, node());
    return;
  }
  ReturnToSplash([sceneName] { SceneManager::loadSceneAsync(sceneName); });
}

void Anchor::AnimateSplashNoButton(std::string) {
  homeShown_ = false;
  tweenRightOffset(rightPad, 0, 1);
}

void Anchor::ReturnToSplash(std::function<void()> callback) {
  homeShown_ = false;
  if (logo) {
    tweenAnchorPosY(logo.get(), 0, 1).setEase(Ease::InOutCubic);
    tweenSize(logo.get(), originalLogoSize, 1).setEase(Ease::InOutCubic);
  }
  if (bg) tweenRightOffset(bg->offsetMax().x, 0, 1);
  if (menuGroup) {
    // Gone before the logo grows into their way; a second tap cannot start another scene.
    menuGroup->interactable = false;
    tweenFade(menuGroup.get(), 0, kMenuFade);
  }
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (!buttons[i]) continue;
    auto t = tweenAnchorPosX(buttons[i].get(), bgWidth, 1.25)
                 .setEase(Ease::InOutCubic)
                 .setDelay(0.05 * static_cast<double>(i));
    if (i + 1 == buttons.size() && callback) t.onComplete(callback);
  }
}

void Anchor::tweenRightOffset(float from, float to, double duration) {
  RectTransform* r = bg.get();
  if (!r) return;
  tweens()
      .value(from, to, duration,
             [r](float v) {
               r->setOffsetMax({v, r->offsetMax().y});
             })
      .setEase(Ease::InOutCubic)
      .setTarget(r);
}

void Anchor::CenterAnchor() {
  if (logo) logo->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
}

void Anchor::MiddleTopAnchor() {
  if (logo) logo->setAnchors({0.5f, 1}, {0.5f, 1});
}

void Anchor::FixButtonOnResize() {
  layOut();
  if (firstBoot) {
    firstBoot = false;
  } else {
    bool due = resizeDelay != 0 ? resizeCounter % resizeDelay == 0 : resizeCounter == 0;
    // Only buttons the home screen shows: the last one leaving carries the scene change, and
    // buttons waiting off-screen stay there.
    if (due && homeShown_ && SceneManager::activeSceneName() == "Home") {
      for (auto& b : buttons) {
        if (!b) continue;
        tweens().kill(b.get());
        Vec3 p = b->node()->localPosition();
        b->node()->setLocalPosition({-360, p.y, p.z});
      }
    }
  }
  ++resizeCounter;
}

void Anchor::layOut() {
  if (!bg || !logo) return;  // the start-up takes the sizes itself
  Vec2 size = bg->parentSize();
  if (size == laidOutFor_) return;
  const float oldWidth = laidOutFor_.x;
  laidOutFor_ = size;
  bgWidth = size.x;
  rightPad = kSidebarWidth - bgWidth;
  if (homeShown_) {
    // The sidebar keeps its width and the logo its place below the top edge; their running
    // tweens were made for the old size.
    tweens().kill(bg.get());
    bg->setOffsetMax({rightPad, bg->offsetMax().y});
    tweens().kill(logo.get());
    float h = homeLogoHeight();
    logo->setSizeDelta({logo->sizeDelta().x, h});
    logo->setAnchoredPosition({logo->anchoredPosition().x, homeLogoY(h)});
    return;
  }
  // Buttons waiting off-screen wait beyond the new right edge.
  for (auto& b : buttons)
    if (b && !tweens().isTweening(b.get()))
      b->setAnchoredPosition({bgWidth, b->anchoredPosition().y});
  // A curtain slid off to the left (a scan scene's) stays off the screen as it grows.
  Vec2 at = bg->anchoredPosition();
  if (!tweens().isTweening(bg.get()) && at.x + oldWidth <= 0)
    bg->setAnchoredPosition({at.x - (bgWidth - oldWidth), at.y});
}

void Anchor::setNoticeText(const std::string& english, const std::string& malay, bool message) {
  if (!notice) return;
  Node* labelNode = notice->node()->find("Label");
  auto* text = labelNode ? labelNode->getComponent<LocalizedText>() : nullptr;
  auto* label = labelNode ? labelNode->getComponent<Label>() : nullptr;
  if (!text || !label) return;
  if (!noticeSaved_) {
    noticeSaved_ = true;
    noticeEnglish_ = text->english;
    noticeMalay_ = text->malay;
    noticeFontSize_ = label->fontSize;
    noticeSize_ = notice->sizeDelta();
  }
  label->fontSize = message ? kNoticeMessageFontSize : noticeFontSize_;
  notice->setSizeDelta(message ? kNoticeMessageSize : noticeSize_);
  text->set(message ? english : noticeEnglish_, message ? malay : noticeMalay_);
  noticeShowsMessage_ = message;
}

void Anchor::ShowNoticeText(const std::string& english, const std::string& malay) {
  setNoticeText(english, malay, true);
  showNoticePanel();
}

void Anchor::ShowNotice() {
  if (noticeSaved_) setNoticeText({}, {}, false);
  showNoticePanel();
}

void Anchor::showNoticePanel() {
  if (!notice) return;
  Node* n = notice->node();
  auto* group = n->getComponent<CanvasGroup>();
  n->setActive(true);
  if (!group) return;
  tweens().kill(group);
  group->alpha = 1;
  tweenFade(group, 0, kNoticeFade)
      .setDelay(noticeShowsMessage_ ? kNoticeMessageShown : kNoticeShown)
      .onComplete([n] { n->setActive(false); });
}

bool Anchor::LoadSceneOrNotice(const std::string& sceneName, const Node* context) {
  if (SceneManager::exists(sceneName)) {
    SceneManager::loadSceneAsync(sceneName);
    return true;
  }
  // Asked anyway so the log says which scene is missing.
  SceneManager::loadSceneAsync(sceneName);
  if (Instance)
    Instance->ShowNotice();
  else
    Log::warning("No shell to show that \"" + sceneName + "\" cannot be opened", context);
  return false;
}

bool Anchor::Back() {
  if (SceneManager::activeSceneName() != "Home") {
    GoHome();
    return true;
  }
  // On the way in or out of the home screen the press is spent on nothing.
  if (homeShown_) AskToQuit();
  return true;
}

void Anchor::AskToQuit() {
  if (quitConfirm) quitConfirm->node()->setActive(true);
}

void Anchor::CloseQuitConfirm() {
  if (quitConfirm) quitConfirm->node()->setActive(false);
}

void Anchor::ExitApp() {
  Prefs::DeleteKey("chosenPart");
  Application::Quit();
}

// ---------------------------------------------------------------- app events

void Anchor::onPause(bool paused) {
  if (paused && SceneManager::activeSceneName() != "ExplodedViewer2")
    Prefs::DeleteKey("chosenPart");
}

void Anchor::onQuit() { Prefs::DeleteKey("chosenPart"); }

}  // namespace el
