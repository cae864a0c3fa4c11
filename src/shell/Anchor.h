#pragma once
// The shell: animates the persistent canvas as splash screen, home-screen sidebar and loading
// curtain, slides the home menu's buttons in and out, and makes every scene change that starts
// from the home menu or returns to it. Told of every change of the window's size (through a
// ResizeTracker), it lays the home screen out again for the new size.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Scene.h"

namespace el {

class RectTransform;
class CanvasGroup;

class Anchor final : public Component {
  EL_TYPE(Anchor)

 public:
  static Ref<Anchor> Instance;

  Ref<RectTransform> logo;
  Ref<RectTransform> bg;
  std::vector<Ref<RectTransform>> buttons;
  Ref<RectTransform> buttonsContainer;
  Ref<RectTransform> logoSpace;
  float loadingAnimationDuration = 1;
  float rightPad = 0;
  float bgWidth = 0;
  int resizeCounter = 0;
  int resizeDelay = 4;
  bool firstBoot = true;
  Vec2 originalLogoSize{};
  Ref<CanvasGroup> logoCanvasGroup;
  Color projectColor, colorToReplace, projectColorDark, colorToReplaceDark;
  // The short message shown over any screen when a scene cannot be opened (a rect with a canvas
  // group, inactive until shown; its label follows the language).
  Ref<RectTransform> notice;
  // The small panel that asks whether to quit (inactive until the back key is pressed on Home).
  Ref<RectTransform> quitConfirm;
  // Fades the menu buttons: they fade out as they leave for a scene and back in as they arrive
  // on the home screen, so they never cross the logo while it grows or shrinks. None: always
  // shown, as before.
  Ref<CanvasGroup> menuGroup;

  void describe(Fields& f) override;
  void describeMethods(Methods& m) override;

  void onCreate() override;
  void onStart() override;
  void onDestroy() override;
  void onPause(bool paused) override;
  void onQuit() override;

  void GoHome();
  // Home through the live shell; a scene started without one (directly, as in tests) loads
  // "Home" itself, with a warning naming `who`.
  static void GoHomeFrom(const Node* context, const std::string& who);
  Task DelayedLoadScene(std::string sceneName, float delay);
  void AnimateLoadscreen(Scene& scene, LoadMode mode);
  void AnimateSplashHome();
  void AnimateSplashOut(std::string sceneName);
  void AnimateSplashNoButton(std::string sceneName);
  void ReturnToSplash(std::function<void()> callback);
  void CenterAnchor();
  void MiddleTopAnchor();
  void FixButtonOnResize();
  void ExitApp();
  // Shows `notice` at once and fades it out after kNoticeShown seconds.
  void ShowNotice();
  // The notice with a message of its own (a longer one: it is shown wider, in a smaller font),
  // in the language that applies. The next ShowNotice() shows its own text again.
  void ShowNoticeText(const std::string& english, const std::string& malay);
  void AskToQuit();
  void CloseQuitConfirm();
  // Opens `sceneName` at once when it exists; otherwise logs it and shows the notice (through the
  // live shell, when there is one). True when the scene loads.
  static bool LoadSceneOrNotice(const std::string& sceneName, const Node* context);

  static constexpr double kNoticeShown = 2.0;
  static constexpr double kNoticeFade = 0.5;
  // A message stays longer than the short notice: it names a file to find.
  static constexpr double kNoticeMessageShown = 5.0;
  static constexpr float kNoticeMessageFontSize = 30;
  static constexpr Vec2 kNoticeMessageSize{900, 130};

 private:
  Task StartUp();
  bool Back();
  void tweenRightOffset(float from, float to, double duration);
  float homeLogoHeight() const;
  float homeLogoY(float height) const;
  void layOut();

  void showNoticePanel();
  void setNoticeText(const std::string& english, const std::string& malay, bool message);

  bool homeShown_ = false;
  // The notice as the scene made it, put back after a message.
  bool noticeSaved_ = false, noticeShowsMessage_ = false;
  std::string noticeEnglish_, noticeMalay_;
  float noticeFontSize_ = 0;
  Vec2 noticeSize_{};  // the sidebar and the buttons are shown, or on their way in
  Vec2 laidOutFor_{};  // the canvas size bgWidth and rightPad were taken for
};

}  // namespace el
