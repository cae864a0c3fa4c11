/*
 * Draws a frame into an off-screen target, the scene first and the canvases over it, and from
 * there copies it to the window or reads it back for a picture file. While the canvases are drawn,
 * the UI renderer calls back for snapshot effects, and each gets a shrunken, blurred copy of what
 * the target holds at that moment. The copies are cached by effect and freed after a frame that
 * did not ask for them. init() must succeed before render(), and until a frame has made the target
 * there is nothing to present or read.
 */
#include "backends/desktop/FrameRenderer.h"

#include <png.h>

#include <algorithm>
#include <cstdio>

#include "platform/render/SnapshotEffect.h"

namespace el::desktop {

namespace {

// A screen-filling quad; `radius` 0 copies, otherwise a Gaussian along `dir` (texels).
const char* kQuadVertex = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 p = vec2((gl_VertexID & 1) == 1 ? 1.0 : -1.0, (gl_VertexID & 2) == 2 ? 1.0 : -1.0);
  vUv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
})";

// One pass blurs along one direction only; two passes at right angles make the full blur for far
// fewer samples. Dividing by the sum of the weights keeps the brightness. Radius 4 gives sigma 2
// and nine samples, the outermost weighing exp(-2), about 0.14.
const char* kBlurFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D tex;
uniform vec2 dir;
uniform float radius;
out vec4 outColor;
void main() {
  if (radius < 0.5) { outColor = texture(tex, vUv); return; }
  float sigma = max(radius / 2.0, 0.5);
  vec4 sum = vec4(0.0);
  float total = 0.0;
  int r = int(ceil(radius));
  for (int i = -r; i <= r; ++i) {
    float w = exp(-float(i * i) / (2.0 * sigma * sigma));
    sum += texture(tex, vUv + dir * float(i)) * w;
    total += w;
  }
  outColor = vec4((sum / total).rgb, 1.0);
})";

constexpr int kSnapshotDownscale = 4;  // blur at a quarter of the screen: cheap and soft

}  // namespace

bool FrameRenderer::init(const std::filesystem::path& fonts, std::string& error) {
  if (!scene_.init(textures_, error) || !ui_.init(fonts, textures_, error)) return false;
  blurProgram_ = makeProgram("blur", kQuadVertex, kBlurFragment);
  if (!blurProgram_) {
    error = "the blur shader does not build";
    return false;
  }
  uDir_ = glGetUniformLocation(blurProgram_, "dir");
  uRadius_ = glGetUniformLocation(blurProgram_, "radius");
  // The quad's corners come from gl_VertexID and need no buffers, but a core context draws only
  // with a vertex array bound.
  glGenVertexArrays(1, &quadVao_);
  return true;
}

// Needs the GL context still current, as it deletes GL objects.
void FrameRenderer::release() {
  for (auto& [_, s] : snapshots_) {
    s.blurred.release();
    s.scratch.release();
  }
  snapshots_.clear();
  target_.release();
  scene_.release();
  ui_.release();
  textures_.release();
  if (blurProgram_) glDeleteProgram(blurProgram_);
  if (quadVao_) glDeleteVertexArrays(1, &quadVao_);
  blurProgram_ = quadVao_ = 0;
}

