/*
 * Builds a short sine tone in memory as a complete WAV file and writes it in one go, and checks
 * other WAV files by walking their chunk headers. The put and le helpers fix the byte order to
 * little-endian, as RIFF requires, whatever the machine. Both public file functions set error only
 * when they return false.
 */
#include "tools/narration/Wav.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <numbers>
#include <sstream>
#include <vector>

namespace el::tools::narration {

namespace {

void put16(std::vector<unsigned char>& b, std::uint16_t v) {
  b.push_back(v & 0xff);
  b.push_back(v >> 8);
}
void put32(std::vector<unsigned char>& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xff);
}
void putTag(std::vector<unsigned char>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }
std::uint32_t le32(const unsigned char* p) {
  // The top byte is widened before the shift: as a plain int, a value of 128 or more moved up by
  // 24 bits would not fit.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint16_t le16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

bool writeToneWav(const std::filesystem::path& file, const Tone& tone, std::string& error) {
  const int frames = static_cast<int>(std::lround(tone.seconds * tone.sampleRate));
  const int fade = std::max(1, static_cast<int>(std::lround(tone.fadeSeconds * tone.sampleRate)));
  std::vector<unsigned char> b;
  b.reserve(44 + 2 * static_cast<size_t>(frames));
  putTag(b, "RIFF");
  // Counts the bytes after this field: 36 of headers plus the samples. The default tone has 0.18 *
  // 22050 = 3969 frames, so 7974 here and 7938 in the data chunk.
  put32(b, 36 + 2 * frames);
  putTag(b, "WAVE");
  putTag(b, "fmt ");
  put32(b, 16);
  put16(b, 1);  // PCM
  put16(b, 1);  // mono
  put32(b, tone.sampleRate);
  put32(b, tone.sampleRate * 2);  // bytes per second
  put16(b, 2);                    // bytes per frame
  put16(b, 16);
  putTag(b, "data");
  put32(b, 2 * frames);
  for (int i = 0; i < frames; ++i) {
    double gain = 1;
    // Distance to the nearer end, so one formula fades both in and out: the gain is 0 at the first
    // and last frame.
    const int edge = std::min(i, frames - 1 - i);
    if (edge < fade) gain = 0.5 - 0.5 * std::cos(std::numbers::pi * edge / fade);
    const double s = tone.amplitude * gain *
                     std::sin(2 * std::numbers::pi * tone.frequency * i / tone.sampleRate);
    put16(b, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(s * 32767))));
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  out.close();
  if (!out) {
    error = "cannot be written";
    return false;
  }
  return true;
}

bool isUsableWav(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  unsigned char h[12];
  if (!in.read(reinterpret_cast<char*>(h), 12) || std::memcmp(h, "RIFF", 4) ||
      std::memcmp(h + 8, "WAVE", 4)) {
    error = "is not a WAV file";
    return false;
  }
  int frameBytes = 0;
  unsigned char chunk[8];
  while (in.read(reinterpret_cast<char*>(chunk), 8)) {
    const std::uint32_t size = le32(chunk + 4);
    if (!std::memcmp(chunk, "fmt ", 4)) {
      unsigned char f[16];
      if (size < 16 || !in.read(reinterpret_cast<char*>(f), 16)) break;
      // Channels times bytes per sample, so mono 16-bit gives 1 * (16 / 8) = 2. It stays 0 until a
      // format chunk is read, which refuses a data chunk that comes first.
      frameBytes = le16(f + 2) * (le16(f + 14) / 8);
      // 16 bytes are already read; the rest is skipped, with the pad byte that follows an
      // odd-sized chunk.
      in.seekg(size - 16 + (size & 1), std::ios::cur);
    } else if (!std::memcmp(chunk, "data", 4)) {
      // A speech program that streams may leave the size unknown (0 or all ones): not usable,
      // since the app takes the clip's length from it.
      if (frameBytes > 0 && size >= static_cast<std::uint32_t>(frameBytes) && size != 0xffffffffu)
        return true;
      break;
    } else {
      in.seekg(size + (size & 1), std::ios::cur);
    }
  }
  error = "is a WAV file without a usable format or data chunk";
  return false;
}

std::string toneKey(const Tone& tone) {
  std::ostringstream s;
  s << "tone " << tone.frequency << ' ' << tone.seconds << ' ' << tone.fadeSeconds << ' '
    << tone.amplitude << ' ' << tone.sampleRate;
  return s.str();
}

}  // namespace el::tools::narration
