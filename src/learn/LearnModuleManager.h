#pragma once
// The "Learn" scene: a grid of topic buttons that slides in, and for a chosen topic a page with
// a title bar, a translucent backdrop, a notes panel rising from below and a switch that
// cross-fades between the topic's notes and its videos. Back returns from a topic to the grid
// and from the grid home, through the ScanAnimator on the same node.
//
// Off-screen places are measured in the canvas's units (the screen's width and height as the
// canvas counts them), so the topic buttons leave the screen whatever the window's size.
//
// Beyond the bare choreography, three races are closed: choosing a topic while the grid is
// still coming in stops that (its last step would switch the new page's notes off); back is
// refused while a topic is opening (the page would arrive after the grid came back); and a
// switch tap while the last cross-fade runs replaces it (the old fade-out would switch off the
// medium now shown).

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Task.h"

namespace el {

class RectTransform;
class CanvasGroup;
class ScrollView;

class LearnModuleManager final : public Component {
  EL_TYPE(LearnModuleManager)

 public:
  Ref<RectTransform> SubTopicTitle;
  Ref<RectTransform> Notes;
  Ref<RectTransform> Videos;
  Ref<RectTransform> MediaSwitchButton;
  std::vector<Ref<RectTransform>> NotesSubTopics;
  std::vector<Ref<RectTransform>> VideoSubTopics;
  Ref<RectTransform> ContentRect;
  Ref<RectTransform> TopicTitle;
  std::vector<Ref<RectTransform>> Topics;
  Ref<RectTransform> homeButton;

  std::vector<Vec2> DisplayPosTopics;
  std::vector<Vec2> HidePosTopics;
  Vec3 NotesDisplayPos{};
  bool isAnimating = false;
  bool isBackTopicSelect = false;
  bool isShowingNotes = false;
  Ref<Node> NotesIcon;
  Ref<Node> VideosIcon;
  Ref<CanvasGroup> NotesCanvasGroup;
  Ref<CanvasGroup> VideosCanvasGroup;
  Ref<ScrollView> VideoContent;

  void describe(Fields& f) override;
  void describeMethods(Methods& m) override;
  void onCreate() override;
  void onStart() override;

  void SelectedTopic(int choice);
  void ToggleVideoNotes();
  void BackButton();
  void OpenVideoLink(std::string url);
  void HideHomeButton();

  Task TopicDisplay(float delay);
  Task AnimatedTopicSelect(int option);

  // The title shown for topic `choice`: its topic's title in the scene's language when the
  // notes page shows a topic, else the page node's name.
  std::string topicName(int choice) const;

 private:
  void killPageTweens();
  TaskId display_ = 0;
};

}  // namespace el
