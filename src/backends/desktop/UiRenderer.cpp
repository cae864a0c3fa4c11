/*
 * Walks the canvas trees once a frame and turns each visible component into triangles in screen
 * pixels, collected in one vertex list. Drawing code calls use() to choose a texture and then
 * pushes vertices; a change of texture, a clip or a snapshot flushes the list as one draw call, so
 * paint order is kept. Label layouts are cached between frames and their glyphs come from atlas
 * textures that mirror the font pages. init() must succeed before draw(), and release() needs the
 * same GL context.
 */
#include "backends/desktop/UiRenderer.h"

#include <algorithm>
#include <cmath>

#include "backends/desktop/UiOrder.h"
#include "platform/core/Node.h"
#include "platform/input/TextInput.h"
#include "platform/render/SnapshotEffect.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/Picture.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/video/VideoSurface.h"

namespace el::desktop {

namespace {

// Positions arrive as screen pixels with the node transforms already applied, which is what lets
// different nodes share one draw call.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
uniform mat4 proj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = uv;
  vColor = color;
  gl_Position = proj * vec4(pos, 0.0, 1.0);
})";

// With alphaOnly the texture's single channel is glyph coverage and scales only the alpha;
// otherwise the texel multiplies the whole vertex colour.
const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D tex;
uniform int alphaOnly;
out vec4 outColor;
void main() {
  vec4 t = texture(tex, vUv);
  outColor = alphaOnly == 1 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
})";

// A point of the rect in its own unit square (s right, t up) and the corners in screen pixels.
struct RectMap {
  // Bottom left, bottom right, top right, top left. Points are built from the two edges leaving
  // c[0], so a rotated rect maps correctly.
  Vec3 c[4];
  Vec2 at(float s, float t) const {
    Vec3 p = c[0] + (c[1] - c[0]) * s + (c[3] - c[0]) * t;
    return {p.x, p.y};
  }
};

// The corner angles are kept as samples so a radial fill follows the rect's edges exactly.
std::vector<float> radialAngles(float start, float sweep) {
  std::vector<float> a;
  // A full turn takes 64 steps and a tiny one at least 2; a sweep of -90 gives 16 steps of 5.625
  // degrees.
  int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) / 360.0f * 64)));
  for (int i = 0; i <= steps; ++i) a.push_back(start + sweep * float(i) / float(steps));
  float lo = std::min(start, start + sweep), hi = std::max(start, start + sweep);
  // These are the square's diagonals, over the range a full turn either way from 90 can reach.
  // Without a sample there, a triangle would cut straight across the corner.
  for (float corner = -315; corner <= 405; corner += 90)
    if (corner > lo && corner < hi) a.push_back(corner);
  std::sort(a.begin(), a.end());
  // Sorting put the angles in rising order; a negative sweep is turned round so that the list
  // still begins at `start`.
  if (sweep < 0) std::reverse(a.begin(), a.end());
  return a;
}

// Follows a ray from the square's centre to its edge by scaling the larger component to 0.5: 90
// degrees gives (0.5, 1) and 45 gives (1, 1).
Vec2 onSquare(float degrees) {
  float r = degrees * kDeg2Rad, x = std::cos(r), y = std::sin(r);
  float k = 0.5f / std::max(std::fabs(x), std::fabs(y));
  return {0.5f + x * k, 0.5f + y * k};
}

}  // namespace

// Keeps a pointer to `textures`, which must therefore outlive the drawing.
bool UiRenderer::init(const std::filesystem::path& fontFolder, Textures& textures,
                      std::string& error) {
  textures_ = &textures;
  if (!fonts_.load(fontFolder, error)) return false;
  program_ = makeProgram("ui", kVertex, kFragment);
  if (!program_) {
    error = "the UI shader does not build";
    return false;
  }
  uProj_ = glGetUniformLocation(program_, "proj");
  uAlphaOnly_ = glGetUniformLocation(program_, "alphaOnly");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
  glEnableVertexAttribArray(1);
  // The offsets 8 and 16 follow the layout of Vertex: two floats of position, two of uv, then four
  // of colour. Changing its fields means changing these calls.
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(8));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(16));
  glBindVertexArray(0);
  return true;
}

