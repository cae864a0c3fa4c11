/*
 * Keeps one process-wide list of backends in the order they are tried; lookups go through
 * entries(), which adds the headless one when the list does not already end with it.
 */
#include "platform/backend/BackendRegistry.h"

#include <algorithm>

namespace el {

namespace {

std::vector<BackendEntry>& table() {
  static std::vector<BackendEntry> t;
  return t;
}

}  // namespace

void BackendRegistry::add(std::string name, std::function<std::unique_ptr<Backend>()> create) {
  auto& t = table();
  std::erase_if(t, [&](auto& e) { return e.name == name; });
  t.insert(t.begin(), {std::move(name), std::move(create)});  // newest first; headless stays last
  // Headless registered last would stand first, so it is rotated to the end: [headless, a, b]
  // becomes [a, b, headless].
  auto it = std::find_if(t.begin(), t.end(), [](auto& e) { return e.name == "headless"; });
  if (it != t.end()) std::rotate(it, it + 1, t.end());
}

const std::vector<BackendEntry>& BackendRegistry::entries() {
  if (table().empty() || table().back().name != "headless") add("headless", makeHeadlessBackend);
  return table();
}

std::unique_ptr<Backend> BackendRegistry::create(const std::string& name) {
  for (auto& e : entries())
    if (e.name == name) return e.create();
  return nullptr;
}

}  // namespace el
