#pragma once
// A development tool: each release of `hotkey` saves a capture of the screen as
// screenshots/frame0000.jpg, frame0001.jpg, ... in the app's data folder (at least four digits;
// the 10001st is frame10000.jpg). Every run counts from 0 again and overwrites. It captures in
// development runs only (--editor or --development); on a phone outside the editor it removes
// itself. The first instance wins; duplicates remove themselves.

#include <string>

#include "platform/core/Component.h"

namespace el {

class ScreenShot final : public Component {
  EL_TYPE(ScreenShot)

 public:
  static Ref<ScreenShot> Instance;

  std::string hotkey = "c";
  int frameCounter = 0;
  std::string fileName = "frame";
  std::string filePath;  // the data folder's screenshots/ and fileName, set before the first frame

  void describe(Fields& f) override {
    f("hotkey", hotkey);
    f("frameCounter", frameCounter);
    f("fileName", fileName);
    f("filePath", filePath);
  }
  void onCreate() override;
  void onStart() override;
  void onFrame() override;
  void onDestroy() override;

  // The file of capture number `n`: filePath, n in at least four digits, ".jpg".
  std::string captureFile(int n) const;
};

}  // namespace el
