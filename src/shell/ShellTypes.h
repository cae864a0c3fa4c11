#pragma once

namespace el {

// Registers the shell's behaviours (PersistentObject, Anchor, LocalizedText) and the home-screen
// and menu behaviours (HomeScript, MiscGameSettings, DisplayVersion, QuizMenu, SceneHelper) for
// content to name.
void registerShellTypes();

}  // namespace el
