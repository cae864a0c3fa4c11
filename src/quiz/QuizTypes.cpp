/*
 * Makes the quiz behaviours and the quiz asset, which is read from JSON, known to the registry; it
 * has to run before any content that names them is loaded.
 */
#include "quiz/QuizTypes.h"

#include "platform/assets/Content.h"
#include "platform/core/Registry.h"
#include "quiz/CombinedQuizManager.h"
#include "quiz/ObjectiveAnswer.h"
#include "quiz/ObjectiveQuizManager.h"
#include "quiz/SubjectiveQuizManager.h"

namespace el {

void registerQuizTypes() {
  registerBehaviour<ObjectiveQuizManager>();
  registerBehaviour<SubjectiveQuizManager>();
  registerBehaviour<CombinedQuizManager>();
  registerBehaviour<ObjectiveAnswer>();
  registerBehaviour<GridNavButton>();
  Registry::addAsset(QuizSet::kTypeName, readJsonAsset<QuizSet>);
}

}  // namespace el
