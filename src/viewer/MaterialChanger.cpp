/*
 * Assigns one material to the mesh renderers it collects when ChangeMaterial is called, then logs
 * how many there were.
 */
#include "viewer/MaterialChanger.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"

namespace el {

void MaterialChanger::describe(Fields& f) { f("material", material); }

void MaterialChanger::describeMethods(Methods& m) {
  m("ChangeMaterial", this, &MaterialChanger::ChangeMaterial);
}

void MaterialChanger::ChangeMaterial() {
  auto renderers = node()->getComponentsInChildren<MeshRenderer>(true);
  // The count logged below includes renderers that already had this material.
  for (MeshRenderer* r : renderers) r->material = material;
  Log::info(std::to_string(renderers.size()) + " materials changed.", node());
}

}  // namespace el
