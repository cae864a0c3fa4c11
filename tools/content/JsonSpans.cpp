/*
 * Finds where each JSON value sits in a text and rewrites chosen stretches of it. readJsonSpans
 * has the JSON library accept the text first; SpanReader then walks the same bytes by recursive
 * descent and fills a tree of JsonSpan offsets. TextEdits collects changes addressed by those
 * offsets, and apply builds the new text from them, copying everything between the changes. The
 * offsets hold just for the text they were read from, so apply needs that very text.
 */
#include "tools/content/JsonSpans.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/assets/JsonText.h"

namespace el::tools {

// A linear search in file order, so the first of two equal keys wins. A span that is no object has
// no members and gives nullptr too.
const JsonSpan* JsonSpan::member(std::string_view key) const {
  for (auto& [k, v] : members)
    if (k == key) return &v;
  return nullptr;
}

namespace {

class SpanReader {
 public:
  SpanReader(std::string_view text, std::string& error) : s_(text), error_(error) {}

  bool document(JsonSpan& out) {
    skip();
    if (!value(out, 1)) return false;
    skip();
    if (i_ != s_.size()) return fail("text after the value");
    return true;
  }

 private:
  // The offset is where reading stopped, which can lie past the start of the faulty value.
  bool fail(const std::string& what) {
    error_ = "not valid JSON at byte " + std::to_string(i_) + ": " + what;
    return false;
  }
  void skip() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t'))
      ++i_;
  }
  // The root is read at depth 1 and each nested value one deeper, which bounds the recursion.
  // Whitespace must be skipped before the call, because `begin` is taken from the current byte.
  bool value(JsonSpan& out, int depth) {
    if (depth > kMaxJsonDepth) return fail("nested too deep");
    if (i_ >= s_.size()) return fail("a value was expected");
    out.begin = i_;
    char c = s_[i_];
    if (c == '{') return object(out, depth);
    if (c == '[') return array(out, depth);
    if (c == '"') return string(out);
    if (c == '-' || (c >= '0' && c <= '9')) return number(out);
    // Matching the first letters is enough: the library has already refused a text such as
    // "trueish".
    for (const char* lit : {"true", "false", "null"})
      if (s_.substr(i_, std::char_traits<char>::length(lit)) == lit) {
        out.kind = JsonSpan::Kind::Literal;
        i_ += std::char_traits<char>::length(lit);
        out.end = i_;
        out.text = lit;
        return true;
      }
    return fail("a value was expected");
  }
  bool object(JsonSpan& out, int depth) {
    out.kind = JsonSpan::Kind::Object;
    ++i_;
    skip();
    if (i_ < s_.size() && s_[i_] == '}') return close(out);
    for (;;) {
      skip();
      JsonSpan key;
      if (i_ >= s_.size() || s_[i_] != '"') return fail("a key was expected");
      if (!string(key)) return false;
      skip();
      if (i_ >= s_.size() || s_[i_] != ':') return fail("':' was expected");
      ++i_;
      skip();
      JsonSpan v;
      if (!value(v, depth + 1)) return false;
      // Duplicate keys are kept as separate members, each with its own span.
      out.members.push_back({std::move(key.text), std::move(v)});
      skip();
      if (i_ < s_.size() && s_[i_] == ',') {
        ++i_;
        continue;
      }
      if (i_ < s_.size() && s_[i_] == '}') return close(out);
      return fail("',' or '}' was expected");
    }
  }
  bool array(JsonSpan& out, int depth) {
    out.kind = JsonSpan::Kind::Array;
    ++i_;
    skip();
    if (i_ < s_.size() && s_[i_] == ']') return close(out);
    for (;;) {
      skip();
      JsonSpan v;
      if (!value(v, depth + 1)) return false;
      out.items.push_back(std::move(v));
      skip();
      if (i_ < s_.size() && s_[i_] == ',') {
        ++i_;
        continue;
      }
      if (i_ < s_.size() && s_[i_] == ']') return close(out);
      return fail("',' or ']' was expected");
    }
  }
  bool close(JsonSpan& out) {
    ++i_;
    out.end = i_;
    return true;
  }
  // The span includes both quotes, so a replacement must bring its own. A backslash skips two
  // bytes, which keeps an escaped quote from ending the text: in "a\"b" the scan ends at the last
  // quote.
  bool string(JsonSpan& out) {
    out.kind = JsonSpan::Kind::String;
    out.begin = i_;
    ++i_;
    while (i_ < s_.size() && s_[i_] != '"') i_ += s_[i_] == '\\' ? 2 : 1;
    // A backslash as the last byte takes i_ one past the size, so this must be >= and not ==.
    if (i_ >= s_.size()) return fail("the text does not end");
    ++i_;
    out.end = i_;
    // The decoding (escapes, UTF-8) is the JSON library's.
    nlohmann::json decoded =
        nlohmann::json::parse(s_.substr(out.begin, out.end - out.begin), nullptr, false);
    if (!decoded.is_string()) return fail("a malformed text");
    out.text = decoded.get<std::string>();
    return true;
  }
  // Takes any run of number characters without checking their order, since the library has parsed
  // the text already. The digits are kept as written, so 1.50 stays "1.50".
  bool number(JsonSpan& out) {
    out.kind = JsonSpan::Kind::Number;
    while (i_ < s_.size() && std::string_view("+-0123456789.eE").find(s_[i_]) != std::string::npos)
      ++i_;
    out.end = i_;
    out.text = std::string(s_.substr(out.begin, out.end - out.begin));
    return true;
  }

