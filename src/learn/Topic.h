#pragma once
// A learning topic (assets/topics/NAME.json): its title, its notes (paragraphs, which may use
// <b> and <color> tags) and its labelled picture in English and in Malay, and its videos (an
// address each, with a title in both languages). The Learn scenes show topics through
// TopicNotes, TopicVideos and TopicCaption; the texts live only in the topic's file.

#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Fields.h"
#include "platform/ui/Picture.h"

namespace el {

struct TopicText {
  std::string title;
  std::vector<std::string> paragraphs;
  Ref<Picture> picture;
  void describe(Fields& f) {
    f("title", title);
    f("paragraphs", paragraphs);
    f("picture", picture);
  }
};

struct TopicVideo {
  std::string url;
  std::string english;  // the entry's title
  std::string malay;
  void describe(Fields& f) {
    f("url", url);
    f("english", english);
    f("malay", malay);
  }
};

class Topic final : public Asset {
 public:
  static constexpr const char* kTypeName = "Topic";
  const char* typeName() const override { return kTypeName; }

  TopicText english, malay;
  std::vector<TopicVideo> videos;

  void describe(Fields& f) override {
    f("english", english);
    f("malay", malay);
    f("videos", videos);
  }
  // The texts in `language` (0 English, 1 Malay; English where the Malay is missing).
  const TopicText& text(int language) const {
    return language == 1 && !malay.title.empty() ? malay : english;
  }
  std::string videoTitle(size_t i, int language) const {
    const TopicVideo& v = videos[i];
    return language == 1 && !v.malay.empty() ? v.malay : v.english;
  }
  // What is wrong with it, one "PLACE: WHAT" a problem: a missing title, no notes, an empty
  // paragraph, no picture, fewer than `minVideos` videos, a video without an address or title.
  std::vector<std::string> problems(size_t minVideos) const;
};

}  // namespace el
