#pragma once
// Whole-file reads and writes for content tools and loaders.

#include <filesystem>
#include <string>
#include <string_view>

namespace el {

// Reads a file whole; false with `error` ("cannot be read") when it cannot.
bool readTextFile(const std::filesystem::path& file, std::string& out, std::string& error);

// Writes `text` to a temporary file beside `file` and renames it over, so an interrupted or
// failed write never leaves half a file. False with `error` set when it fails.
bool writeFileReplacing(const std::filesystem::path& file, std::string_view text,
                        std::string& error);

}  // namespace el
