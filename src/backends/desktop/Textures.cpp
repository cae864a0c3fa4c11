/*
 * Loads picture files as GL textures on first request and hands out the same texture from then on,
 * keyed by path. A miss decodes the file to RGBA bytes, uploads them and stores the result; the
 * white texture is made just as lazily. Returned pointers stay valid until release() empties the
 * map, which has to happen while the GL context is still current.
 */
#include "backends/desktop/Textures.h"

#include <stb_image.h>

#include <vector>

#include "platform/core/Log.h"
#include "platform/ui/Picture.h"

namespace el::desktop {

bool decodePicture(const std::string& path, std::vector<unsigned char>& rgba, int& w, int& h,
                   std::string& error) {
  int n = 0;
  unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!px) {
    error = path + ": not a picture that can be decoded (" + stbi_failure_reason() + ")";
    return false;
  }
  rgba.assign(px, px + static_cast<size_t>(w) * h * 4);
  stbi_image_free(px);
  return true;
}

Textures::~Textures() = default;  // GL objects go with the context; release() frees them early

const Texture* Textures::picture(const Picture* p) { return p ? file(p->file) : nullptr; }

const Texture* Textures::file(const std::string& path) {
  auto it = byFile_.find(path);
  if (it == byFile_.end()) {
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    std::string error;
    Texture t;
    if (decodePicture(path, rgba, w, h, error)) {
      t = makeTexture(w, h, rgba.data(), GL_RGBA);
      // Pictures are often drawn much smaller than they are (a logo in a sidebar).
      glGenerateMipmap(GL_TEXTURE_2D);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
      Log::warning(error);
    }
    // A failed decode is stored as well, so the file is not read or logged again until release();
    // the id test below turns that entry into null.
    it = byFile_.emplace(path, t).first;
  }
  return it->second.id ? &it->second : nullptr;
}

const Texture& Textures::white() {
  if (!white_.id) {
    const unsigned char px[4] = {255, 255, 255, 255};
    white_ = makeTexture(1, 1, px, GL_RGBA, false);
  }
  return white_;
}

void Textures::release() {
  for (auto& [_, t] : byFile_) freeTexture(t);
  byFile_.clear();
  freeTexture(white_);
}

}  // namespace el::desktop