void UiRenderer::release() {
  videos_.release();
  for (auto& t : atlas_) freeTexture(t);
  atlas_.clear();
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (program_) glDeleteProgram(program_);
  vbo_ = vao_ = program_ = 0;
}

void UiRenderer::draw(int w, int h, const SnapshotSource& snapshots) {
  width_ = w;
  height_ = h;
  // Labels drawn from here on are stamped with this number, and the clean-up at the end drops
  // entries with another one.
  ++frame_;
  glViewport(0, 0, w, h);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own source factor of one so that it adds up as coverage: 0.5 drawn over an empty
  // target leaves 0.5, where GL_SRC_ALPHA would leave 0.25.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_);
  Mat4 proj = Mat4::ortho(0, float(w), 0, float(h), -1, 1);
  glUniformMatrix4fv(uProj_, 1, GL_FALSE, proj.m);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  boundTexture_ = 0;
  for (Canvas* c : canvasesInDrawOrder())
    drawNode(c->node(), effectiveAlpha(c->node()->parent()), snapshots);
  flush();
  clips_.clear();
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  // Pruning deletes textures, so it comes after the last flush that could still draw with them.
  videos_.prune();
  // Layouts of labels not drawn this frame are dropped, so the cache follows the scene.
  std::erase_if(texts_, [&](auto& e) { return e.second.frame != frame_; });
}

// Draws the node's own components in list order and then its children, so children lie on top. A
// mask clips its own node as well as everything below it, and nothing may return between pushClip
// and popClip or the clip would leak to later nodes.
void UiRenderer::drawNode(Node* n, float alpha, const SnapshotSource& snapshots) {
  if (!n->activeInHierarchy()) return;
  if (auto* g = n->getComponent<CanvasGroup>(); g && g->enabled()) alpha *= g->alpha;
  if (alpha <= 0.001f) return;  // nothing below can be seen: groups only multiply
  RectTransform* rect = rectOf(n);
  auto* mask = n->getComponent<RectMask>();
  const bool clipped = rect && mask && mask->enabled();
  if (clipped) pushClip(rect->screenRect());
  if (rect) {
    for (auto& comp : n->components()) {
      if (!comp->enabled() || comp->destroyPending()) continue;
      if (auto* fx = dynamic_cast<SnapshotEffect*>(comp.get()))
        drawSnapshot(*fx, alpha, snapshots);
      else if (auto* img = dynamic_cast<Image*>(comp.get()))
        drawImage(*img, alpha);
      else if (auto* label = dynamic_cast<Label*>(comp.get()))
        drawLabel(*label, alpha);
      else if (auto* video = dynamic_cast<VideoSurface*>(comp.get()))
        drawVideo(*video, alpha);
    }
  }
  for (auto& ch : n->children()) drawNode(ch.get(), alpha, snapshots);
  if (clipped) popClip();
}

// Call this before pushing vertices: whatever is pending is drawn with the old texture and mode.
// An unchanged pair returns at once, which is how neighbouring draws join a batch.
void UiRenderer::use(GLuint texture, bool alphaOnly) {
  if (texture == boundTexture_ && alphaOnly == boundAlphaOnly_) return;
  flush();
  boundTexture_ = texture;
  boundAlphaOnly_ = alphaOnly;
}

void UiRenderer::flush() {
  if (verts_.empty() || !boundTexture_) {
    verts_.clear();
    return;
  }
  // This may bind atlas textures itself, so it has to come before the batch's own texture is
  // bound.
  uploadAtlas();
  glBindTexture(GL_TEXTURE_2D, boundTexture_);
  glUniform1i(uAlphaOnly_, boundAlphaOnly_ ? 1 : 0);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts_.size() * sizeof(Vertex)),
               verts_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts_.size()));
  verts_.clear();
}

// Texture i mirrors font page i. A page without a texture gets one made from its current pixels;
// an existing page is sent again in full, and only when dirty.
void UiRenderer::uploadAtlas() {
  auto& pages = fonts_.pages();
  for (size_t i = 0; i < pages.size(); ++i) {
    if (i >= atlas_.size()) {
      atlas_.push_back(
          makeTexture(Fonts::kPageSize, Fonts::kPageSize, pages[i].pixels.data(), GL_RED));
      pages[i].dirty = false;
      continue;
    }
    if (!pages[i].dirty) continue;
    glBindTexture(GL_TEXTURE_2D, atlas_[i].id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, Fonts::kPageSize, Fonts::kPageSize, GL_RED,
                    GL_UNSIGNED_BYTE, pages[i].pixels.data());
    pages[i].dirty = false;
  }
}

