#include "app/App.h"

#include <csignal>
#include <filesystem>

#include "backends/camera/CameraFeed.h"
#include "backends/camera/VirtualCameraSource.h"
#include "backends/camera/VirtualCameraSteering.h"
#include "content/ContentTypes.h"
#include "diagnostics/DiagnosticsTypes.h"
#include "game/GameTypes.h"
#include "learn/LearnTypes.h"
#include "motion/MotionTypes.h"
#include "platform/app/Application.h"
#include "platform/app/PrintableSheet.h"
#include "platform/app/Url.h"
#include "platform/ar/ArTypes.h"
#include "platform/ar/Tracker.h"
#include "platform/backend/BackendRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/store/DataFolder.h"
#include "quiz/QuizTypes.h"
#include "scan/ScanTypes.h"
#include "shell/ShellTypes.h"
#include "tools/pictures/PartPictures.h"
#include "viewer/ViewerTypes.h"

namespace el::app {

namespace fs = std::filesystem;

void registerAllTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  registerPlatformTypes();
  registerArPlatformTypes();
  content::registerContentTypes();
  registerShellTypes();
  registerScanTypes();
  registerViewerTypes();
  registerMotionTypes();
  registerQuizTypes();
  registerLearnTypes();
  game::registerGameTypes();
  diagnostics::registerDiagnosticsTypes();
}

namespace {

// The tracker's feed: the camera of --camera, or (not given) the first webcam or the virtual
// camera in a window. Headless and scripted runs without --camera keep the scripted feed, so
// scenario scripts say what the camera sees. A simulated clock steps the camera frame by frame.
bool attachCamera(const Options& o, const Backend& backend) {
  if (o.camera.empty() && (o.headless || !o.script.empty())) return true;
  std::string choice = o.camera.empty() ? "auto" : o.camera, error;
  auto source = camera::openCamera(choice, error);
  if (!source) {
    Log::error("--camera " + choice + ": " + error);
    return false;
  }
  Log::info("Camera: " + source->description());
  // Without a script, the virtual camera is held in the hand; each scan scene's strip points it
  // at the scene's first target (SimulatedCameraStrip).
  if (auto* v = dynamic_cast<camera::VirtualCameraSource*>(source.get()); v && o.script.empty()) {
    camera::VirtualView view;
    view.distance = 0.35f;
    view.moving = true;
    v->setView(view);
  }
  camera::CameraFeedOptions fo;
  fo.stepped = backend.simulated();
  // Stepped runs analyse on one core, so nothing in them depends on how work is split; a live
  // camera gets every core.
  auto analyser = camera::makeVisionAnalyser({fo.stepped ? 1 : 0, !fo.stepped});
  auto feed = std::make_unique<camera::CameraFeed>(std::move(source), fo, std::move(analyser));
  // A script says what the camera sees; it asks for the scan scenes' own start (camera
  // steered) when that is what it tests.
  if (auto* steering = dynamic_cast<camera::VirtualCameraSteering*>(feed->steerable());
      steering && !o.script.empty())
    steering->startOnFirstTarget = false;
  tracker().setFeed(std::move(feed));
  return true;
}

}  // namespace

std::string findAssets(const std::string& fromOption, const std::string& programPath) {
  if (!fromOption.empty()) return fromOption;
  if (const char* env = std::getenv("ENGINELAB_ASSETS"); env && *env) return env;
  std::error_code ec;
  // argv[0] may be a bare name found on PATH; the link names the file that runs.
  fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (ec || program.empty()) program = fs::weakly_canonical(fs::path(programPath), ec);
  if (!program.empty()) {
    fs::path bin = program.parent_path();
    for (const fs::path& candidate : {bin.parent_path() / "share/enginelab/assets", bin / "assets"})
      if (fs::is_directory(candidate / "scenes", ec)) return candidate.string();
  }
  return ENGINELAB_SOURCE_ASSETS;
}

std::string findGenerated(const std::string& assets) {
  std::error_code ec;
  fs::path beside = fs::path(assets).lexically_normal();
  if (!beside.has_filename()) beside = beside.parent_path();  // "DIR/" names DIR
  beside = beside.parent_path() / "generated";
  if (fs::is_directory(beside, ec)) return beside.string();
  return Content::defaultGeneratedFolder().string();
}

