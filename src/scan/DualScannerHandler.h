#pragma once
// The scanner of a scan scene that serves coded markers and pictures together. For coded
// markers it is the coded-marker scanner (ScannerHandler); pictures, through their
// CustomImageHandlers, hand it a content record whose texts it shows and narrates while it goes
// on searching. It sits beside the scene's ScannerHandler, copies that scanner's content
// settings on creation and switches it off (or, without overrideHandler, switches itself off).
//
// A marker found while searching goes through the same steps SetPart takes (texts, colours,
// menu cleared, narration), so the coded-marker path is inherited as it is.

#include "scan/ScannerHandler.h"

namespace el {

class Trackable;

class DualScannerHandler final : public ScannerHandler {
  EL_TYPE(DualScannerHandler)

 public:
  bool copyHandler = true;      // on creation, copy the content settings of `old`
  bool overrideHandler = true;  // on creation, switch `old` off (else this scanner's own node)
  Ref<ScannerHandler> old;      // the scene's ScannerHandler when content leaves it empty
  // ... then every field of ScannerHandler, in its order ...
  Ref<Trackable> trackable;  // the picture followed; while set, only it reacts as found

  void describe(Fields& f) override;

  void onCreate() override;

  // Shows a record's texts and narrates it without selecting a part of the table: the
  // selection, the holograms, the reticle and the offers stay as they are.
  void SetPart(const content::Component& part);
  // As the coded-marker scanner's, except that a followed picture always returns to searching
  // (and is forgotten).
  void StartScan() override;

 private:
  ScannerHandler* sceneScanner() const;
};

}  // namespace el
