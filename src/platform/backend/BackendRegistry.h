#pragma once
// The backends the app can run on, by name, in the order they are tried. A backend registers a
// create function under its name before the app starts; headless is always there, and last.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/Backend.h"

namespace el {

struct BackendEntry {
  std::string name;
  std::function<std::unique_ptr<Backend>()> create;
};

class BackendRegistry {
 public:
  // Newest first; a name given again replaces the earlier entry.
  static void add(std::string name, std::function<std::unique_ptr<Backend>()> create);
  static const std::vector<BackendEntry>& entries();
  // The backend of that name, or null when none is registered under it.
  static std::unique_ptr<Backend> create(const std::string& name);
};

}  // namespace el