  std::string_view s_;
  std::string& error_;
  size_t i_ = 0;
};

}  // namespace

bool readJsonSpans(std::string_view text, JsonSpan& out, std::string& error) {
  // The library says first whether it is JSON at all, in the words the loaders use.
  nlohmann::json whole;
  if (!parseJsonText(text, whole, error)) return false;
  // The reader appends to members and items, so what an earlier read left in `out` has to go
  // first.
  out = JsonSpan{};
  return SpanReader(text, error).document(out);
}

void TextEdits::replace(const JsonSpan& at, std::string text) {
  edits_.push_back({at.begin, at.end, false, 0, 0, std::move(text)});
}

// Only offsets are stored; the text of `from` is looked up in render. Exchanging two spans takes
// two moves, one each way.
void TextEdits::move(const JsonSpan& at, const JsonSpan& from) {
  edits_.push_back({at.begin, at.end, true, from.begin, from.end, {}});
}

std::string TextEdits::apply(std::string_view text) const { return render(text, 0, text.size()); }

// The text of [begin, end) with the changes inside it; a change inside a moved span is made where
// that span's text goes, not where it was.
std::string TextEdits::render(std::string_view text, size_t begin, size_t end) const {
  std::vector<const Edit*> inside;
  // An edit covering exactly [begin, end) is left out. When A and B are exchanged, rendering B for
  // A's place would otherwise meet the move at B, go back to A and never end.
  for (const Edit& e : edits_)
    if (e.begin >= begin && e.end <= end && !(e.begin == begin && e.end == end))
      inside.push_back(&e);
  std::sort(inside.begin(), inside.end(), [](const Edit* a, const Edit* b) {
    // At the same start the longer edit comes first, so an outer change is applied before one
    // nested in it.
    return a->begin != b->begin ? a->begin < b->begin : a->end > b->end;
  });
  std::string out;
  size_t pos = begin;
  for (const Edit* e : inside) {
    if (e->begin < pos) continue;  // inside a change already made
    out.append(text.substr(pos, e->begin - pos));
    // Exchanging A and B in "[A,B]" copies "[", renders B, copies ",", renders A and copies "]".
    out += e->moved ? render(text, e->fromBegin, e->fromEnd) : e->text;
    pos = e->end;
  }
  out.append(text.substr(pos, end - pos));
  return out;
}

}  // namespace el::tools
