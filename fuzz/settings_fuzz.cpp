// The settings store's open-and-read path on any file as settings.db: it is used, or moved
// aside as damaged and replaced, or the store runs in memory; reads and a write then work.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Log.h"
#include "platform/store/Settings.h"

namespace fs = std::filesystem;

namespace {
fs::path gDir;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  el::Log::setEcho(false);
  gDir = fs::temp_directory_path() / ("enginelab-fuzz-settings-" + std::to_string(::getpid()));
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(gDir, ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::error_code ec;
  fs::remove_all(gDir, ec);
  fs::create_directories(gDir);
  const fs::path file = gDir / "settings.db";
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  {
    el::SettingsStore s;
    bool persistent = s.open(file);
    for (const std::string& k : s.keys()) {
      if (!s.hasKey(k)) __builtin_trap();
      s.getInt(k, 7);
      s.getString(k, "d");
    }
    s.setInt("written", 42);
    if (s.getInt("written") != 42) __builtin_trap();
    s.close();
    if (persistent) {
      // What was saved is read back.
      el::SettingsStore again;
      if (again.open(file) && again.getInt("written") != 42) __builtin_trap();
    }
  }
  el::Log::clear();
  return 0;
}
