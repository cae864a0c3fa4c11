// The scene loader on any text: the JSON reading with its nesting bound, the scene builder, the
// field readers and the assets a scene refers to (the shipped ones). Nothing may crash, hang or
// leak; a broken scene is refused and leaves nothing behind.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/App.h"
#include "platform/assets/Content.h"
#include "platform/assets/JsonText.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace fs = std::filesystem;

namespace {

fs::path gRoot;
std::unique_ptr<el::Content> gContent;
std::unique_ptr<el::Runtime> gRuntime;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  el::Log::setEcho(false);
  el::app::registerAllTypes();
  // A content folder of its own: the fuzzed scene, and the shipped assets beside it.
  gRoot = fs::temp_directory_path() / ("enginelab-fuzz-scene-" + std::to_string(::getpid()));
  fs::remove_all(gRoot);
  fs::create_directories(gRoot / "scenes");
  for (const auto& e : fs::directory_iterator(ENGINELAB_SOURCE_ASSETS))
    if (e.path().filename() != "scenes") fs::create_symlink(e.path(), gRoot / e.path().filename());
  gContent = std::make_unique<el::Content>(gRoot);
  el::setCurrentContent(gContent.get());
  gRuntime = std::make_unique<el::Runtime>();
  gRuntime->setSceneSource(gContent->sceneSource());
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(gRoot, ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  {
    nlohmann::json doc;
    std::string error;
    if (!el::parseJsonText(text, doc, error) && error.empty())
      __builtin_trap();  // a refusal says why
  }
  std::ofstream(gRoot / "scenes/Fuzz.json", std::ios::binary | std::ios::trunc) << text;
  {
    el::Scene scene("Fuzz", 0);
    bool built = gContent->buildScene("Fuzz", scene);
    if (!built && !scene.roots().empty()) __builtin_trap();  // a refused scene keeps nothing
  }
  el::Log::clear();
  return 0;
}
