#include "scan/DualScannerHandler.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/ar/Trackable.h"
#include "platform/assets/JsonFields.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace el {

namespace {

// The content settings copied from the other scanner; the rest is run-time state, and
// localization and useAutoNarration are read again from the settings store at start-up.
constexpr std::array<std::string_view, 21> kCopied{
    "audioSource",       "beep",          "engineParts",      "localization",
    "useAutoNarration",  "titleLabel",    "descriptionLabel", "reticle",
    "playIcon",          "playLabel",     "pauseIcon",        "videoIcon",
    "videoLabel",        "disabledColor", "enabledColor",     "explodedIndicator",
    "homeButton",        "menuContainer", "subPanel",         "subMenuTemplate",
    "unselectedMaterial"};

// Passes on only the named top-level fields of a description (with everything inside them).
class OnlyFields final : public Fields {
 public:
  explicit OnlyFields(Fields& inner) : inner_(inner) {}

  void prim(const char* name, Prim value) override {
    if (pass(name)) inner_.prim(name, value);
  }
  void enumeration(const char* name, int& value, std::span<const std::string_view> names) override {
    if (pass(name)) inner_.enumeration(name, value, names);
  }
  void ref(const char* name, RefBase& value, const RefType& type) override {
    if (pass(name)) inner_.ref(name, value, type);
  }
  bool beginRecord(const char* name) override {
    if (!pass(name)) return false;  // a skipped record's fields are not visited
    if (!inner_.beginRecord(name)) return false;
    ++depth_;
    return true;
  }
  void endRecord() override {
    --depth_;
    inner_.endRecord();
  }
  size_t beginList(const char* name, size_t size) override {
    if (!pass(name)) {
      ++skipped_;  // its elements are visited and dropped
      return size;
    }
    ++depth_;
    return inner_.beginList(name, size);
  }
  void beginElement(size_t index) override {
    if (!skipped_) inner_.beginElement(index);
  }
  void endElement() override {
    if (!skipped_) inner_.endElement();
  }
  void endList() override {
    if (skipped_) {
      --skipped_;
      return;
    }
    --depth_;
    inner_.endList();
  }

 private:
  bool pass(const char* name) const {
    if (skipped_) return false;
    if (depth_ > 0) return true;
    return name && std::find(kCopied.begin(), kCopied.end(), name) != kCopied.end();
  }

  Fields& inner_;
  int depth_ = 0;    // inside a passed field
  int skipped_ = 0;  // inside a dropped list
};

}  // namespace

void DualScannerHandler::describe(Fields& f) {
  f("copyHandler", copyHandler);
  f("overrideHandler", overrideHandler);
  f("old", old);
  ScannerHandler::describe(f);
  f("trackable", trackable);
}

ScannerHandler* DualScannerHandler::sceneScanner() const {
  // The coded-marker scanner proper, not a dual one (this one included); inactive ones count.
  for (ScannerHandler* s : findObjectsOfType<ScannerHandler>(true))
    if (s != this && !dynamic_cast<DualScannerHandler*>(s)) return s;
  return nullptr;
}

void DualScannerHandler::onCreate() {
  if (!old) old = sceneScanner();
  if (!old) {
    if (copyHandler || overrideHandler)
      Log::error("DualScannerHandler: the scene has no ScannerHandler to take over", node());
    return;
  }
  if (copyHandler) {
    ScannerHandler* from = old.get();
    copyFields(
        [from](Fields& f) {
          OnlyFields only(f);
          from->describe(only);
        },
        [this](Fields& f) { ScannerHandler::describe(f); });
  }
  if (!overrideHandler) {
    node()->setActive(false);  // the ScannerHandler stays in charge
  } else if (old->node() == node()) {
    Log::error(
        "DualScannerHandler: the ScannerHandler shares this node and cannot be switched "
        "off alone",
        node());
  } else {
    old->node()->setActive(false);  // it never starts, so it never listens to the markers
  }
}

void DualScannerHandler::SetPart(const content::Component& part) { showRecord(part); }

void DualScannerHandler::StartScan() {
  if (!trackable) {
    ScannerHandler::StartScan();
    return;
  }
  isScanEnabled = true;
  restartTracking();
  resetToSearching();
  trackable.reset();
}

}  // namespace el
