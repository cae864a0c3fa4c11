#pragma once
// Pictures as GL textures, loaded from their PNG files once and kept for the app's life.

#include <string>
#include <unordered_map>
#include <vector>

#include "backends/desktop/Gl.h"

namespace el {
class Picture;
}

namespace el::desktop {

class Textures {
 public:
  ~Textures();
  // The texture of a picture, or null when its file cannot be decoded (logged once).
  const Texture* picture(const Picture* p);
  const Texture* file(const std::string& path);
  // A 1x1 white texture for plain colours.
  const Texture& white();
  void release();

 private:
  std::unordered_map<std::string, Texture> byFile_;
  Texture white_;
};

// Decodes a PNG (or any format stb_image knows) into RGBA8, rows top first.
bool decodePicture(const std::string& path, std::vector<unsigned char>& rgba, int& w, int& h,
                   std::string& error);

}  // namespace el::desktop
