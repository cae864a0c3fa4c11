#pragma once
// Checks of the content layout: node files (models), overlays and instances as expanded, and
// the captions in both languages.

#include <filesystem>

#include "tools/content/PartChecks.h"

namespace el::tools {

// The folders of node files: part models, and the pieces several scenes share.
inline constexpr const char* kNodeFileFolders[] = {"models", "prefabs"};

// Every node file under those folders: a node (an object with a "name" and no asset "type")
// whose own instances expand, and that some scene instances.
void checkModels(const std::filesystem::path& root, const SceneViews& scenes, const Report& report);

// What expanding the scenes found: instances of missing node files or nodes, overlay patches on
// nodes their base lacks, bases that cannot be read. An overlay without changes is fine.
void checkExpansion(const SceneViews& scenes, const Report& report);

// The captions table (assets/text/captions.json): each entry with its English and Malay text,
// no English twice. Every LocalizedText has an English caption and a Malay one: its own
// "malay", else the table's. Captions set in code are looked up in the same table.
void checkCaptions(Content& content, const SceneViews& scenes, const Report& report);

}  // namespace el::tools
