#pragma once
// The pictures of video players as GL textures: one texture a player, updated in place
// (glTexSubImage2D) whenever the player has a newer picture.

#include <cstdint>
#include <unordered_map>

#include "backends/desktop/Gl.h"

namespace el {
struct VideoFrame;
}

namespace el::desktop {

class VideoTextures {
 public:
  ~VideoTextures() { release(); }
  // The texture showing `frame` (uploaded when it changed), or null before its first picture.
  const Texture* texture(const void* owner, const VideoFrame& frame);
  // Forgets the textures of owners not asked for since the last call.
  void prune();
  void release();

 private:
  struct Entry {
    Texture tex;
    std::uint64_t generation = 0;
    bool used = true;
  };
  std::unordered_map<const void*, Entry> entries_;
};

}  // namespace el::desktop
