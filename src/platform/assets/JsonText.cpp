#include "platform/assets/JsonText.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

namespace el {

namespace {

// "line L, column C" (both from 1) of the character at a byte offset.
std::string lineAndColumn(std::string_view text, size_t offset) {
  offset = std::min(offset, text.size());
  size_t line = 1 + static_cast<size_t>(
                        std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n'));
  size_t lineStart = offset == 0 ? std::string_view::npos : text.rfind('\n', offset - 1);
  size_t column = lineStart == std::string_view::npos ? offset + 1 : offset - lineStart;
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// nlohmann's message without its "[json.exception.KIND.N] " prefix.
std::string plainMessage(const nlohmann::detail::exception& e) {
  std::string what = e.what();
  if (what.starts_with("[json.exception.")) {
    auto close = what.find("] ");
    if (close != std::string::npos) what.erase(0, close + 2);
  }
  return what;
}

void appendPointerToken(std::string& pointer, std::string_view token) {
  pointer += '/';
  for (char c : token) {
    if (c == '~')
      pointer += "~0";
    else if (c == '/')
      pointer += "~1";
    else
      pointer += c;
  }
}

// Builds the document as nlohmann's own builder does (a later duplicate key wins), keeping the
// place of every open container so that a value nested too deep is named by its JSON pointer.
template <class Json>
class DepthLimitedBuilder {
 public:
  using number_integer_t = typename Json::number_integer_t;
  using number_unsigned_t = typename Json::number_unsigned_t;
  using number_float_t = typename Json::number_float_t;
  using string_t = typename Json::string_t;
  using binary_t = typename Json::binary_t;

  DepthLimitedBuilder(std::string_view text, Json& root, std::string& error)
      : text_(text), root_(root), error_(error) {}

  bool null() { return put(Json(nullptr)); }
  bool boolean(bool v) { return put(Json(v)); }
  bool number_integer(number_integer_t v) { return put(Json(v)); }
  bool number_unsigned(number_unsigned_t v) { return put(Json(v)); }
  bool number_float(number_float_t v, const string_t&) { return put(Json(v)); }
  bool string(string_t& v) { return put(Json(std::move(v))); }
  bool binary(binary_t& v) { return put(Json(std::move(v))); }
  bool start_object(std::size_t) { return open(Json::object()); }
  bool start_array(std::size_t) { return open(Json::array()); }
  bool key(string_t& k) {
    open_.back().key = std::move(k);
    return true;
  }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool parse_error(std::size_t position, const std::string& token,
                   const nlohmann::detail::exception& e) {
    std::string message = plainMessage(e);
    // Syntax errors name their line and column already; the others (a number too large for a
    // double) are given the place of their token here.
    if (message.find(" at line ") == std::string::npos) {
      size_t start = token.empty() ? std::string_view::npos : text_.rfind(token, position);
      message += " at " + lineAndColumn(text_, start == std::string_view::npos ? position : start);
    }
    error_ = "not valid JSON: " + message;
    return false;
  }

 private:
  struct Open {
    Json* container;
    string_t key;      // objects: the key of the value being read
    size_t count = 0;  // arrays: the elements so far
  };

  // Where the next value goes, as a JSON pointer.
  std::string pointerOfNext() const {
    std::string pointer;
    for (size_t i = 0; i < open_.size(); ++i) {
      const Open& o = open_[i];
      if (o.container->is_object()) appendPointerToken(pointer, o.key);
      // An open element is its array's last one; the next value comes after the last.
      else
        appendPointerToken(pointer, std::to_string(i + 1 < open_.size() ? o.count - 1 : o.count));
    }
    return pointer;
  }

  Json* slot() {
    if (open_.empty()) return &root_;
    Open& o = open_.back();
    if (o.container->is_array()) {
      ++o.count;
      o.container->push_back(Json());
      return &o.container->back();
    }
    return &(*o.container)[o.key];
  }
  bool put(Json&& v) {
    *slot() = std::move(v);
    return true;
  }
  bool open(Json&& container) {
    if (open_.size() >= static_cast<size_t>(kMaxJsonDepth)) {
      std::string pointer = pointerOfNext();
      error_ = (pointer.empty() ? std::string("/") : pointer) + ": nested deeper than " +
               std::to_string(kMaxJsonDepth) + " levels";
      return false;
    }
    Json* s = slot();
    *s = std::move(container);
    open_.push_back({s, {}, 0});
    return true;
  }
  bool close() {
    open_.pop_back();
    return true;
  }

  std::string_view text_;
  Json& root_;
  std::string& error_;
  std::vector<Open> open_;
};

template <class Json>
bool parseWithLimit(std::string_view text, Json& out, std::string& error) {
  Json doc;
  DepthLimitedBuilder<Json> builder(text, doc, error);
  bool ok = false;
  try {
    ok = Json::sax_parse(text, &builder);
  } catch (const nlohmann::detail::exception& e) {
    // The builder reports every error itself; this is only a guard.
    error = "not valid JSON: " + plainMessage(e);
    ok = false;
  }
  if (!ok) {
    if (error.empty()) error = "not valid JSON";
    return false;
  }
  out = std::move(doc);
  return true;
}

}  // namespace

bool parseJsonText(std::string_view text, nlohmann::json& out, std::string& error) {
  return parseWithLimit(text, out, error);
}

bool parseJsonText(std::string_view text, nlohmann::ordered_json& out, std::string& error) {
  return parseWithLimit(text, out, error);
}

}  // namespace el
