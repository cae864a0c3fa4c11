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
  Ref<Node> preview;
  Ref<Node> centerHologram;
  std::string videoURL;
  std::vector<Localization> language;
  Ref<Detail> detail;

  // Run-time caches, not content: every renderer under the hologram (inactive ones included),
  // gathered on the first switch and kept, so renderers added later are never touched.
  std::optional<std::vector<Ref<Renderer>>> holoRenderers;
  std::optional<std::vector<Ref<Renderer>>> centerHoloRenderers;

  // Enables or disables every renderer under `hologram` / `centerHologram`; the nodes' active
  // flags stay as they are.
  void EnableHolograms(bool isEnabled);
  void EnableCenterHolograms(bool isEnabled);

  void describe(Fields& f);
};

}  // namespace el::content
