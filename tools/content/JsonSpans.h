#pragma once
// Where each value of a JSON text sits in it, so a command can change a few values (or move
// whole entries of a list) and leave every other byte of the file as it was written.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace el::tools {

struct JsonMember;

struct JsonSpan {
  enum class Kind { Object, Array, String, Number, Literal };
  Kind kind = Kind::Literal;
  size_t begin = 0;                 // the value's first byte
  size_t end = 0;                   // one past its last byte
  std::string text;                 // a string's decoded text, a number's or literal's own text
  std::vector<JsonMember> members;  // an object's, in file order
  std::vector<JsonSpan> items;      // an array's

  bool isObject() const { return kind == Kind::Object; }
  bool isArray() const { return kind == Kind::Array; }
  bool isString() const { return kind == Kind::String; }
  const JsonSpan* member(std::string_view key) const;
};

struct JsonMember {
  std::string key;
  JsonSpan value;
};

// Reads the spans of a JSON document; false with the reason (and the byte offset) when the text
// is not one JSON value.
bool readJsonSpans(std::string_view text, JsonSpan& out, std::string& error);

// Changes to a text: `replace` puts new text where a span was; `move` puts there what another
// span holds, with the changes made inside that other span. Changes may sit inside moved spans
// but must not otherwise overlap.
class TextEdits {
 public:
  void replace(const JsonSpan& at, std::string text);
  void move(const JsonSpan& at, const JsonSpan& from);
  bool empty() const { return edits_.empty(); }
  std::string apply(std::string_view text) const;

 private:
  struct Edit {
    size_t begin, end;
    bool moved;
    size_t fromBegin, fromEnd;
    std::string text;
  };
  std::string render(std::string_view text, size_t begin, size_t end) const;
  std::vector<Edit> edits_;
};

}  // namespace el::tools
