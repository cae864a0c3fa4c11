#pragma once
// Whole-file reads and writes for files that must never be left half-written, at any path (the
// data folder's own helpers guard names inside the folder; these serve tools that are given a
// path). None of them throws: each says what went wrong in `error`.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace el {

enum class ReadStatus { Read, Missing, Failed };

// Reads the whole file. Missing when there is no file at `path`; Failed (with `error`) when it
// exists but cannot be read (permissions, a folder, an I/O error).
ReadStatus readWholeFile(const std::filesystem::path& path, std::string& out, std::string& error);

// Writes `bytes` to a new file beside `path`, flushes it to the disk, renames it over `path` and
// flushes the folder: a reader, a crash or a full disk leaves the old file or the new one, never
// a mix. The folder must exist.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string& error);

// Writes all of `bytes` to the open file `fd`, going on after interrupted writes; false when a
// write fails (errno says why).
bool writeFully(int fd, std::string_view bytes);

// Renames `path` to "PATH.TAG-YYYYMMDD-HHMMSS" (with "-2", "-3", ... when that name is taken),
// keeping its bytes as they are; the new path, or nothing (with `error`) when it cannot be moved.
std::optional<std::filesystem::path> keepAside(const std::filesystem::path& path,
                                               std::string_view tag, std::string& error);

}  // namespace el