void FrameRenderer::render(int w, int h, bool transparent) {
  ++frame_;
  // The target is rebuilt on the first frame and on a change of size; otherwise its storage is
  // reused.
  if (w != width_ || h != height_ || !target_.fbo) {
    target_.make(w, h, true);
    width_ = w;
    height_ = h;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, target_.fbo);
  if (!scene_.draw(w, h) && transparent) {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // The callback runs in the middle of the UI's drawing, so an effect captures what lies beneath
  // it and not what is drawn later.
  ui_.draw(w, h, [this](SnapshotEffect& fx) { return snapshot(fx); });
  // Captures of effects that were not drawn this frame are freed.
  for (auto it = snapshots_.begin(); it != snapshots_.end();) {
    if (it->second.frame == frame_) {
      ++it;
      continue;
    }
    it->second.blurred.release();
    it->second.scratch.release();
    it = snapshots_.erase(it);
  }
}

// Leaves `to` bound and the viewport at its size, which the caller has to undo. `from` must not be
// the texture of `to`, since GL does not define reading a texture while drawing into it.
void FrameRenderer::pass(GLuint program, const Texture& from, Target& to, float dx, float dy,
                         float radius) {
  glBindFramebuffer(GL_FRAMEBUFFER, to.fbo);
  glViewport(0, 0, to.color.width, to.color.height);
  glUseProgram(program);
  glUniform2f(uDir_, dx, dy);
  glUniform1f(uRadius_, radius);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, from.id);
  glBindVertexArray(quadVao_);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

const Texture* FrameRenderer::snapshot(SnapshotEffect& fx) {
  // The first use creates an entry without a frame buffer, which forces a capture below whatever
  // the effect's generation is.
  Snapshot& s = snapshots_[&fx];
  s.frame = frame_;
  int sw = std::max(1, width_ / kSnapshotDownscale), sh = std::max(1, height_ / kSnapshotDownscale);
  if (s.generation == fx.generation() && s.blurred.fbo && s.blurred.color.width == sw)
    return &s.blurred.color;
  // Capture what is drawn so far, shrink it, then blur it across and down.
  s.generation = fx.generation();
  s.blurred.make(sw, sh, false);
  s.scratch.make(sw, sh, false);
  glDisable(GL_BLEND);
  // The radius is given in screen pixels, so it shrinks with the picture: 40 becomes 10. The cap
  // of 24 limits the shader to 49 samples a pixel in each pass.
  float r = std::clamp(fx.blurRadius / kSnapshotDownscale, 0.0f, 24.0f);
  // Radius 0 makes this pass a plain shrinking copy. The passes then alternate between the two
  // targets, because none can read the one it writes.
  pass(blurProgram_, target_.color, s.scratch, 0, 0, 0);
  pass(blurProgram_, s.scratch.color, s.blurred, 1.0f / float(sw), 0, r);
  pass(blurProgram_, s.blurred.color, s.scratch, 0, 1.0f / float(sh), r);
  // The last pass ended in `scratch`, so the two trade places and `blurred` holds the result that
  // is returned and cached.
  std::swap(s.blurred, s.scratch);
  // The UI renderer carries on drawing after this call, so the target, viewport and blending it
  // was using are put back.
  glBindFramebuffer(GL_FRAMEBUFFER, target_.fbo);
  glViewport(0, 0, width_, height_);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that coverage adds up properly: half-opaque paint on an empty
  // target leaves alpha 0.5, where the colour factors would give 0.25.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  return &s.blurred.color;
}

void FrameRenderer::present(int dw, int dh) {
  if (!target_.fbo) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, dw, dh, GL_COLOR_BUFFER_BIT,
                    dw == width_ && dh == height_ ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool FrameRenderer::readPixels(std::vector<std::uint8_t>& out, int& w, int& h, bool withAlpha) {
  if (!target_.fbo) return false;
  w = width_;
  h = height_;
  std::vector<std::uint8_t> rgba(size_t(w) * h * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, target_.fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // GL's rows start at the bottom. Without alpha the picture is opaque; with it, colours that
  // blending left premultiplied are divided back.
  int n = withAlpha ? 4 : 3;
  out.resize(size_t(w) * h * n);
  for (int y = 0; y < h; ++y) {
    // Turns the picture over: with h = 100, output row 0 is read from GL's row 99.
    const std::uint8_t* src = rgba.data() + size_t(h - 1 - y) * w * 4;
    std::uint8_t* dst = out.data() + size_t(y) * w * n;
    for (int x = 0; x < w; ++x) {
      int a = src[x * 4 + 3];
      // A colour of 64 at alpha 128 becomes 64 * 255 / 128 = 127. Alpha 0 is left out to avoid
      // dividing by zero, and the cap at 255 catches colours brighter than their alpha.
      for (int c = 0; c < 3; ++c)
        dst[x * n + c] = withAlpha && a > 0 && a < 255
                             ? std::uint8_t(std::min(255, src[x * 4 + c] * 255 / a))
                             : src[x * 4 + c];
      if (withAlpha) dst[x * n + 3] = std::uint8_t(a);
    }
  }
  return true;
}

bool writePng(const std::string& file, const std::uint8_t* px, int w, int h, std::string& error,
              int channels) {
  FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) {
    error = file + ": cannot be written";
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports errors by jumping back to this setjmp, so a failure in any of the calls below
  // ends up in this branch, which frees the structs and closes the file.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    error = file + ": the PNG could not be encoded";
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8,
               channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // A low compression level: larger files, but quicker to write.
  png_set_compression_level(png, 3);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y)
    png_write_row(png, const_cast<png_bytep>(px + size_t(y) * w * channels));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes the last buffered bytes, so a full disk may show only here.
  bool ok = std::fclose(f) == 0;
  if (!ok) error = file + ": writing failed";
  return ok;
}

}  // namespace el::desktop
