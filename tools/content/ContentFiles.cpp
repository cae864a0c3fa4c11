#include "tools/content/ContentFiles.h"

#include <algorithm>
#include <fstream>

#include "platform/assets/Files.h"
#include "platform/assets/JsonText.h"

namespace el::tools {

namespace fs = std::filesystem;
using nlohmann::json;
using ojson = nlohmann::ordered_json;  // rewritten files keep their key order

// How files are named in reports: as Content names them, from the assets folder.
std::string shown(const fs::path& root, const fs::path& file) {
  return "assets/" + file.lexically_relative(root).generic_string();
}

bool readJson(const fs::path& file, ojson& out, std::string& error) {
  std::string text;
  if (!readTextFile(file, text, error)) return false;
  return parseJsonText(text, out, error);
}

// A failed write never leaves a half-written content file.
bool writeJson(const fs::path& file, const ojson& doc, std::string& error) {
  return writeFileReplacing(file, doc.dump(2) + "\n", error);
}

// Files under `dir` with extension `ext`, in a stable order.
std::vector<fs::path> filesUnder(const fs::path& dir, std::string_view ext, bool recursive) {
  std::vector<fs::path> out;
  std::error_code ec;
  auto take = [&](const fs::directory_entry& e) {
    if (e.is_regular_file(ec) && e.path().extension() == ext) out.push_back(e.path());
  };
  if (recursive) {
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::end(it);
         it.increment(ec))
      take(*it);
  } else {
    for (auto& e : fs::directory_iterator(dir, ec)) take(e);
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string quoted(const std::string& s) { return ojson(s).dump(); }

// Sets `key` of a JSON record; a key the file lacks goes where the record's describe() puts it.
void setField(ojson& record, const std::string& key, const ojson& value,
              const std::vector<std::string>& order) {
  if (auto it = record.find(key); it != record.end()) {
    *it = value;
    return;
  }
  auto rank = [&](const std::string& k) {
    return static_cast<size_t>(std::find(order.begin(), order.end(), k) - order.begin());
  };
  const size_t mine = rank(key);
  ojson result = ojson::object();
  bool placed = false;
  for (auto it = record.begin(); it != record.end(); ++it) {
    if (!placed && mine < order.size() && rank(it.key()) > mine && rank(it.key()) < order.size()) {
      result[key] = value;
      placed = true;
    }
    result[it.key()] = it.value();
  }
  if (!placed) result[key] = value;
  record = std::move(result);
}

bool isType(const ojson& doc, std::string_view type) {
  if (!doc.is_object()) return false;
  auto it = doc.find("type");
  return it != doc.end() && it->is_string() && it->get<std::string>() == type;
}

}  // namespace el::tools
