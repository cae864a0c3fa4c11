// UiRenderer's drawing of video surfaces: the player's picture, fitted into the rect.

#include "backends/desktop/UiRenderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/video/VideoSurface.h"

namespace el::desktop {

void UiRenderer::drawVideo(VideoSurface& surface, float alpha) {
  if (!surface.player) return;
  const VideoFrame& frame = surface.player->frame();
  const Texture* tex = videos_.texture(surface.player.get(), frame);
  if (!tex) return;
  auto* rect = surface.node()->getComponent<RectTransform>();
  if (!rect) return;
  Vec3 c[4];
  rect->worldCorners(c);  // bottom left, bottom right, top right, top left
  Color col = surface.color;
  col.a *= alpha;
  if (col.a <= 0.001f) return;
  float s0 = 0, s1 = 1, t0 = 0, t1 = 1;
  const float rw = (c[1] - c[0]).length(), rh = (c[3] - c[0]).length();
  if (surface.preserveAspect && rw > 0 && rh > 0) {
    const float pa = float(tex->width) / float(tex->height);
    if (rw / rh > pa) {
      const float k = pa * rh / rw;
      s0 = (1 - k) / 2, s1 = 1 - s0;
    } else {
      const float k = rw / pa / rh;
      t0 = (1 - k) / 2, t1 = 1 - t0;
    }
  }
  use(tex->id, false);
  auto at = [&](float s, float t) {
    Vec3 p = c[0] + (c[1] - c[0]) * s + (c[3] - c[0]) * t;
    return Vec2{p.x, p.y};
  };
  auto vertex = [&](float s, float t) {  // s, t in the picture, t up; its rows are top first
    Vec2 p = at(s0 + (s1 - s0) * s, t0 + (t1 - t0) * t);
    verts_.push_back({p.x, p.y, s, 1 - t, col.r, col.g, col.b, col.a});
  };
  vertex(0, 0), vertex(1, 0), vertex(1, 1);
  vertex(0, 0), vertex(1, 1), vertex(0, 1);
}

}  // namespace el::desktop
