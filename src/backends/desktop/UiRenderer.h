#pragma once
// Draws the canvases: images (tint, override picture, fills, preserved aspect), labels (rich
// text through the glyph atlas) and snapshot backdrops, in the order of UiOrder.h, batched by
// texture into one vertex buffer.

#include <filesystem>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "backends/desktop/Gl.h"
#include "backends/desktop/TextLayout.h"
#include "backends/desktop/Textures.h"
#include "backends/desktop/VideoTextures.h"

namespace el {
class Node;
class Image;
class Label;
class SnapshotEffect;
class VideoSurface;
}  // namespace el

namespace el::desktop {

class UiRenderer {
 public:
  // Gives the blurred capture of a snapshot effect (made when needed); null draws nothing.
  using SnapshotSource = std::function<const Texture*(SnapshotEffect&)>;

  bool init(const std::filesystem::path& fontFolder, Textures& textures, std::string& error);
  void release();
  // Draws every active canvas onto the bound frame buffer of w x h pixels.
  void draw(int w, int h, const SnapshotSource& snapshots);
  Fonts& fonts() { return fonts_; }

 private:
  struct Vertex {
    float x, y, u, v, r, g, b, a;
  };
  struct CachedText {
    std::string text;
    int pixelSize;
    float width, height;
    int alignment;
    bool wrap, bold, rich;
    Color color;
    TextBlock block;
    unsigned frame;
  };

  void drawNode(Node* n, float alpha, const SnapshotSource& snapshots);
  void drawImage(Image& img, float alpha);
  void drawLabel(Label& label, float alpha);
  void drawSnapshot(SnapshotEffect& fx, float alpha, const SnapshotSource& snapshots);
  void drawVideo(VideoSurface& surface, float alpha);  // VideoSurfaceDraw.cpp
  // A text field's label being edited: its scroll that keeps the caret in view, then the
  // selection (before the glyphs) and the caret (after them). Defined in UiCaret.cpp.
  Vec2 fieldScroll(const Label& label, const CachedText& c, float w, float h);
  void drawSelection(const Label& label, const CachedText& c, const Vec3& origin, const Vec3& ux,
                     const Vec3& uy, Vec2 scroll, float alpha);
  void drawCaret(const Label& label, const CachedText& c, const Vec3& origin, const Vec3& ux,
                 const Vec3& uy, Vec2 scroll, float alpha);
  // Clipping to RectMask rects (screen pixels), nested ones intersected.
  void pushClip(const Rect& r);
  void popClip();
  void use(GLuint texture, bool alphaOnly);
  void flush();
  void uploadAtlas();

  Textures* textures_ = nullptr;
  Fonts fonts_;
  std::vector<Texture> atlas_;
  GLuint program_ = 0, vao_ = 0, vbo_ = 0;
  GLint uProj_ = -1, uAlphaOnly_ = -1;
  std::vector<Vertex> verts_;
  GLuint boundTexture_ = 0;
  bool boundAlphaOnly_ = false;
  int width_ = 0, height_ = 0;
  std::unordered_map<const Label*, CachedText> texts_;
  std::unordered_map<const Label*, Vec2> fieldScrolls_;
  std::vector<Rect> clips_;
  VideoTextures videos_;
  unsigned frame_ = 0;
};

}  // namespace el::desktop
