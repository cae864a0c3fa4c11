#pragma once
// JSON text as the content loaders read it. nlohmann's parser itself never recurses, but much of
// what follows a parse does (the scene builder, copies, comparisons, dumps), so nesting is bounded
// while the document is built: nothing deeper than kMaxJsonDepth ever reaches the rest of the
// program. Errors never throw; they come back as one line:
//   not valid JSON: parse error at line 3, column 9: syntax error ...
//   not valid JSON: number overflow parsing '1e999' at line 2, column 14
//   /nodes/0/children/0/...: nested deeper than 128 levels

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace el {

// Objects and arrays inside each other; the document's own object or array is level 1.
constexpr int kMaxJsonDepth = 128;

bool parseJsonText(std::string_view text, nlohmann::json& out, std::string& error);
bool parseJsonText(std::string_view text, nlohmann::ordered_json& out, std::string& error);

}  // namespace el
