/*
 * Makes the learning components known to the registry, and the Topic asset under its own type name
 * together with the JSON reader that loads it.
 */
#include "learn/LearnTypes.h"

#include "learn/LearnModuleManager.h"
#include "learn/TextLayoutHelper.h"
#include "learn/TopicViews.h"
#include "learn/VOToggle.h"
#include "platform/assets/Content.h"
#include "platform/core/Registry.h"

namespace el {

void registerLearnTypes() {
  registerBehaviour<LearnModuleManager>();
  registerBehaviour<TopicNotes>();
  registerBehaviour<TopicVideos>();
  registerBehaviour<TopicCaption>();
  registerBehaviour<VOToggle>();
  registerBehaviour<TextLayoutHelper>();
  // The key is the same constant that Topic::typeName() returns, so the two cannot drift apart.
  Registry::addAsset(Topic::kTypeName, readJsonAsset<Topic>);
}

}  // namespace el
