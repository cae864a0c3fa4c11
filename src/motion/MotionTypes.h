#pragma once
// Registers the behaviours of the motion scene.

namespace el {

void registerMotionTypes();

}  // namespace el
