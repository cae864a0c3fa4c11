#pragma once
// Writes RGB pixels (rows top first) as a picture file in the format its name asks for: JPEG for
// ".jpg" and ".jpeg", PNG otherwise. False with the reason when it cannot be written.

#include <cstdint>
#include <string>

namespace el::desktop {

bool writePicture(const std::string& file, const std::uint8_t* rgb, int w, int h,
                  std::string& error);

}  // namespace el::desktop
