/*
 * Keeps two tables, behaviours and assets, that map a type name to the function that creates or
 * reads it. Names are unique within a table, and lookups scan linearly and return null for an
 * unknown name.
 */
#include "platform/core/Registry.h"

#include <algorithm>

namespace el {

namespace {
struct Tables {
  std::vector<BehaviourType> behaviours;
  std::vector<AssetType> assets;
};
Tables& tables() {
  static Tables t;
  return t;
}
}  // namespace

void Registry::addBehaviour(std::string name, std::function<std::unique_ptr<Component>()> create) {
  auto& b = tables().behaviours;
  for (auto& e : b)
    if (e.name == name) {
      // Registering a name again swaps the function in place, so pointers from earlier lookups see
      // the new one. Appending a new name may reallocate the vector and invalidate them.
      e.create = std::move(create);
      return;
    }
  b.push_back({std::move(name), std::move(create)});
}

const BehaviourType* Registry::behaviour(std::string_view name) {
  for (auto& e : tables().behaviours)
    if (e.name == name) return &e;
  return nullptr;
}

std::vector<std::string> Registry::behaviourNames() {
  std::vector<std::string> out;
  for (auto& e : tables().behaviours) out.push_back(e.name);
  std::sort(out.begin(), out.end());
  return out;
}

void Registry::addAsset(std::string name, AssetReader read) {
  auto& a = tables().assets;
  for (auto& e : a)
    if (e.name == name) {
      e.read = std::move(read);
      return;
    }
  a.push_back({std::move(name), std::move(read)});
}

const AssetType* Registry::asset(std::string_view name) {
  for (auto& e : tables().assets)
    if (e.name == name) return &e;
  return nullptr;
}

}  // namespace el