void UiRenderer::drawImage(Image& img, float alpha) {
  RectMap m;
  rectOf(img.node())->worldCorners(m.c);
  Color col = img.color;
  col.a *= alpha;
  if (col.a <= 0.001f) return;
  const Picture* pic = img.activeSprite();
  const Texture* tex = textures_->picture(pic);
  // Without a usable picture the white texture is bound, so the image becomes a plain rectangle in
  // its colour.
  use(tex ? tex->id : textures_->white().id, false);

  // The drawn part of the rect's unit square; preserveAspect fits the picture inside, centred.
  float s0 = 0, s1 = 1, t0 = 0, t1 = 1;
  if (img.preserveAspect && pic && pic->width > 0 && pic->height > 0) {
    float rw = (m.c[1] - m.c[0]).length(), rh = (m.c[3] - m.c[0]).length();
    float pa = float(pic->width) / float(pic->height);
    // A square picture in a 200 x 100 rect gives k = 0.5, so s runs from 0.25 to 0.75, the middle
    // 100 pixels. A rect too tall for the picture is handled the same way in t.
    if (rh > 0 && rw / rh > pa) {
      float k = pa * rh / rw;
      s0 = (1 - k) / 2, s1 = 1 - s0;
    } else if (rw > 0) {
      float k = rw / pa / rh;
      t0 = (1 - k) / 2, t1 = 1 - t0;
    }
  }
  // The same s and t set both position and texture coordinate, so a partial fill crops the picture
  // instead of squeezing it. v is 1 - t because the rows are stored top first.
  auto vertex = [&](float s, float t) {  // s, t in the picture's unit square
    Vec2 p = m.at(s0 + (s1 - s0) * s, t0 + (t1 - t0) * t);
    verts_.push_back({p.x, p.y, s, 1 - t, col.r, col.g, col.b, col.a});
  };
  auto quad = [&](float sa, float ta, float sb, float tb) {
    vertex(sa, ta), vertex(sb, ta), vertex(sb, tb);
    vertex(sa, ta), vertex(sb, tb), vertex(sa, tb);
  };
  float amount = std::clamp(img.fillAmount, 0.0f, 1.0f);
  if (img.type != ImageType::Filled) return quad(0, 0, 1, 1);
  if (amount <= 0) return;
  switch (img.fillMethod) {
    case FillMethod::Horizontal:
      return quad(0, 0, amount, 1);
    case FillMethod::Vertical:
      return quad(0, 0, 1, amount);
    case FillMethod::Radial360: {
      if (amount >= 1) return quad(0, 0, 1, 1);
      // From the top, clockwise (angles decrease) unless fillClockwise is off.
      auto angles = radialAngles(90, img.fillClockwise ? -360 * amount : 360 * amount);
      // A fan of triangles around the centre. An amount of 0.25 clockwise runs from 90 down to 0
      // degrees and covers the upper right quarter, its corner included.
      for (size_t i = 0; i + 1 < angles.size(); ++i) {
        Vec2 a = onSquare(angles[i]), b = onSquare(angles[i + 1]);
        vertex(0.5f, 0.5f), vertex(a.x, a.y), vertex(b.x, b.y);
      }
      return;
    }
  }
}

