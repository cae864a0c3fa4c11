/*
 * Builds every scene of the build list and checks the quizzes and learning topics its managers
 * refer to. checkLearningContent hands each manager to checkQuiz or checkLearn, which look at the
 * built components instead of the raw JSON. A shared set of asset paths keeps a question or topic
 * file used by several scenes from being reported twice. The quiz uses gathered on the way are
 * compared at the end, once both language scenes can be known.
 */
#include "tools/content/LearnChecks.h"

#include <map>
#include <set>

#include "learn/LearnModuleManager.h"
#include "learn/TopicViews.h"
#include "platform/app/Url.h"
#include "platform/assets/Content.h"
#include "platform/core/Scene.h"
#include "platform/ui/RectTransform.h"
#include "quiz/CombinedQuizManager.h"
#include "quiz/ObjectiveQuizManager.h"
#include "quiz/SubjectiveQuizManager.h"

namespace el::tools {

namespace fs = std::filesystem;

namespace {

std::string sceneFile(const std::string& name) { return "assets/scenes/" + name + ".json"; }

// What each quiz scene asks: its manager's kind and its questions' file.
struct QuizUse {
  std::string kind;
  std::string file;
};

// Two kinds of check meet here: whether the questions suit this manager, made for each scene, and
// whether the file itself is sound, made once per file. Nothing more can be checked without a
// questions' file.
void checkQuiz(QuizBase& m, const std::string& scene, std::set<std::string>& checked,
               const Report& report, std::map<std::string, QuizUse>& uses) {
  const std::string kind = m.typeName();
  if (!m.quiz) {
    report(sceneFile(scene) + ": " + m.node()->path() + " (" + kind +
           ").quiz: the quiz names no questions' file");
    return;
  }
  const QuizSet& q = *m.quiz;
  const std::string file = "assets/" + q.assetPath();
  // Recorded before the early return below, so a scene sharing an already checked file still takes
  // part in the language comparison. One entry is kept per scene; a later manager in it replaces
  // the earlier.
  uses[scene] = {kind, q.assetPath()};
  // Each test excludes the one kind that does not ask such questions, so a combined quiz wants
  // both lists filled.
  const bool wantsOpen = kind != ObjectiveQuizManager::kTypeName;
  const bool wantsChoices = kind != SubjectiveQuizManager::kTypeName;
  if (wantsOpen && q.subjective.empty())
    report(file + ": subjective: no open questions, which the " + kind + " of " + sceneFile(scene) +
           " asks");
  if (wantsChoices && q.objective.empty())
    report(file + ": objective: no multiple-choice questions, which the " + kind + " of " +
           sceneFile(scene) + " asks");
  // insert tells whether the path is new, so marking and testing are one step.
  if (!checked.insert(q.assetPath()).second) return;
  for (const std::string& p : q.problems()) report(file + ": " + p);
}

void checkVideoAddress(Content& content, const std::string& file, const std::string& place,
                       const std::string& url, const Report& report) {
  if (!isWellFormedAbsoluteUri(url)) {
    report(file + ": " + place + ": \"" + url + "\" is not a well-formed absolute URI");
    return;
  }
  const std::string scheme = "asset://";
  if (url.rfind(scheme, 0) != 0) return;
  const std::string rel = url.substr(scheme.size());
  if (content.findFile(rel).empty())
    report(file + ": " + place + ": the page \"" + rel + "\" of \"" + url +
           "\" is not among the assets (nor made by the build)");
}

// Notes pages, topic buttons and video lists are parallel lists: position i in each belongs to the
// same topic. The notes page decides which topic that is, and the video list is compared with it.
void checkLearn(Content& content, LearnModuleManager& m, const std::string& scene,
                std::set<std::string>& checked, const Report& report) {
  const std::string where = sceneFile(scene) + ": " + m.node()->path() + " (LearnModuleManager)";
  if (m.NotesSubTopics.empty()) report(where + ".NotesSubTopics: no notes pages");
  if (m.Topics.size() != m.NotesSubTopics.size())
    report(where + ".Topics: " + std::to_string(m.Topics.size()) + " topic buttons for " +
           std::to_string(m.NotesSubTopics.size()) + " notes pages");
  for (size_t i = 0; i < m.NotesSubTopics.size(); ++i) {
    const std::string at = where + ".NotesSubTopics[" + std::to_string(i) + "]";
    // An entry may be unset; that is reported like a page without TopicNotes.
    RectTransform* page = m.NotesSubTopics[i].get();
    auto* notes = page ? page->node()->getComponent<TopicNotes>() : nullptr;
    if (!notes || !notes->topic) {
      report(at + ": the notes page shows no topic (a TopicNotes with its topic)");
      // Without a topic there is nothing to compare the video list with, so that check is skipped
      // for this page.
      continue;
    }
    const Topic& t = *notes->topic;
    const std::string file = "assets/" + t.assetPath();
    // Only the topic's own file is checked once; the pairing with the video list below belongs to
    // the scene and is checked each time.
    if (checked.insert(t.assetPath()).second) {
      for (const std::string& p : t.problems(2)) report(file + ": " + p);
      for (size_t v = 0; v < t.videos.size(); ++v)
        checkVideoAddress(content, file, "videos[" + std::to_string(v) + "].url", t.videos[v].url,
                          report);
    }
    // VideoSubTopics may be shorter than the notes list, and a position past its end counts as no
    // list.
    RectTransform* list = i < m.VideoSubTopics.size() ? m.VideoSubTopics[i].get() : nullptr;
    auto* videos = list ? list->node()->getComponent<TopicVideos>() : nullptr;
    if (!videos)
      report(where + ".VideoSubTopics[" + std::to_string(i) + "]: topic " + std::to_string(i + 1) +
             " has no video list");
    else if (videos->topic.get() != &t)
      report(where + ".VideoSubTopics[" + std::to_string(i) +
             "]: the video list shows another topic than notes page " + std::to_string(i + 1));
  }
}

}  // namespace

void checkLearningContent(Content& content, const fs::path&, const Report& report) {
  // Both sets of results live across all scenes, which is why they are made outside the loop.
  std::set<std::string> checked;
  std::map<std::string, QuizUse> uses;
  const std::vector<std::string> list = content.buildList();
  for (size_t i = 0; i < list.size(); ++i) {
    Scene scene(list[i], static_cast<int>(i));
    if (!content.buildScene(list[i], scene)) continue;  // the scenes check reports why
    for (QuizBase* m : scene.findComponents<QuizBase>(true))
      checkQuiz(*m, list[i], checked, report, uses);
    for (LearnModuleManager* m : scene.findComponents<LearnModuleManager>(true))
      checkLearn(content, *m, list[i], checked, report);
  }
  // A Malay quiz scene asks its English scene's questions, so both line up and share answers.
  for (const auto& [name, use] : uses) {
    // "Quiz1_my" is compared with "Quiz1". The size test comes first: it keeps the subtraction
    // from wrapping and leaves out a scene named just "_my".
    const std::string suffix = "_my";
    if (name.size() <= suffix.size() ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    auto english = uses.find(name.substr(0, name.size() - suffix.size()));
    // A Malay scene whose English one has no recorded quiz is passed over without a report.
    if (english == uses.end()) continue;
    if (english->second.kind != use.kind || english->second.file != use.file)
      report(sceneFile(name) + ": its " + use.kind + " asks \"" + use.file + "\", but " +
             sceneFile(english->first) + " has a " + english->second.kind + " asking \"" +
             english->second.file + "\"");
  }
}

}  // namespace el::tools
