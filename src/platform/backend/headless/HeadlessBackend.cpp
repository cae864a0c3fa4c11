#include <algorithm>

#include "platform/backend/Backend.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace el {

namespace {

// A fixed screen and a simulated clock: every frame lasts exactly `frameTime`, whatever the
// machine, so a scenario gives the same log each run. Nothing is drawn.
class HeadlessBackend final : public Backend {
 public:
  const char* name() const override { return "headless"; }
  bool open(const BackendConfig& c, Runtime& rt) override {
    config_ = c;
    rt.setScreenSize(c.width, c.height);
    return true;
  }
  double beginFrame(Runtime&) override { return config_.frameTime; }
  void endFrame(Runtime&) override {}
  bool screenshot(const std::string& file) override {
    Log::warning("The headless backend draws nothing; no screenshot written to " + file);
    return false;
  }
  void close() override {}
  bool simulated() const override { return true; }

 private:
  BackendConfig config_;
};

std::vector<BackendEntry>& table() {
  static std::vector<BackendEntry> t;
  return t;
}

}  // namespace

std::unique_ptr<Backend> makeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

void BackendRegistry::add(std::string name, std::function<std::unique_ptr<Backend>()> create) {
  auto& t = table();
  std::erase_if(t, [&](auto& e) { return e.name == name; });
  t.insert(t.begin(), {std::move(name), std::move(create)});  // newest first; headless stays last
  auto it = std::find_if(t.begin(), t.end(), [](auto& e) { return e.name == "headless"; });
  if (it != t.end()) std::rotate(it, it + 1, t.end());
}

const std::vector<BackendEntry>& BackendRegistry::entries() {
  if (table().empty() || table().back().name != "headless") add("headless", makeHeadlessBackend);
  return table();
}

std::unique_ptr<Backend> BackendRegistry::create(const std::string& name) {
  for (auto& e : entries())
    if (e.name == name) return e.create();
  return nullptr;
}

}  // namespace el
