#pragma once
// One frame of the desktop renderer: the 3D scene, then the canvases, into an off-screen target
// that the window shows and that screenshots and snapshot backdrops read. Needs a current
// OpenGL 3.3 core context.

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "backends/desktop/Gl.h"
#include "backends/desktop/SceneRenderer.h"
#include "backends/desktop/Textures.h"
#include "backends/desktop/UiRenderer.h"

namespace el::desktop {

class FrameRenderer {
 public:
  // `fonts` is the folder with the bundled fonts (assets/fonts).
  bool init(const std::filesystem::path& fonts, std::string& error);
  void release();
  // Draws the runtime's scenes at w x h pixels; `transparent` clears to no colour at all where
  // no camera draws (for pictures made from the UI).
  void render(int w, int h, bool transparent = false);
  // Copies the last frame onto the window's frame buffer (its drawable size may differ).
  void present(int drawableWidth, int drawableHeight);
  // The last frame as RGB (or RGBA with straight alpha), rows top first.
  bool readPixels(std::vector<std::uint8_t>& out, int& w, int& h, bool withAlpha = false);
  UiRenderer& ui() { return ui_; }

 private:
  struct Snapshot {
    std::uint64_t generation = 0;
    Target blurred, scratch;
    unsigned frame = 0;
  };
  const Texture* snapshot(class SnapshotEffect& fx);
  void pass(GLuint program, const Texture& from, Target& to, float dx, float dy, float radius);

  Textures textures_;
  SceneRenderer scene_;
  UiRenderer ui_;
  Target target_;
  GLuint blurProgram_ = 0, quadVao_ = 0;
  GLint uDir_ = -1, uRadius_ = -1;
  std::unordered_map<const void*, Snapshot> snapshots_;
  unsigned frame_ = 0;
  int width_ = 0, height_ = 0;
};

// Writes RGB (or RGBA, channels 4) pixels, rows top first, as a PNG; false with the reason.
bool writePng(const std::string& file, const std::uint8_t* px, int w, int h, std::string& error,
              int channels = 3);

}  // namespace el::desktop
