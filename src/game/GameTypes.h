#pragma once

namespace el::game {

// Registers the assembly game's behaviours for content to name.
void registerGameTypes();

}  // namespace el::game
