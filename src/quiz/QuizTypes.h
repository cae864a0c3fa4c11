#pragma once

namespace el {

// Registers the quiz behaviours (the three managers, ObjectiveAnswer, GridNavButton) and the
// QuizSet asset for content to name.
void registerQuizTypes();

}  // namespace el
