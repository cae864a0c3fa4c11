#pragma once
// A test key for developers: released, it ends the assembly game at once with a random score
// from 1 to 99,999,999.

#include <string>

#include "game/GameManager.h"
#include "platform/core/Component.h"

namespace el::diagnostics {

class Tester final : public Component {
  EL_TYPE(Tester)

 public:
  Ref<game::GameManager> manager;
  std::string key = "t";  // a key name as Input knows it

  void describe(Fields& f) override {
    f("manager", manager);
    f("key", key);
  }
  void onFrame() override;
};

}  // namespace el::diagnostics
