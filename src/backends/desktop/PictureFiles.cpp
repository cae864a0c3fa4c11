/*
 * Chooses the encoder by the file name's extension, compared in lower case so ".JPG" counts too,
 * and hands it packed three-byte pixels.
 */
#include "backends/desktop/PictureFiles.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "backends/desktop/FrameRenderer.h"

namespace el::desktop {

bool writePicture(const std::string& file, const std::uint8_t* rgb, int w, int h,
                  std::string& error) {
  std::string ext = std::filesystem::path(file).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  // A name without an extension also goes to PNG.
  if (ext != ".jpg" && ext != ".jpeg") return writePng(file, rgb, w, h, error);
  // 92 is the quality, on a scale up to 100.
  if (!stbi_write_jpg(file.c_str(), w, h, 3, rgb, 92)) {
    error = file + ": the JPEG could not be written";
    return false;
  }
  return true;
}

}  // namespace el::desktop