void UiRenderer::drawLabel(Label& label, float alpha) {
  if (label.text.empty() &&
      !(TextInput::focused() && TextInput::focused()->textComponent.get() == &label))
    return;  // an empty field being edited still shows its caret
  RectTransform* rt = rectOf(label.node());
  RectMap m;
  rt->worldCorners(m.c);
  Vec3 ex = m.c[1] - m.c[0], ey = m.c[3] - m.c[0];
  float w = ex.length(), h = ey.length();
  Rect local = rt->rect();
  // Screen pixels per local unit: a rect 100 units high shown 150 pixels high gives 1.5, so a font
  // size of 36 is laid out at 54 pixels.
  float scale = local.height > 0 ? h / local.height : std::fabs(label.node()->lossyScale().y);
  int px = std::max(1, static_cast<int>(std::lround(label.fontSize * scale)));
  if (w <= 0 || h <= 0) return;

  CachedText& c = texts_[&label];
  // A zero lineHeight marks an entry the lookup has just created. The rest compares each input of
  // the layout, colour included because the runs carry it; a new input must be added both here and
  // to CachedText, or stale layouts would be drawn.
  if (c.block.lineHeight == 0 || c.text != label.text || c.pixelSize != px || c.width != w ||
      c.height != h || c.alignment != int(label.alignment) || c.wrap != label.wrap ||
      c.bold != label.bold || c.rich != label.richText || !(c.color == label.color)) {
    auto runs = parseRichText(label.text, label.color, label.richText);
    c = {label.text,
         px,
         w,
         h,
         int(label.alignment),
         label.wrap,
         label.bold,
         label.richText,
         label.color,
         layoutText(fonts_, runs, w, h, {px, label.alignment, label.wrap, label.bold}),
         0};
  }
  c.frame = frame_;
  uploadAtlas();  // glyphs only ever join a page, so pending vertices stay valid
  Vec3 ux = ex / w, uy = ey / h;
  const InputField* field = TextInput::focused();
  const bool editing = field && field->textComponent.get() == &label;
  Vec2 scroll = editing ? fieldScroll(label, c, w, h) : Vec2{};
  // A label that is not being edited loses its offset, so the next edit starts unscrolled.
  if (!editing) fieldScrolls_.erase(&label);
  Vec3 origin = m.c[0] + ux * scroll.x + uy * scroll.y;
  if (editing) drawSelection(label, c, origin, ux, uy, scroll, alpha);
  for (const PlacedGlyph& g : c.block.glyphs) {
    // A limit of 3 shows code points 0 to 2; a negative limit shows everything.
    if (label.maxVisibleCharacters >= 0 && g.index >= label.maxVisibleCharacters) break;
    const Glyph& gl = *g.glyph;
    if (gl.page < 0) continue;
    float a = g.color.a * alpha;
    if (a <= 0.001f) continue;
    use(atlas_[gl.page].id, true);
    float x0 = g.x + float(gl.left), x1 = x0 + float(gl.width);
    // `top` is measured up from the baseline, so y1 is the glyph's upper edge and is paired with
    // v0, the bitmap's top row.
    float y1 = g.y + float(gl.top), y0 = y1 - float(gl.height);
    auto vertex = [&](float x, float y, float u, float v) {
      Vec3 p = origin + ux * x + uy * y;
      verts_.push_back({p.x, p.y, u, v, g.color.r, g.color.g, g.color.b, a});
    };
    vertex(x0, y0, gl.u0, gl.v1), vertex(x1, y0, gl.u1, gl.v1), vertex(x1, y1, gl.u1, gl.v0);
    vertex(x0, y0, gl.u0, gl.v1), vertex(x1, y1, gl.u1, gl.v0), vertex(x0, y1, gl.u0, gl.v0);
  }
  if (editing) drawCaret(label, c, origin, ux, uy, scroll, alpha);
}

void UiRenderer::drawSnapshot(SnapshotEffect& fx, float alpha, const SnapshotSource& snapshots) {
  if (fx.released() || !snapshots) return;
  flush();  // the capture must see everything drawn before this node
  const Texture* tex = snapshots(fx);
  // The callback may draw with its own program, vertex array and textures, so this state is set
  // again even when it returns null. Clearing boundTexture_ makes the next use() take effect.
  glUseProgram(program_);
  glBindVertexArray(vao_);
  boundTexture_ = 0;
  if (!tex) return;
  RectMap m;
  rectOf(fx.node())->worldCorners(m.c);
  Color col = fx.tint;
  col.a *= alpha;
  use(tex->id, false);
  // The capture covers the screen: each corner samples the screen point it sits on.
  auto vertex = [&](int i) {
    verts_.push_back({m.c[i].x, m.c[i].y, m.c[i].x / float(width_), m.c[i].y / float(height_),
                      col.r, col.g, col.b, col.a});
  };
  vertex(0), vertex(1), vertex(2), vertex(0), vertex(2), vertex(3);
  flush();
}

}  // namespace el::desktop
