/*
 * Hands the scene's frame rate to Time once, at start.
 */
#include "shell/MiscGameSettings.h"

#include "platform/core/Time.h"

namespace el {

void MiscGameSettings::onStart() { Time::setTargetFrameRate(targetFrameRate); }

}  // namespace el
