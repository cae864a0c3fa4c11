/*
 * Hands the game's component classes to the platform's registry, one templated call per class, so
 * that content can refer to them. The function passes nothing but the type, and the include list
 * above supplies the complete class each call is instantiated with. A new behaviour therefore
 * needs both its include and its line in the function.
 */
#include "game/GameTypes.h"

#include "game/ActiveToggle.h"
#include "game/AnySlotEvent.h"
#include "game/Attachment.h"
#include "game/AttachmentSpawner.h"
#include "game/AudioRandomizer.h"
#include "game/DetachAttachment.h"
#include "game/GameCurtain.h"
#include "game/GameManager.h"
#include "game/GamePart.h"
#include "game/GameScore.h"
#include "game/GameTimer.h"
#include "game/InputFieldCheck.h"
#include "game/MainMenu.h"
#include "game/Panel_Description.h"
#include "game/Panel_GameOver.h"
#include "game/Panel_Pause.h"
#include "game/Panel_Tutorial.h"
#include "game/PartNameLabel.h"
#include "game/ScoreRecord.h"
#include "game/Scoreboard.h"
#include "game/Slot.h"
#include "game/SlotHoverEffect.h"
#include "game/SlotRequirement.h"
#include "platform/core/Registry.h"

namespace el::game {

// Has to run before content that names one of these types is read. It keeps no note of having run,
// so a second call would pass the whole list to the registry again.
void registerGameTypes() {
  registerBehaviour<GamePart>();
  registerBehaviour<Slot>();
  registerBehaviour<Attachment>();
  registerBehaviour<AnySlotEvent>();
  registerBehaviour<DetachAttachment>();
  registerBehaviour<SlotRequirement>();
  registerBehaviour<SlotHoverEffect>();
  registerBehaviour<AttachmentSpawner>();
  registerBehaviour<GameManager>();
  registerBehaviour<GameScore>();
  registerBehaviour<GameTimer>();
  registerBehaviour<AudioRandomizer>();
  registerBehaviour<Panel_Description>();
  registerBehaviour<Panel_GameOver>();
  registerBehaviour<Panel_Pause>();
  registerBehaviour<Panel_Tutorial>();
  registerBehaviour<InputFieldCheck>();
  registerBehaviour<MainMenu>();
  registerBehaviour<Scoreboard>();
  registerBehaviour<ScoreRecord>();
  registerBehaviour<ActiveToggle>();
  registerBehaviour<GameCurtain>();
  registerBehaviour<PartNameLabel>();
}

}  // namespace el::game
