#pragma once
// The registry of behaviour and asset types that content may name. Filled once at start-up by
// explicit calls (static libraries would drop self-registering globals).

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"

namespace el {

struct BehaviourType {
  std::string name;
  std::function<std::unique_ptr<Component>()> create;
};

// Reads an asset file; on failure returns null and says why in `error`.
using AssetReader =
    std::function<std::unique_ptr<Asset>(const std::filesystem::path& file, std::string& error)>;

struct AssetType {
  std::string name;
  AssetReader read;
};

class Registry {
 public:
  static void addBehaviour(std::string name, std::function<std::unique_ptr<Component>()> create);
  static const BehaviourType* behaviour(std::string_view name);
  static std::vector<std::string> behaviourNames();

  static void addAsset(std::string name, AssetReader read);
  static const AssetType* asset(std::string_view name);
};

template <class T>
void registerBehaviour() {
  Registry::addBehaviour(T::kTypeName, [] { return std::make_unique<T>(); });
}

// The runtime's own types: RectTransform, Canvas, Image, Label, Button, CanvasGroup, Picture,
// and the controls (InputField, ScrollView, RectMask, HoldButton, GridLayout, TextHeightFit).
void registerPlatformTypes();

}  // namespace el
