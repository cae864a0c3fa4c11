/*
 * Builds a path prefix in onStart and, on each hotkey release, has captureFile append the next
 * number to name the saved image. captureFile relies on onStart having run, since filePath gets
 * its folder there.
 */
#include "shell/ScreenShot.h"

#include <cstdio>

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/ScreenCapture.h"
#include "platform/store/DataFolder.h"

namespace el {

Ref<ScreenShot> ScreenShot::Instance;

void ScreenShot::onCreate() {
  if (!Application::isEditor() && Application::isMobilePlatform()) {
    node()->destroy();
    return;
  }
  if (!Instance)
    Instance = this;
  else if (Instance.get() != this)
    node()->destroy();
  SceneManager::dontDestroyOnLoad(node());
}

void ScreenShot::onDestroy() {
  if (Instance.get() == this) Instance.reset();
}

void ScreenShot::onStart() {
  const auto folder = dataFolder() / "screenshots";
  if (!datafolder::exists("screenshots")) datafolder::createDirectory("screenshots");
  filePath = (folder / fileName).string();
  Log::info("Screenshots are saved in " + folder.string() + "/");
}

std::string ScreenShot::captureFile(int n) const {
  // The width of four is a minimum: 7 becomes 0007 and 12345 keeps its five digits, well within
  // the 16 bytes.
  char digits[16];
  std::snprintf(digits, sizeof digits, "%04d", n);
  return filePath + digits + ".jpg";
}

void ScreenShot::onFrame() {
  if (!Application::isEditor() && !Application::isDevelopmentBuild()) return;
  if (!Input::GetKeyUp(hotkey)) return;
  const std::string file = captureFile(frameCounter);
  // Counted before the capture is requested, so the next release gets a new name whatever becomes
  // of this one.
  ++frameCounter;
  ScreenCapture::CaptureScreenshot(file);
  Log::info("Screenshot captured: " + file);
}

}  // namespace el
