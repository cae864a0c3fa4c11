/*
 * Works out a clip's length, rate and channel count from its file without decoding samples.
 * readAudioClip opens the file and picks a reader by extension: exactly ".ogg" goes to readOgg,
 * anything else must pass readWav's header check. On failure the reader sets the error and the
 * half-filled clip is dropped, so the caller gets null.
 */
#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace el {

std::string AudioClip::name() const { return std::filesystem::path(file).stem().string(); }

namespace {
// Lowest byte first: 68, 172, 0, 0 gives 68 + 172 * 256 = 44100. The top byte is widened to
// unsigned first, because a value of 128 or more would reach the sign bit of an int.
std::uint32_t le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint16_t le16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

bool readWav(std::ifstream& in, AudioClip& clip, std::string& error) {
  unsigned char h[12];
  if (!in.read(reinterpret_cast<char*>(h), 12) || std::memcmp(h, "RIFF", 4) ||
      std::memcmp(h + 8, "WAVE", 4)) {
    error = "not a WAV file";
    return false;
  }
  int bits = 0;
  std::uint32_t dataBytes = 0;
  bool fmt = false, data = false;
  unsigned char ch[8];
  while (in.read(reinterpret_cast<char*>(ch), 8)) {
    std::uint32_t size = le32(ch + 4);
    if (!std::memcmp(ch, "fmt ", 4)) {
      std::vector<unsigned char> f(size);
      // The last field read ends at byte 16. A shorter chunk leaves fmt false, which the check
      // after the loop turns into an error.
      if (size < 16 || !in.read(reinterpret_cast<char*>(f.data()), size)) break;
      clip.channels = le16(&f[2]);
      clip.sampleRate = static_cast<int>(le32(&f[4]));
      bits = le16(&f[14]);
      fmt = true;
    } else if (!std::memcmp(ch, "data", 4)) {
      dataBytes = size;
      data = true;
      break;
    } else {
      in.seekg(size + (size & 1), std::ios::cur);
    }
    // Chunks are padded to an even size. Other skipped chunks had their pad byte counted in the
    // seek above.
    if (size & 1 && std::memcmp(ch, "fmt ", 4) == 0) in.seekg(1, std::ios::cur);
  }
  if (!fmt || !data || clip.sampleRate <= 0 || clip.channels <= 0 || bits <= 0) {
    error = "a WAV file without a usable format or data chunk";
    return false;
  }
  // At 44100 Hz, 2 channels and 16 bits a second takes 176400 bytes, so 352800 bytes last 2
  // seconds.
  clip.length = static_cast<double>(dataBytes) / (clip.sampleRate * clip.channels * (bits / 8));
  return true;
}

bool readOgg(std::ifstream& in, AudioClip& clip, std::string& error) {
  // The identification header gives the rate; the granule position of the last page the length.
  std::vector<char> all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto* b = reinterpret_cast<const unsigned char*>(all.data());
  size_t n = all.size();
  size_t id = std::string_view(all.data(), n).find("\x01vorbis");
  if (n < 58 || std::memcmp(b, "OggS", 4) || id == std::string_view::npos || id + 16 > n) {
    error = "not an Ogg Vorbis file";
    return false;
  }
  clip.channels = b[id + 11];
  clip.sampleRate = static_cast<int>(le32(b + id + 12));
  std::int64_t granule = 0;
  // Runs at most once. The bound keeps the eight bytes at p + 6 inside the file; if it fails,
  // granule stays 0 and the file is refused below. Granules count samples per channel, so 96000 at
  // 48000 Hz is 2 seconds.
  for (size_t p = std::string_view(all.data(), n).rfind("OggS");
       p != std::string_view::npos && p + 14 <= n;) {
    std::memcpy(&granule, b + p + 6, 8);
    break;
  }
  if (clip.sampleRate <= 0 || granule <= 0) {
    error = "an Ogg file without a usable length";
    return false;
  }
  clip.length = static_cast<double>(granule) / clip.sampleRate;
  return true;
}
}  // namespace

std::unique_ptr<Asset> readAudioClip(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot be read";
    return nullptr;
  }
  auto clip = std::make_unique<AudioClip>();
  clip->file = file.string();
  bool ok = file.extension() == ".ogg" ? readOgg(in, *clip, error) : readWav(in, *clip, error);
  if (!ok) return nullptr;
  return clip;
}

}  // namespace el
