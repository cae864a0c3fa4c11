#pragma once

namespace el {

// Registers the learning behaviours (LearnModuleManager, the topic views, VOToggle,
// TextLayoutHelper) and the Topic asset for content to name.
void registerLearnTypes();

}  // namespace el
