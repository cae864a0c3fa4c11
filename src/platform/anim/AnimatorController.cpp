/*
 * Finds states by name and checks a loaded controller before anyone can use it.
 * readAnimatorController() fills the fields from JSON, then hands out the controller only if
 * problems() finds nothing; otherwise the caller gets null and one joined message. problems()
 * collects all faults instead of stopping at the first, each with its place in the file.
 */
#include "platform/anim/AnimatorController.h"

#include <set>

#include "platform/assets/Content.h"

namespace el {

// Returns the first match, so a second state of the same name could not be reached; problems()
// therefore reports duplicates.
int AnimatorLayer::stateIndex(std::string_view stateName) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return static_cast<int>(i);
  return -1;
}

std::vector<std::string> AnimatorController::problems() const {
  std::vector<std::string> out;
  // Filled before the layers are looked at, since each transition's parameter is checked against
  // it.
  std::set<std::string> params;
  for (size_t i = 0; i < parameters.size(); ++i) {
    std::string at = "parameters[" + std::to_string(i) + "]";
    if (parameters[i].name.empty())
      out.push_back(at + ".name: expected the parameter's name");
    else if (!params.insert(parameters[i].name).second)
      out.push_back(at + ".name: a second parameter \"" + parameters[i].name + "\"");
  }
  if (layers.empty()) out.push_back("layers: expected at least one layer");
  for (size_t l = 0; l < layers.size(); ++l) {
    const AnimatorLayer& layer = layers[l];
    std::string at = "layers[" + std::to_string(l) + "]";
    // Written as a negated range so that NaN, which fails both comparisons, is reported too.
    if (!(layer.weight >= 0 && layer.weight <= 1))
      out.push_back(at + ".weight: expected a weight from 0 to 1");
    if (layer.states.empty()) out.push_back(at + ".states: expected at least one state");
    std::set<std::string> names;
    for (size_t s = 0; s < layer.states.size(); ++s) {
      const AnimatorState& st = layer.states[s];
      std::string sat = at + ".states[" + std::to_string(s) + "]";
      if (st.name.empty())
        out.push_back(sat + ".name: expected the state's name");
      else if (!names.insert(st.name).second)
        out.push_back(sat + ".name: a second state \"" + st.name + "\"");
      if (!st.clip) out.push_back(sat + ".clip: expected the clip the state plays");
    }
    // An empty default is allowed and means the first state when the animator binds.
    if (!layer.defaultState.empty() && layer.stateIndex(layer.defaultState) < 0)
      out.push_back(at + ".defaultState: no state \"" + layer.defaultState + "\" in this layer");
    for (size_t t = 0; t < layer.transitions.size(); ++t) {
      const AnimatorTransition& tr = layer.transitions[t];
      std::string tat = at + ".transitions[" + std::to_string(t) + "]";
      // An empty `from` stands for any state and passes; `to` has no such meaning and must name a
      // state.
      if (!tr.from.empty() && layer.stateIndex(tr.from) < 0)
        out.push_back(tat + ".from: no state \"" + tr.from + "\" in this layer");
      if (layer.stateIndex(tr.to) < 0)
        out.push_back(tat + ".to: no state \"" + tr.to + "\" in this layer");
      if (!params.count(tr.parameter))
        out.push_back(tat + ".parameter: no parameter \"" + tr.parameter + "\"");
    }
  }
  return out;
}

std::unique_ptr<Asset> readAnimatorController(const std::filesystem::path& file,
                                              std::string& error) {
  auto c = std::make_unique<AnimatorController>();
  if (!readJsonAssetFields(
          file, AnimatorController::kTypeName, [&](Fields& f) { c->describe(f); }, error))
    return nullptr;
  auto problems = c->problems();
  if (!problems.empty()) {
    // The messages are appended below, so the text must start out empty.
    error.clear();
    for (size_t i = 0; i < problems.size(); ++i) error += (i ? "; " : "") + problems[i];
    return nullptr;
  }
  return c;
}

}  // namespace el
