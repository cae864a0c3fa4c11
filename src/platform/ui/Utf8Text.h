#pragma once
// UTF-8 text as an editor sees it: cleaning what is typed or pasted, and stepping the caret by
// characters. A character here is a code point together with the combining marks that follow it
// (an "e" and its accent typed as two code points move and delete as one).

#include <cstddef>
#include <string>
#include <string_view>

namespace el::utf8 {

// Decodes the code point at `pos`; `length` gets its byte count. Bytes that are not valid UTF-8
// (stray continuation bytes, overlong forms, surrogates, values past U+10FFFF, a cut sequence)
// decode as U+FFFD with the length of the maximal invalid part.
char32_t decode(std::string_view s, size_t pos, size_t& length);
void append(std::string& out, char32_t cp);

// What typing or pasting may put into a text: invalid bytes become U+FFFD, a tab a space, a line
// break (CR LF, CR, LF) "\n" when `multiLine` and a space otherwise; other control characters
// (C0, DEL, C1) are dropped.
std::string cleanTyped(std::string_view in, bool multiLine);

bool isCombiningMark(char32_t cp);

// Byte offset of the character boundary before / after `pos` (0 and s.size() at the ends).
size_t previousBoundary(std::string_view s, size_t pos);
size_t nextBoundary(std::string_view s, size_t pos);
// Word steps for ctrl+arrows: to the start of the word before `pos`, to the end of the next one.
size_t previousWord(std::string_view s, size_t pos);
size_t nextWord(std::string_view s, size_t pos);

size_t codePointCount(std::string_view s);
// The code point index of byte offset `pos`, and the byte offset of code point `index` (s.size()
// past the end).
size_t codePointIndex(std::string_view s, size_t pos);
size_t byteOffset(std::string_view s, size_t index);
// The first `n` code points of `s`, cut back to a character boundary.
std::string_view firstCharacters(std::string_view s, size_t n);

}  // namespace el::utf8
