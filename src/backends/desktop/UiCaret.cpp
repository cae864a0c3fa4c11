// The caret and the selection of the text field being edited, and clipping to masks.

#include <algorithm>
#include <cmath>

#include "backends/desktop/UiRenderer.h"
#include "platform/input/TextInput.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"

namespace el::desktop {

namespace {

// Binary search for the first stop at or after `index`, which relies on the stops being sorted by
// index. An index past the end gives the last stop; only a block without stops gives null.
const CaretStop* stopAt(const TextBlock& b, int index) {
  auto it = std::lower_bound(b.stops.begin(), b.stops.end(), index,
                             [](const CaretStop& s, int i) { return s.index < i; });
  if (it == b.stops.end()) return b.stops.empty() ? nullptr : &b.stops.back();
  return &*it;
}

const Color kSelection{0.25f, 0.5f, 0.95f, 0.35f};

}  // namespace

// The offset is kept per label between frames, so the text moves only when the caret would leave
// the rect. The result has y at 0 or above (text moved up) and x at 0 or below (text moved left).
Vec2 UiRenderer::fieldScroll(const Label& label, const CachedText& c, float w, float h) {
  const InputField* field = TextInput::focused();
  Vec2& scroll = fieldScrolls_[&label];
  const CaretStop* s = field ? stopAt(c.block, static_cast<int>(field->caretIndex())) : nullptr;
  if (!s) return scroll = {};
  FontMetrics fm = fonts_.metrics(label.bold, c.pixelSize);
  // Only as far as needed to bring the caret's line and column inside the rect.
  float top = s->y + fm.ascender + scroll.y, bottom = s->y + fm.descender + scroll.y;
  // With h = 100, a caret top at 112 lowers scroll.y by 12, and a caret bottom at -8 raises it by
  // 8.
  if (top > h) scroll.y -= top - h;
  if (bottom < 0) scroll.y -= bottom;
  float x = s->x + scroll.x;
  // Two pixels are held back at the right edge for the caret's own width: with w = 200 and the
  // caret at 230, scroll.x drops by 32.
  if (x > w - 2) scroll.x -= x - (w - 2);
  if (x < 0) scroll.x -= x;
  // Text that fits never moves; text that overflows never scrolls past its start.
  float lastLine = c.block.stops.empty() ? 0 : c.block.stops.back().y + fm.descender;
  // y counts up from the rect's lower edge, so a last line whose descender is at 0 or above
  // already fits without scrolling.
  if (lastLine >= 0) scroll.y = 0;
  scroll.y = std::max(0.0f, scroll.y);
  float widest = 0;
  for (float lw : c.block.lineWidths) widest = std::max(widest, lw);
  if (widest <= w - 2) scroll.x = 0;
  scroll.x = std::min(0.0f, scroll.x);
  return scroll;
}

// Adds one quad per selected code point, end index excluded. `origin` already includes the scroll,
// so stops are used in the same coordinates as the glyphs.
void UiRenderer::drawSelection(const Label& label, const CachedText& c, const Vec3& origin,
                               const Vec3& ux, const Vec3& uy, Vec2, float alpha) {
  const InputField* field = TextInput::focused();
  if (!field || !field->hasSelection()) return;
  FontMetrics fm = fonts_.metrics(label.bold, c.pixelSize);
  const int a = static_cast<int>(field->selectionStartIndex()),
            b = static_cast<int>(field->selectionEndIndex());
  use(textures_->white().id, false);
  Color col = kSelection;
  col.a *= alpha;
  for (int i = a; i < b; ++i) {
    const CaretStop* s = stopAt(c.block, i);
    const CaretStop* next = stopAt(c.block, i + 1);
    if (!s) continue;
    float x0 = s->x;
    // The last code point of a line has its next stop on another line, so it gets a stub of 0.3 of
    // the pixel size, 12 pixels at size 40. This also makes a selected newline visible.
    float x1 = next && next->y == s->y && next->x > s->x ? next->x : x0 + c.pixelSize * 0.3f;
    float y0 = s->y + fm.descender, y1 = s->y + fm.ascender;
    auto vertex = [&](float x, float y) {
      Vec3 p = origin + ux * x + uy * y;
      verts_.push_back({p.x, p.y, 0, 0, col.r, col.g, col.b, col.a});
    };
    vertex(x0, y0), vertex(x1, y0), vertex(x1, y1);
    vertex(x0, y0), vertex(x1, y1), vertex(x0, y1);
  }
}

void UiRenderer::drawCaret(const Label& label, const CachedText& c, const Vec3& origin,
                           const Vec3& ux, const Vec3& uy, Vec2, float alpha) {
  const InputField* field = TextInput::focused();
  if (!field || !field->caretVisible()) return;
  const CaretStop* s = stopAt(c.block, static_cast<int>(field->caretIndex()));
  if (!s) return;
  FontMetrics fm = fonts_.metrics(label.bold, c.pixelSize);
  // Size 36 gives round(2.52) = 3 pixels; small sizes stay at 2.
  float width = std::max(2.0f, std::round(c.pixelSize * 0.07f));
  float x0 = s->x - width / 2, x1 = x0 + width, y0 = s->y + fm.descender, y1 = s->y + fm.ascender;
  Color col = label.color;
  col.a *= alpha;
  use(textures_->white().id, false);
  auto vertex = [&](float x, float y) {
    Vec3 p = origin + ux * x + uy * y;
    verts_.push_back({p.x, p.y, 0, 0, col.r, col.g, col.b, col.a});
  };
  vertex(x0, y0), vertex(x1, y0), vertex(x1, y1);
  vertex(x0, y0), vertex(x1, y1), vertex(x0, y1);
}

// The scissor applies when a batch is drawn, not when its vertices are queued, so pending ones are
// flushed under the old clip first.
void UiRenderer::pushClip(const Rect& r) {
  flush();
  Rect clip = r;
  if (!clips_.empty()) {
    const Rect& o = clips_.back();
    float x0 = std::max(o.x, r.x), y0 = std::max(o.y, r.y);
    float x1 = std::min(o.xMax(), r.xMax()), y1 = std::min(o.yMax(), r.yMax());
    // An outer clip of x 0 to 100 and an inner one of 80 to 150 leave 80 to 100. Rects that do not
    // overlap would give a negative size, which glScissor rejects, so it is held at 0 and nothing
    // shows.
    clip = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  }
  clips_.push_back(clip);
  glEnable(GL_SCISSOR_TEST);
  glScissor(static_cast<GLint>(std::floor(clip.x)), static_cast<GLint>(std::floor(clip.y)),
            static_cast<GLsizei>(std::ceil(clip.width)),
            static_cast<GLsizei>(std::ceil(clip.height)));
}

// Vertices queued inside the mask are drawn before its scissor is lifted. The stored clips are
// already intersected, so the one below can be restored as it is.
void UiRenderer::popClip() {
  flush();
  if (!clips_.empty()) clips_.pop_back();
  if (clips_.empty()) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  const Rect& clip = clips_.back();
  glScissor(static_cast<GLint>(std::floor(clip.x)), static_cast<GLint>(std::floor(clip.y)),
            static_cast<GLsizei>(std::ceil(clip.width)),
            static_cast<GLsizei>(std::ceil(clip.height)));
}

}  // namespace el::desktop
