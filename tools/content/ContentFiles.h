#pragma once
// What the content commands share: reading and writing content files (keeping their key order),
// naming them in reports, and writing a record's fields in the order its describe() gives.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Fields.h"

namespace el::tools {

using ojson = nlohmann::ordered_json;  // rewritten files keep their key order

// How files are named in reports: as Content names them, from the assets folder.
std::string shown(const std::filesystem::path& root, const std::filesystem::path& file);
bool readJson(const std::filesystem::path& file, ojson& out, std::string& error);
// A failed write never leaves a half-written content file.
bool writeJson(const std::filesystem::path& file, const ojson& doc, std::string& error);
// Files under `dir` with extension `ext`, in a stable order.
std::vector<std::filesystem::path> filesUnder(const std::filesystem::path& dir,
                                              std::string_view ext, bool recursive);
std::string quoted(const std::string& s);

// Lists the top-level field names of a record in the order its describe() gives them.
class FieldNames final : public Fields {
 public:
  std::vector<std::string> names;
  void prim(const char* name, Prim) override { add(name); }
  void enumeration(const char* name, int&, std::span<const std::string_view>) override {
    add(name);
  }
  void ref(const char* name, RefBase&, const RefType&) override { add(name); }
  bool beginRecord(const char* name) override {
    add(name);
    return false;
  }
  void endRecord() override {}
  size_t beginList(const char* name, size_t) override {
    add(name);
    return 0;
  }
  void beginElement(size_t) override {}
  void endElement() override {}
  void endList() override {}

 private:
  void add(const char* name) {
    if (name) names.push_back(name);
  }
};

// The top-level field names of T, in the order its describe() gives them.
template <class T>
const std::vector<std::string>& fieldOrder() {
  static const std::vector<std::string> order = [] {
    T record;
    FieldNames names;
    record.describe(names);
    return names.names;
  }();
  return order;
}

// Sets `key` of a JSON record; a key the file lacks goes where the record's describe() puts it.
void setField(ojson& record, const std::string& key, const ojson& value,
              const std::vector<std::string>& order);
bool isType(const ojson& doc, std::string_view type);

struct Outcome {
  int changedFiles = 0;
  int failures = 0;  // files that could not be read or written
};

// The commands, on the assets folder `root`; each returns the exit status.
int runLabel(const std::filesystem::path& root, std::ostream& out, std::ostream& err);
int runNumber(const std::filesystem::path& root, std::ostream& out, std::ostream& err);
int runCheck(const std::filesystem::path& root, std::ostream& out,
             const std::function<void()>& registerTypes);
// `swap` reads its own words: SCENE A B [--dry-run] [DIR].
int runSwap(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace el::tools
