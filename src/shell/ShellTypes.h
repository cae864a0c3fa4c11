#pragma once

namespace el {

// Registers the shell's behaviours (PersistentObject, Anchor, ...) for content to name.
void registerShellTypes();

}  // namespace el
