#pragma once
// Checks of the learning and quiz content: every quiz scene's questions (no empty question,
// choice or model answer; every correctAnswer inside its answers; English and Malay alike in
// number of choices), a Malay quiz scene asking the very questions of its English one, the
// kinds of question each quiz kind needs; every topic of the Learn scenes with its notes
// pages (titles, paragraphs and pictures in both languages), its video list and well-formed
// video addresses whose pages exist.

#include <filesystem>

#include "tools/content/PartChecks.h"

namespace el::tools {

void checkLearningContent(Content& content, const std::filesystem::path& root,
                          const Report& report);

}  // namespace el::tools
