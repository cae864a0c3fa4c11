/*
 * Steps through UTF-8 bytes for an editor: decode reads one code point and its length, and the
 * cleaning, counting and boundary functions advance by that length. Since decode gives a length of
 * at least 1 even for invalid bytes, these loops end on any input. Word steps are built on
 * boundary steps, which in turn join combining marks to the code point before them. Nothing is
 * kept between calls; offsets are in bytes, indexes in code points.
 */
#include "platform/ui/Utf8Text.h"

namespace el::utf8 {

namespace {
bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

// The lead byte decides how many continuation bytes follow (n), its own payload bits and the
// smallest value allowed for that length. E2 82 AC gives 0x2, then 0x82, then 0x20AC with length
// 3. Past the end the result is U+FFFD with length 1, so callers test the offset first.
char32_t decode(std::string_view s, size_t pos, size_t& length) {
  length = 1;
  if (pos >= s.size()) return 0xFFFD;
  const unsigned char c = static_cast<unsigned char>(s[pos]);
  if (c < 0x80) return c;
  int n;
  char32_t cp;
  char32_t min;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 1, cp = c & 0x1F, min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    n = 2, cp = c & 0x0F, min = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 3, cp = c & 0x07, min = 0x10000;
  } else {
    return 0xFFFD;  // a continuation byte, C0, C1 or F5..FF: invalid on its own
  }
  for (int k = 1; k <= n; ++k) {
    if (pos + k >= s.size() || !continuation(static_cast<unsigned char>(s[pos + k]))) {
      // E2 82 followed by a letter gives length 2, so the letter is decoded on its own next.
      length = static_cast<size_t>(k);  // the valid start of a sequence that was cut short
      return 0xFFFD;
    }
    const char32_t next = (cp << 6) | (static_cast<unsigned char>(s[pos + k]) & 0x3F);
    // Overlong forms, surrogates and values past U+10FFFF are refused at their second byte.
    if (k == 1) {
      // After the second byte, next still lacks n - 1 groups of six bits, so the limits are
      // shifted down alike. For E0 the lowest is 0x800 >> 6 = 0x20: E0 9F gives 0x1F and is
      // refused, E0 A0 passes.
      const char32_t lowest = min >> (6 * (n - 1));
      const char32_t highest = n == 3 ? (0x10FFFF >> 12) : (n == 2 ? 0xFFFF >> 6 : 0x7FF);
      if (next < lowest || next > highest ||
          (n == 2 && next >= (0xD800 >> 6) && next <= (0xDFFF >> 6))) {
        length = 1;
        return 0xFFFD;
      }
    }
    cp = next;
  }
  length = static_cast<size_t>(n) + 1;
  return cp;
}

// Does not check cp: a surrogate would come out as invalid UTF-8. cleanTyped passes only what
// decode returned.
void append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string cleanTyped(std::string_view in, bool multiLine) {
  std::string out;
  // Only a first guess: a stray byte grows to the three bytes of U+FFFD.
  out.reserve(in.size());
  for (size_t i = 0; i < in.size();) {
    size_t len;
    char32_t cp = decode(in, i, len);
    if (cp == U'\r') {
      // CR LF and a lone CR are one line break.
      if (i + 1 < in.size() && in[i + 1] == '\n') ++len;
      cp = U'\n';
    }
    i += len;
    if (cp == U'\n') {
      out += multiLine ? '\n' : ' ';
    } else if (cp == U'\t') {
      out += ' ';
    } else if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F)) {
      continue;
    } else {
      append(out, cp);
    }
  }
  return out;
}

bool isCombiningMark(char32_t cp) {
  return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x1AB0 && cp <= 0x1AFF) ||
         (cp >= 0x1DC0 && cp <= 0x1DFF) || (cp >= 0x20D0 && cp <= 0x20FF) ||
         (cp >= 0xFE20 && cp <= 0xFE2F);
}

namespace {
// Start of the code point that ends at `pos`.
size_t previousCodePoint(std::string_view s, size_t pos) {
  if (pos == 0) return 0;
  size_t p = pos - 1;
  // At most three continuation bytes belong to one code point; anything else stands alone.
  size_t back = 0;
  while (p > 0 && back < 3 && continuation(static_cast<unsigned char>(s[p]))) --p, ++back;
  size_t len;
  decode(s, p, len);
  // The start counts only if decoding from it ends exactly at pos. After an "a" and a stray 80,
  // decoding from the "a" stops short, so the stray byte stands alone.
  return p + len == pos ? p : pos - 1;
}

char32_t at(std::string_view s, size_t pos) {
  size_t len;
  return decode(s, pos, len);
}

// Above ASCII everything but U+FFFD belongs to a word, so invalid bytes separate words.
bool isWordChar(char32_t cp) {
  return cp > 0x7F ? cp != 0xFFFD
                   : ((cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'z') ||
                      (cp >= 'A' && cp <= 'Z') || cp == '_');
}
}  // namespace

size_t previousBoundary(std::string_view s, size_t pos) {
  if (pos > s.size()) pos = s.size();
  size_t p = previousCodePoint(s, pos);
  while (p > 0 && isCombiningMark(at(s, p))) p = previousCodePoint(s, p);
  return p;
}

size_t nextBoundary(std::string_view s, size_t pos) {
  if (pos >= s.size()) return s.size();
  size_t len;
  decode(s, pos, len);
  size_t p = pos + len;
  while (p < s.size()) {
    char32_t cp = decode(s, p, len);
    if (!isCombiningMark(cp)) break;
    p += len;
  }
  return p;
}

// In "hello, world" from 7 the first loop goes back over the space and the comma to 5, the second
// over the letters to 0.
size_t previousWord(std::string_view s, size_t pos) {
  size_t p = std::min(pos, s.size());
  while (p > 0 && !isWordChar(at(s, previousBoundary(s, p)))) p = previousBoundary(s, p);
  while (p > 0 && isWordChar(at(s, previousBoundary(s, p)))) p = previousBoundary(s, p);
  return p;
}

size_t nextWord(std::string_view s, size_t pos) {
  size_t p = std::min(pos, s.size());
  while (p < s.size() && !isWordChar(at(s, p))) p = nextBoundary(s, p);
  while (p < s.size() && isWordChar(at(s, p))) p = nextBoundary(s, p);
  return p;
}

size_t codePointCount(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++n) {
    size_t len;
    decode(s, i, len);
    i += len;
  }
  return n;
}

// Counts the code points that start before pos, so an offset inside one rounds up: offset 1 in a
// two-byte letter gives 1.
size_t codePointIndex(std::string_view s, size_t pos) {
  size_t n = 0;
  for (size_t i = 0; i < s.size() && i < pos; ++n) {
    size_t len;
    decode(s, i, len);
    i += len;
  }
  return n;
}

size_t byteOffset(std::string_view s, size_t index) {
  size_t i = 0;
  for (size_t n = 0; i < s.size() && n < index; ++n) {
    size_t len;
    decode(s, i, len);
    i += len;
  }
  return i;
}

std::string_view firstCharacters(std::string_view s, size_t n) {
  size_t end = byteOffset(s, n);
  // A cut just before a mark would part it from its base, so the base goes too: "ae" plus a
  // combining accent with n = 2 gives "a".
  if (end < s.size() && isCombiningMark(at(s, end))) end = previousBoundary(s, end);
  return s.substr(0, end);
}

}  // namespace el::utf8
