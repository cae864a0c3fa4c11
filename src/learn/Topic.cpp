/*
 * Checks a topic's content and returns one line of text for each problem, or an empty list when it
 * finds none. Both languages go through the same checks, then their paragraph counts are compared,
 * then the videos are checked. No check ends the run early, so one call gathers the problems of
 * all three steps.
 */
#include "learn/Topic.h"

namespace el {

std::vector<std::string> Topic::problems(size_t minVideos) const {
  std::vector<std::string> out;
  // Text made only of spaces, tabs and newlines counts as missing, just like an empty string.
  auto blank = [](const std::string& s) {
    return s.find_first_not_of(" \t\n") == std::string::npos;
  };
  for (auto [lang, t] : {std::pair{"english", &english}, std::pair{"malay", &malay}}) {
    const std::string at = lang;
    if (blank(t->title)) out.push_back(at + ".title: no title");
    if (t->paragraphs.empty()) out.push_back(at + ".paragraphs: no notes");
    for (size_t i = 0; i < t->paragraphs.size(); ++i)
      if (blank(t->paragraphs[i]))
        out.push_back(at + ".paragraphs[" + std::to_string(i) + "]: empty paragraph");
    if (!t->picture) out.push_back(at + ".picture: no picture");
  }
  if (english.paragraphs.size() != malay.paragraphs.size())
    out.push_back("paragraphs: " + std::to_string(english.paragraphs.size()) + " in English but " +
                  std::to_string(malay.paragraphs.size()) + " in Malay");
  if (videos.size() < minVideos)
    out.push_back("videos: " + std::to_string(videos.size()) + " videos; a topic needs at least " +
                  std::to_string(minVideos));
  // Places count from 0, so the second video's missing address reads "videos[1].url: no address".
  for (size_t i = 0; i < videos.size(); ++i) {
    const std::string at = "videos[" + std::to_string(i) + "]";
    if (blank(videos[i].url)) out.push_back(at + ".url: no address");
    if (blank(videos[i].english)) out.push_back(at + ".english: no title");
    if (blank(videos[i].malay)) out.push_back(at + ".malay: no title");
  }
  return out;
}

}  // namespace el
