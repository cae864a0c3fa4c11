/*
 * Switches a component's hologram renderers on and off through one helper, which gathers the
 * renderers under the given root nodes on first use and then works from that list. The tracked
 * holograms and the centre hologram have separate caches, so switching one set leaves the other's
 * cache alone. The field description covers the stored content and omits both caches.
 */
#include "content/Component.h"

#include <algorithm>
#include <initializer_list>

#include "platform/core/Component.h"
#include "platform/core/Log.h"

namespace el::content {

namespace {
void enableAll(std::initializer_list<const Ref<Node>*> roots,
               std::optional<std::vector<Ref<Renderer>>>& cache, bool isEnabled,
               const std::string& owner, const char* field) {
  if (!cache) {
    if (std::none_of(roots.begin(), roots.end(), [](const Ref<Node>* r) { return bool(*r); })) {
      // Not cached: the node may still be set before the next call.
      Log::warning("Component \"" + owner + "\" has no " + field);
      return;
    }
    // Set even if no renderer turns up, so the search runs once. If only one of two roots is set
    // by now, the other is not picked up later.
    cache.emplace();
    for (const Ref<Node>* root : roots)
      if (*root)
        for (Renderer* r : (*root)->getComponentsInChildren<Renderer>(true)) cache->emplace_back(r);
  }
  // A cached renderer may have been destroyed since it was gathered; its reference then tests
  // false.
  for (auto& r : *cache)
    if (r) r->setEnabled(isEnabled);
}
}  // namespace

void Component::EnableHolograms(bool isEnabled) {
  enableAll({&hologram, &markerHologram}, holoRenderers, isEnabled, name, "hologram");
}

void Component::EnableCenterHolograms(bool isEnabled) {
  enableAll({&centerHologram}, centerHoloRenderers, isEnabled, name, "centerHologram");
}

void Component::describe(Fields& f) {
  f("name", name);
  f("hologram", hologram);
  f("markerHologram", markerHologram);
  f("preview", preview);
  f("centerHologram", centerHologram);
  f("videoURL", videoURL);
  f("language", language);
  f("detail", detail);
  f("piece", piece);
}

}  // namespace el::content
