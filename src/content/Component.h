#pragma once
// A scannable engine component: its holograms, preview model, video link and texts. The
// scanners switch its holograms on and off; everything else is read by the viewers.

#include <optional>
#include <string>
#include <vector>

#include "content/Detail.h"
#include "content/Localization.h"
#include "platform/core/Node.h"
#include "platform/render/Renderer.h"

namespace el::content {

struct Component {
  // Identifying name; editor-time numbering rewrites it as "0: Piston". The EngineParts
  // catalogue finds the part by it.
  std::string name;
  Ref<Node> hologram;
  // Where a scanner sees the part both by its picture and by its coded marker ("Scan v3"),
  // `hologram` stands on the picture and this one on the marker. Empty: `hologram` is the
  // part's only tracked hologram.
  Ref<Node> markerHologram;
  Ref<Node> preview;
  Ref<Node> centerHologram;
  std::string videoURL;
  std::vector<Localization> language;
  Ref<Detail> detail;
  // A sub-component's piece of its part's model: the name of the node below the tracked
  // holograms that the scanners leave bright, dimming the rest, while it is chosen.
  std::string piece;

  // Run-time caches, not content: every renderer under the tracked holograms / the centre
  // hologram (inactive ones included), gathered on the first switch and kept, so renderers
  // added later are never touched.
  std::optional<std::vector<Ref<Renderer>>> holoRenderers;
  std::optional<std::vector<Ref<Renderer>>> centerHoloRenderers;

  // Enables or disables every renderer under `hologram` and `markerHologram` (the tracked
  // holograms) / `centerHologram`; the nodes' active flags stay as they are, so the scanner
  // decides by them which target shows the part.
  void EnableHolograms(bool isEnabled);
  void EnableCenterHolograms(bool isEnabled);

  void describe(Fields& f);
};

}  // namespace el::content
