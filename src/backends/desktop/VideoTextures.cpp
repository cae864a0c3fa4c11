/*
 * Keeps one GL texture per owner and uploads a frame only when its generation differs from the
 * stored one. Lookups mark entries as used, and prune() relies on those marks.
 */
#include "backends/desktop/VideoTextures.h"

#include "platform/video/VideoPlayer.h"

namespace el::desktop {

const Texture* VideoTextures::texture(const void* owner, const VideoFrame& frame) {
  Entry& e = entries_[owner];
  e.used = true;
  // A frame without a picture, or with fewer bytes than its size needs, leaves the last upload
  // showing.
  if (frame.generation == 0 || frame.width <= 0 || frame.height <= 0 ||
      frame.rgba.size() < size_t(frame.width) * size_t(frame.height) * 4)
    return e.tex.id ? &e.tex : nullptr;
  if (e.generation == frame.generation && e.tex.id) return &e.tex;
  if (e.tex.id && e.tex.width == frame.width && e.tex.height == frame.height) {
    glBindTexture(GL_TEXTURE_2D, e.tex.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, frame.width, frame.height, GL_RGBA, GL_UNSIGNED_BYTE,
                    frame.rgba.data());
  } else {
    freeTexture(e.tex);
    e.tex = makeTexture(frame.width, frame.height, frame.rgba.data(), GL_RGBA);
  }
  e.generation = frame.generation;
  return &e.tex;
}

// Meant to run once after each drawn frame: entries not asked for are freed, and the others lose
// their mark until they are asked for again.
void VideoTextures::prune() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (!it->second.used) {
      freeTexture(it->second.tex);
      it = entries_.erase(it);
    } else {
      it->second.used = false;
      ++it;
    }
  }
}

void VideoTextures::release() {
  for (auto& [k, e] : entries_) freeTexture(e.tex);
  entries_.clear();
}

}  // namespace el::desktop
