#pragma once
// Base of content objects that live outside scenes (details, clips, pictures, models).

#include <string>

#include "platform/core/Fields.h"
#include "platform/core/Object.h"

namespace el {

class Asset : public Object {
 public:
  static constexpr const char* kTypeName = "Asset";  // any asset
  // Path of the asset under assets/ ("details/Piston.json"); empty for assets made in code.
  const std::string& assetPath() const { return path_; }
  void setAssetPath(std::string p) { path_ = std::move(p); }
  virtual void describe(Fields&) {}

 private:
  std::string path_;
};

}  // namespace el
