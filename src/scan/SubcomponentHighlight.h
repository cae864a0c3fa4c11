#pragma once
// Shows which sub-component is chosen on a part's tracked hologram: the hologram is the whole
// part's model, so every piece of it but the chosen one is drawn in a dimmed material. Choosing
// the whole part again, another part or going back to searching restores what was there.

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"

namespace el {

namespace content {
struct Part;
}
class Material;
class MeshRenderer;
class Node;

class SubcomponentHighlight {
 public:
  // Dims every mesh below each of `models` except those below its node named `piece` (found at
  // any depth). An empty `piece`, no `dimmed` material or a model without such a node dims
  // nothing there (the last is logged).
  void show(const std::vector<Node*>& models, const std::string& piece, Material* dimmed,
            const Node* context);
  // The part's sub-component `index` on its hologram and its marker hologram; an index that
  // names no sub-component (the whole part is chosen) clears the highlight.
  void showSubcomponent(content::Part& part, int index, Material* dimmed, const Node* context);
  // Gives every mesh that show() changed its own material back.
  void clear();
  bool showing() const { return !changed_.empty(); }

 private:
  std::vector<std::pair<Ref<MeshRenderer>, Ref<Material>>> changed_;
};

}  // namespace el
