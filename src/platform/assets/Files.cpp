/*
 * Reads files whole into a string and writes them by filling a temporary neighbour and renaming it
 * over the target.
 */
#include "platform/assets/Files.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

namespace el {

namespace fs = std::filesystem;

bool readTextFile(const fs::path& file, std::string& out, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot be read";
    return false;
  }
  std::stringstream ss;
  // An empty file makes this insertion set the stream's fail bit, yet str() still gives an empty
  // text, so the read succeeds.
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

bool writeFileReplacing(const fs::path& file, std::string_view text, std::string& error) {
  fs::path tmp = file;
  tmp += ".tmp-" + std::to_string(::getpid());  // two tools writing at once never share one
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Buffered bytes may fail only when flushed, so the stream is closed before its state is
    // tested.
    out.close();
    if (!out) {
      error = "cannot be written";
      std::error_code ec;
      fs::remove(tmp, ec);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(tmp, file, ec);
  if (ec) {
    error = "cannot be replaced: " + ec.message();
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}

}  // namespace el
