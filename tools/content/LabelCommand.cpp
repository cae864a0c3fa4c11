// `enginelab content label`.

#include "content/Detail.h"
#include "platform/assets/JsonFields.h"
#include "tools/content/ContentFiles.h"

#ifndef ENGINELAB_SOURCE_ASSETS
#define ENGINELAB_SOURCE_ASSETS "assets"
#endif

namespace el::tools {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A localization slot as the record loads it, so emptiness is judged by the record's own rule.
// References only need to be set or not: any written reference stands for a placeholder clip.
content::Localization readSlot(const ojson& slot) {
  content::Localization loc;
  if (!slot.is_object()) return loc;  // null is an empty slot
  static AudioClip placeholder;
  RefResolver anyClip = [](const json&, const RefType&, std::string&) -> Object* {
    return &placeholder;
  };
  std::vector<std::string> ignored;  // check reports malformed slots
  readFields(
      json(slot), [&loc](Fields& f) { loc.describe(f); }, "", anyClip, ignored);
  return loc;
}

// Applies Detail::labelLanguages to a Detail file's JSON; returns the changes made, and in
// `kept` the titles of their own it left as they are.
std::vector<std::string> labelDetail(ojson& doc, std::vector<std::string>& kept) {
  std::vector<std::string> changes;
  auto lang = doc.find("language");
  if (lang == doc.end() || !lang->is_array()) return changes;
  content::Detail detail;
  if (auto n = doc.find("name"); n != doc.end() && n->is_string())
    detail.name = n->get<std::string>();
  detail.language.clear();
  for (auto& slot : *lang) detail.language.push_back(readSlot(slot));
  const std::vector<content::Localization> before = detail.language;
  std::vector<size_t> keptTitles;
  bool changed = detail.labelLanguages(&keptTitles);
  for (size_t i : keptTitles) {
    const std::string& title = detail.language[i].name;
    kept.push_back("language[" + std::to_string(i) + "].name: " + quoted(title) +
                   " kept (the Detail's name is " + quoted(std::as_const(detail.name)) + ")");
  }
  if (!changed) return changes;
  const auto& order = fieldOrder<content::Localization>();
  for (size_t i = 0; i < before.size(); ++i) {
    const auto& was = before[i];
    const auto& now = detail.language[i];
    std::string place = "language[" + std::to_string(i) + "].";
    auto update = [&](const char* key, const std::string& from, const std::string& to) {
      if (from == to) return;
      setField((*lang)[i], key, to, order);
      changes.push_back(place + key + ": " + quoted(from) + " -> " + quoted(to));
    };
    update("name", was.name, now.name);
    update("localName", was.localName, now.localName);
  }
  return changes;
}

}  // namespace

int runLabel(const fs::path& root, std::ostream& out, std::ostream& err) {
  Outcome result;
  int details = 0;
  for (const fs::path& file : filesUnder(root, ".json", true)) {
    ojson doc;
    std::string error;
    if (!readJson(file, doc, error)) {
      err << shown(root, file) << ": " << error << '\n';
      ++result.failures;
      continue;
    }
    if (!isType(doc, content::Detail::kTypeName)) continue;
    ++details;
    std::vector<std::string> kept;
    std::vector<std::string> changes = labelDetail(doc, kept);
    for (auto& k : kept) out << shown(root, file) << ": " << k << '\n';
    if (changes.empty()) continue;  // untouched: the file stays byte for byte as it was
    if (!writeJson(file, doc, error)) {
      err << shown(root, file) << ": " << error << '\n';
      ++result.failures;
      continue;
    }
    ++result.changedFiles;
    for (auto& c : changes) out << shown(root, file) << ": " << c << '\n';
  }
  out << "label: " << result.changedFiles << " of " << details << " Detail files changed\n";
  return result.failures ? 1 : 0;
}

}  // namespace el::tools
