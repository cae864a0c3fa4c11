/*
 * Makes the content types known to the registry. Each asset type name is paired with the JSON
 * reader for that class, and EngineDataTransfer is registered as a behaviour.
 */
#include "content/ContentTypes.h"

#include "content/Captions.h"
#include "content/Detail.h"
#include "content/Engine.h"
#include "content/EngineDataTransfer.h"
#include "content/EngineParts.h"
#include "content/PartCatalogue.h"
#include "platform/assets/Content.h"
#include "platform/core/Registry.h"

namespace el::content {

void registerContentTypes() {
  // Using the class's own kTypeName keeps the registered name equal to what typeName() returns.
  Registry::addAsset(Detail::kTypeName, readJsonAsset<Detail>);
  Registry::addAsset(Captions::kTypeName, readJsonAsset<Captions>);
  Registry::addAsset(PartCatalogue::kTypeName, readJsonAsset<PartCatalogue>);
  Registry::addAsset(EngineParts::kTypeName, readJsonAsset<EngineParts>);
  Registry::addAsset(Engine::kTypeName, readJsonAsset<Engine>);
  registerBehaviour<EngineDataTransfer>();
}

}  // namespace el::content
