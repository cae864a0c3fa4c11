#pragma once
// What shows a topic in the Learn scenes, from its file (Topic.h), in the scene's caption
// language:
// - TopicNotes fills a notes page: the picture, then one copy of the paragraph template per
//   paragraph, in order (the page's LayoutGroup stacks them; TextHeightFit sizes each);
// - TopicVideos fills a video list with one copy of the entry template per video, each opening
//   its address through the manager's OpenVideoLink;
// - TopicCaption puts the topic's title on the label of its node (a topic button).

#include "learn/Topic.h"
#include "platform/core/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace el {

class LearnModuleManager;

class TopicNotes final : public Component {
  EL_TYPE(TopicNotes)

 public:
  Ref<Topic> topic;
  Ref<Image> picture;
  Ref<Label> paragraphTemplate;

  void describe(Fields& f) override {
    f("topic", topic);
    f("picture", picture);
    f("paragraphTemplate", paragraphTemplate);
  }
  void onCreate() override;
  int paragraphCount() const { return built_; }

 private:
  int built_ = 0;
};

class TopicVideos final : public Component {
  EL_TYPE(TopicVideos)

 public:
  Ref<Topic> topic;
  Ref<Node> entryTemplate;
  Ref<LearnModuleManager> manager;

  void describe(Fields& f) override;
  void onCreate() override;
};

class TopicCaption final : public Component {
  EL_TYPE(TopicCaption)

 public:
  Ref<Topic> topic;

  void describe(Fields& f) override { f("topic", topic); }
  void onEnable() override;
};

}  // namespace el
