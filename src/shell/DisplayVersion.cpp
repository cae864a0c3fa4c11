/*
 * Writes the version from a coroutine that onStart launches, using the label onCreate looked up; a
 * node without a label shows nothing.
 */
#include "shell/DisplayVersion.h"

#include "platform/app/Application.h"
#include "platform/ui/Label.h"

namespace el {

void DisplayVersion::describe(Fields& f) { f("label", label); }

void DisplayVersion::onCreate() { label = node()->getComponent<Label>(); }

void DisplayVersion::onStart() { startTask(ShowVersion()); }

Task DisplayVersion::ShowVersion() {
  co_await nextFixedStep();
  if (label) label->setText("v" + Application::version());
}

}  // namespace el
