#pragma once
// Marks the game's main menu in its scene; it has no behaviour of its own.

#include "platform/core/Component.h"

namespace el::game {

class MainMenu final : public Component {
  EL_TYPE(MainMenu)
};

}  // namespace el::game
