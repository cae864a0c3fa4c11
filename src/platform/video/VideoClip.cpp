/*
 * Makes clip assets from video files and picks a language's own version of a clip. Reading only
 * checks that the file has bytes and records its path. The language lookup falls back to the given
 * clip at every failure, so a caller that passes a clip gets one back.
 */
#include "platform/video/VideoClip.h"

#include "platform/assets/Content.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"

namespace el {

std::unique_ptr<Asset> readVideoClip(const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  // On failure file_size returns the largest value, not 0, so ec has to be tested as well.
  if (std::filesystem::file_size(file, ec) == 0 || ec) {
    error = "an empty or unreadable video file";
    return nullptr;
  }
  auto v = std::make_unique<VideoClip>();
  v->file = file.string();
  return v;
}

const VideoClip* videoClipInLanguage(Content& content, const VideoClip* clip,
                                     const std::string& language) {
  if (!clip || language.empty() || clip->assetPath().empty()) return clip;
  const std::filesystem::path own(clip->assetPath());
  const std::string variant = (own.parent_path() / language / own.filename()).generic_string();
  if (content.findFile(variant).empty()) {
    Log::info("Video \"" + variant + "\" missing: playing \"" + clip->assetPath() + "\"");
    return clip;
  }
  std::string error;
  if (Asset* a = content.asset(variant, refTypeOf<VideoClip>(), error))
    return static_cast<const VideoClip*>(a);
  Log::warning("Video \"" + variant + "\" cannot be played (" + error + "): playing \"" +
               clip->assetPath() + "\"");
  return clip;
}

}  // namespace el
