/*
 * Gathers the motion scene's component headers in one place and registers each type in turn; the
 * header exposes a single function, so a caller needs none of the component headers itself.
 */
#include "motion/MotionTypes.h"

#include "motion/AnimatorHelper.h"
#include "motion/MotionCamera.h"
#include "motion/MotionScript.h"
#include "motion/ParticleController.h"
#include "motion/ParticleMaster.h"
#include "motion/SliderCrank.h"
#include "motion/StrokeDisplay.h"
#include "motion/ValveCam.h"
#include "platform/core/Registry.h"

namespace el {

void registerMotionTypes() {
  registerBehaviour<AnimatorHelper>();
  registerBehaviour<ParticleMaster>();
  registerBehaviour<ParticleController>();
  registerBehaviour<MotionCamera>();
  registerBehaviour<MotionScript>();
  registerBehaviour<SliderCrank>();
  registerBehaviour<ValveCam>();
  registerBehaviour<StrokeDisplay>();
}

}  // namespace el
