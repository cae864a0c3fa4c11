#pragma once
// Registers the content records that content files may name: the Detail, EngineParts and Engine
// assets and the EngineDataTransfer behaviour. Idempotent.

namespace el::content {

void registerContentTypes();

}  // namespace el::content
