#pragma once

namespace el {

// Registers the home-screen and menu behaviours (HomeScript, MiscGameSettings, DisplayVersion,
// QuizMenu, SceneHelper) for content to name.
void registerMenuTypes();

}  // namespace el
