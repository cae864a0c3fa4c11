// `enginelab content check`.

#include "content/ContentTypes.h"
#include "content/Detail.h"
#include "platform/assets/Content.h"
#include "platform/core/Registry.h"
#include "platform/core/Runtime.h"
#include "tools/content/ClipChecks.h"
#include "tools/content/ContentFiles.h"
#include "tools/content/LayoutChecks.h"
#include "tools/content/LearnChecks.h"
#include "tools/content/SceneViews.h"

#ifndef ENGINELAB_SOURCE_ASSETS
#define ENGINELAB_SOURCE_ASSETS "assets"
#endif

namespace el::tools {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct CheckRun {
  Content& content;
  fs::path root;
  const SceneViews& views;  // the scene files as the builder sees them, for the scene checks
  std::vector<std::string> problems;  // "FILE: PLACE: WHAT"
  std::set<std::string> reported;     // a problem two checks find (or two scenes inherit) once
  int scenes = 0;
  int assets = 0;
  std::ostream* out = nullptr;  // for what a check tells beside its problems

  void report(std::string line) {
    if (reported.insert(line).second) problems.push_back(std::move(line));
  }
  void report(const std::string& file, const std::string& place, const std::string& what) {
    report(file + ": " + place + ": " + what);
  }
  Report reporter() {
    return [this](const std::string& l) { report(l); };
  }
};

// Every scene of the build list; a broken one does not stop the others.
void checkScenes(CheckRun& run) {
  std::vector<std::string> list = run.content.buildList();
  if (list.empty()) run.report("assets/scenes: no scenes to load");
  for (size_t i = 0; i < list.size(); ++i) {
    Scene scene(list[i], static_cast<int>(i));
    ++run.scenes;
    if (!run.content.buildScene(list[i], scene))
      for (const std::string& e : run.content.errors()) run.report(e);
  }
}

// The asset kind Content gives a file by its extension, or null for files it does not load.
const char* assetKindOf(const fs::path& file) {
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
  if (ext == ".json") return "";  // named by its "type"
  if (ext == ".png") return "Picture";
  if (ext == ".wav" || ext == ".ogg") return "AudioClip";
  if (ext == ".gltf" || ext == ".glb") return "Model";
  return nullptr;
}

// Every asset file outside scenes/ and the node-file folders, loaded as a reference to it would
// load it. Model files are nodes, not typed assets: counted here, checked by checkModels.
void checkAssets(CheckRun& run) {
  std::vector<fs::path> files;
  std::error_code ec;
  const fs::path scenes = run.root / "scenes";
  for (auto it = fs::recursive_directory_iterator(run.root, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    if (it->path() == scenes) {
      it.disable_recursion_pending();
      continue;
    }
    const fs::path top = *it->path().lexically_relative(run.root).begin();
    if (std::any_of(std::begin(kNodeFileFolders), std::end(kNodeFileFolders),
                    [&top](const char* f) { return top == f; })) {
      if (it->is_regular_file(ec) && it->path().extension() == ".json") ++run.assets;
      continue;
    }
    const char* kind = assetKindOf(it->path());
    if (!it->is_regular_file(ec) || !kind) continue;
    if (*kind && !Registry::asset(kind)) continue;  // a kind this build does not load
    files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    ++run.assets;
    const std::string rel = file.lexically_relative(run.root).generic_string();
    std::string error;
    if (run.content.asset(rel, refTypeOf<Asset>(), error)) continue;
    // Content words it as 'the asset "PATH" ...'; the file leads the line here instead.
    const std::string prefix = "the asset " + quoted(rel);
    if (error.rfind(prefix, 0) == 0) error.erase(0, prefix.size());
    const std::string shownFile = "assets/" + rel;
    if (error.rfind(": ", 0) != 0) {
      // The file as a whole: not JSON, no type, an unknown kind.
      run.report(shownFile + ":" + (error.rfind(" is ", 0) == 0 ? error.substr(3) : error));
      continue;
    }
    // The reader's field problems come joined by "; ", one "PLACE: WHAT" each.
    error.erase(0, 2);
    for (size_t start = 0; start <= error.size();) {
      size_t end = error.find("; ", start);
      if (end == std::string::npos) end = error.size();
      run.report(shownFile + ": " + error.substr(start, end - start));
      start = end + 2;
    }
  }
}

// Every Detail needs its English and Malay title and description.
void checkLanguages(CheckRun& run) {
  for (const auto& [path, asset] : run.content.loadedAssets()) {
    const auto* detail = dynamic_cast<const content::Detail*>(asset.get());
    if (!detail) continue;
    const std::string file = "assets/" + path;
    for (int lang : {content::kEnglish, content::kMalay}) {
      const auto i = static_cast<size_t>(lang);
      const std::string what =
          "missing " + std::string(content::Localization::languageNames[i]) + " text";
      const std::string place = "language[" + std::to_string(i) + "]";
      if (i >= detail->language.size() || detail->language[i].isEmptySlot()) {
        run.report(file, place, what);
        continue;
      }
      if (detail->language[i].name.empty()) run.report(file, place + ".name", what);
      if (detail->language[i].description.empty()) run.report(file, place + ".description", what);
    }
  }
}

struct Check {
  const char* name;
  void (*run)(CheckRun&);
};

// The checks, in order (languages reads the assets the earlier checks loaded). A new check is
// one function and one line here.
constexpr Check kChecks[] = {
    {"scenes", checkScenes},
    {"assets", checkAssets},
    {"models", [](CheckRun& r) { checkModels(r.root, r.views, r.reporter()); }},
    {"instances and overlays", [](CheckRun& r) { checkExpansion(r.views, r.reporter()); }},
    {"languages", checkLanguages},
    {"captions", [](CheckRun& r) { checkCaptions(r.content, r.views, r.reporter()); }},
    {"catalogue", [](CheckRun& r) { checkCatalogue(r.content, r.root, r.reporter()); }},
    {"part order", [](CheckRun& r) { checkPartOrder(r.content, r.views, r.reporter()); }},
    {"picture targets", [](CheckRun& r) { checkPictureTargets(r.views, r.reporter()); }},
    {"part records", [](CheckRun& r) { checkPartRecords(r.content, r.views, r.reporter()); }},
    {"video links", [](CheckRun& r) { checkVideoLinks(r.content, r.views, r.reporter()); }},
    {"printed sizes", [](CheckRun& r) { checkPrintedSizes(r.views, r.reporter()); }},
    {"topics and quizzes",
     [](CheckRun& r) { checkLearningContent(r.content, r.root, r.reporter()); }},
    {"animation clips", [](CheckRun& r) { checkAnimationClips(r.content, r.root, r.reporter()); }},
    {"pictures",
     [](CheckRun& r) { checkPictureRichness(r.content, r.views, r.reporter(), *r.out); }},
};

}  // namespace

int runCheck(const fs::path& root, std::ostream& out, const std::function<void()>& registerTypes) {
  registerPlatformTypes();
  content::registerContentTypes();
  if (registerTypes) registerTypes();
  // Some behaviours ask the runtime (the screen size) as soon as they join a node; scenes are
  // built as the app builds them, never started.
  std::optional<Runtime> runtime;
  if (!Runtime::current()) runtime.emplace();
  Content content(root);
  // Assets that refer to other assets find them through the current content.
  Content* previous = currentContent();
  setCurrentContent(&content);
  const SceneViews views(root);
  CheckRun run{content, root, views, {}, {}};
  run.out = &out;
  for (const Check& check : kChecks) check.run(run);
  setCurrentContent(previous);
  for (const std::string& p : run.problems) out << p << '\n';
  if (!run.problems.empty()) {
    out << "check: " << run.problems.size() << " problem" << (run.problems.size() == 1 ? "" : "s")
        << " in " << run.scenes << " scenes and " << run.assets << " assets\n";
    return 1;
  }
  out << "check: no problems in " << run.scenes << " scenes and " << run.assets << " assets\n";
  return 0;
}

}  // namespace el::tools