App::App(Options options) : options_(std::move(options)) {}

App::~App() { stop(); }

bool App::start() {
  Log::setEcho(!options_.quiet);
  Log::setEchoLevel(options_.verbose ? LogLevel::Info : LogLevel::Warning);
  Application::setBuildFlags({options_.editor, options_.development, false});
  registerAllTypes();
  resetArPlatformState();  // a second app in one process (tests) starts with a clean tracker

  if (!options_.dataDir.empty()) setDataFolder(options_.dataDir);
  settings_ = std::make_unique<SettingsStore>();
  // A write past the file-size limit then fails with EFBIG, as on a full disk, and the store
  // goes on in memory; the signal's default would end the app.
  std::signal(SIGXFSZ, SIG_IGN);
  settings_->openInDataFolder();
  if (options_.language >= 0) settings_->setInt("language", options_.language);
  // The whole log of the last run, info lines included, for when something went wrong.
  if (ensureDataFolder()) Log::setFile(dataFolder() / "enginelab.log");
  setCurrentSettings(settings_.get());

  const std::string assets = options_.assets.empty() ? ENGINELAB_SOURCE_ASSETS : options_.assets;
  content_ = std::make_unique<Content>(assets, findGenerated(assets));
  setCurrentContent(content_.get());
  {
    std::string from;
    for (const fs::path& r : content_->roots())
      from += (from.empty() ? "" : ", then ") + r.string();
    Log::info("Content: " + from);
  }
  // "Print markers" draws the sheet with the cards the build made (drawn afresh without them).
  setSheetWriter([roots = content_->roots()](const fs::path& file, std::string& error) {
    std::string cards;
    std::error_code ec;
    for (const fs::path& root : roots)
      if (fs::is_directory(root / "pictures/generated", ec)) {
        cards = (root / "pictures/generated").string();
        break;
      }
    return tools::writePrintableSheet(file.string(), error, cards);
  });
  runtime_ = std::make_unique<Runtime>();
  runtime_->setSceneSource(content_->sceneSource());
  if (runtime_->sceneSource().buildList.empty()) {
    Log::error("No scenes found under " + content_->root().string() + "/scenes");
    return false;
  }

  BackendConfig cfg{options_.width, options_.height, options_.frameTime, options_.fullscreen,
                    options_.sizeGiven};
  std::string want = options_.headless ? "headless" : options_.backend;
  if (!want.empty()) {
    backend_ = BackendRegistry::create(want);
    if (!backend_) {
      Log::error("No backend named \"" + want + "\"");
      return false;
    }
    if (!backend_->open(cfg, *runtime_)) {
      Log::error(std::string("The ") + backend_->name() + " backend could not open");
      return false;
    }
  } else {
    for (auto& e : BackendRegistry::entries()) {
      auto b = e.create();
      if (b->open(cfg, *runtime_)) {
        backend_ = std::move(b);
        break;
      }
      Log::info("The " + e.name + " backend could not open; trying the next one");
    }
  }
  if (!backend_) return false;
  if (!attachCamera(options_, *backend_)) return false;

  std::string first =
      options_.scene.empty() ? runtime_->sceneSource().buildList.front() : options_.scene;
  if (!runtime_->loadNow(first)) return false;
  started_ = true;
  return true;
}

bool App::frame() {
  if (quit_ || !started_) return false;
  double dt = backend_->beginFrame(*runtime_);
  runtime_->frame(dt);
  if (runtime_->quitRequested()) {
    runtime_->quit();  // the quit path of every behaviour
    quit_ = true;
  }
  backend_->endFrame(*runtime_);
  return !quit_;
}

int App::run() {
  for (long n = 0; options_.frames < 0 || n < options_.frames; ++n)
    if (!frame()) break;
  return 0;
}

void App::stop() {
  if (runtime_) runtime_->shutdown();
  // The camera's thread ends with the app, not with the process's static tracker.
  if (dynamic_cast<camera::CameraFeed*>(&tracker().feed())) tracker().setFeed(nullptr);
  if (backend_) backend_->close();
  backend_.reset();
  runtime_.reset();
  setCurrentContent(nullptr);
  setCurrentSettings(nullptr);
  if (settings_) settings_->close();
  Log::setFile({});
  started_ = false;
}

}  // namespace el::app
