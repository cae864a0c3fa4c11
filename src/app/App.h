#pragma once
// The app host: wires the runtime to a backend, the content, the settings store and the
// registry of behaviour types, and runs frames.

#include <memory>
#include <string>

#include "app/Cli.h"
#include "platform/assets/Content.h"
#include "platform/backend/Backend.h"
#include "platform/core/Runtime.h"
#include "platform/store/Settings.h"

namespace el::app {

// Registers every behaviour and asset type the content may name.
void registerAllTypes();

class App {
 public:
  explicit App(Options options);
  ~App();

  // Opens the settings, the content and a backend, and loads the first scene. False (with the
  // reason logged) when the app cannot start.
  bool start();
  // One frame: platform events, the runtime's frame, drawing. False once the app has quit.
  bool frame();
  // Runs frames until the app quits or the frame budget of the options is spent.
  int run();
  void stop();

  Runtime& runtime() { return *runtime_; }
  Backend& backend() { return *backend_; }
  Content& content() { return *content_; }
  const Options& options() const { return options_; }
  bool quit() const { return quit_; }
  double frameTime() const { return options_.frameTime; }

 private:
  Options options_;
  std::unique_ptr<SettingsStore> settings_;
  std::unique_ptr<Content> content_;
  std::unique_ptr<Runtime> runtime_;
  std::unique_ptr<Backend> backend_;
  bool quit_ = false;
  bool started_ = false;
};

// Where the shipped content is: --assets, $ENGINELAB_ASSETS, ../share/enginelab/assets from the
// program (an installed or unpacked package), the folder beside the program (the build tree), or
// the source tree it was built from. `programPath` is argv[0]; the running program's own file
// is preferred to it where the system tells it.
std::string findAssets(const std::string& fromOption, const std::string& programPath);
// The files made from the content at build time for those assets: a "generated" folder beside
// the assets folder (as a package installs them), else the build's own.
std::string findGenerated(const std::string& assets);

}  // namespace el::app
