// make_part_videos --out DIR --narration DIR --pictures DIR
//
// Encodes, into DIR:
//   av_sync.mp4   the timing clip the decoder's tests read: 320x180 at 30 pictures a second for
//                 two minutes; every picture carries its number as 16 black or white blocks along
//                 the top, every whole second is a white picture with a 1 kHz beep starting on it.
//   PART.mp4      one clip a part card (pictures/NN-part-name.png): the card, cut away by a
//                 sweep from left to right, with the part's English name and description
//                 narration as its sound (a soft tone when there is none), 1280x720 at 25.
// A clip newer than its card and narration is left alone.

#include <sndfile.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "tools/videos/ClipEncoder.h"

namespace fs = std::filesystem;
using el::videos::ClipEncoder;

namespace {

constexpr int kRate = 48000;
constexpr double kPi = 3.14159265358979323846;

// A WAV file as stereo at kRate (linear interpolation); empty when it cannot be read.
std::vector<float> readSound(const fs::path& file) {
  SF_INFO info{};
  SNDFILE* f = sf_open(file.string().c_str(), SFM_READ, &info);
  if (!f) return {};
  std::vector<float> in(size_t(info.frames) * size_t(info.channels));
  sf_readf_float(f, in.data(), info.frames);
  sf_close(f);
  const size_t outFrames = size_t(double(info.frames) * kRate / info.samplerate);
  std::vector<float> out(outFrames * 2);
  for (size_t i = 0; i < outFrames; ++i) {
    double src = double(i) * info.samplerate / kRate;
    size_t a = std::min(size_t(src), size_t(info.frames - 1));
    size_t b = std::min(a + 1, size_t(info.frames - 1));
    float k = float(src - double(a));
    for (int c = 0; c < 2; ++c) {
      int ch = std::min(c, info.channels - 1);
      float va = in[a * info.channels + ch], vb = in[b * info.channels + ch];
      out[i * 2 + c] = va + (vb - va) * k;
    }
  }
  return out;
}

bool encodeTimingClip(const fs::path& file) {
  const int w = 320, h = 180, fps = 30, seconds = 120;
  ClipEncoder enc;
  std::string error;
  if (!enc.open(file.string(), w, h, fps, kRate, error)) {
    std::cerr << "make_part_videos: " << file.string() << ": " << error << '\n';
    return false;
  }
  std::vector<std::uint8_t> rgba(size_t(w) * h * 4);
  const int perFrame = kRate / fps;
  std::vector<float> sound(size_t(perFrame) * 2);
  for (int n = 0; n < seconds * fps; ++n) {
    const bool flash = n % fps == 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        std::uint8_t v = flash ? 255 : 40;
        if (y < 20) v = ((n >> (x / 20)) & 1) ? 255 : 0;  // the picture's number, bit 0 left
        std::uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
        p[0] = p[1] = p[2] = v;
        p[3] = 255;
      }
    if (!enc.addFrame(rgba)) break;
    for (int i = 0; i < perFrame; ++i) {
      const int s = n * perFrame + i;  // sample number in the clip
      const int inSecond = s % kRate;
      float v = inSecond < kRate / 20 ? 0.5f * float(std::sin(2 * kPi * 1000 * s / kRate)) : 0.0f;
      sound[size_t(i) * 2] = sound[size_t(i) * 2 + 1] = v;
    }
    enc.addSound(sound.data(), size_t(perFrame));
  }
  if (!enc.finish(error)) {
    std::cerr << "make_part_videos: " << file.string() << ": " << error << '\n';
    return false;
  }
  return true;
}

struct Card {
  std::vector<std::uint8_t> rgba;
  int w = 0, h = 0;
};

bool encodePartClip(const fs::path& file, const Card& card, std::vector<float> sound) {
  const int w = 1280, h = 720, fps = 25;
  double length = std::clamp(double(sound.size() / 2) / kRate + 1.0, 4.0, 15.0);
  const size_t total = size_t(length * kRate);
  if (sound.empty()) {
    sound.resize(total * 2);
    for (size_t i = 0; i < total; ++i) {
      double t = double(i) / kRate;
      float env = float(std::min({1.0, t * 4, (length - t) * 4}));
      sound[i * 2] = sound[i * 2 + 1] = 0.15f * env * float(std::sin(2 * kPi * 220 * t));
    }
  }
  sound.resize(total * 2, 0.0f);
  ClipEncoder enc;
  std::string error;
  if (!enc.open(file.string(), w, h, fps, kRate, error)) {
    std::cerr << "make_part_videos: " << file.string() << ": " << error << '\n';
    return false;
  }
  // The card, fitted into the middle of the picture.
  const double k = std::min(1040.0 / card.w, 560.0 / card.h);
  const int cw = int(card.w * k), ch = int(card.h * k);
  const int x0 = (w - cw) / 2, y0 = (h - ch) / 2 - 20;
  std::vector<std::uint8_t> rgba(size_t(w) * h * 4);
  const int frames = int(length * fps);
  for (int n = 0; n < frames; ++n) {
    const double t = double(n) / fps;
    const double sweep = std::clamp(t / (length - 0.5), 0.0, 1.0);
    const int cut = x0 + int(sweep * cw);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        std::uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
        int r = 18 + y * 20 / h, g = 26 + y * 24 / h, b = 44 + y * 40 / h;
        if (x >= x0 && x < x0 + cw && y >= y0 && y < y0 + ch) {
          const std::uint8_t* c =
              &card.rgba[(size_t(std::min(int((y - y0) / k), card.h - 1)) * card.w +
                          size_t(std::min(int((x - x0) / k), card.w - 1))) *
                         4];
          r = c[0], g = c[1], b = c[2];
          if (x < cut) {  // cut away: the section shows warm, hatched
            bool hatch = ((x + y) / 12) % 2 == 0;
            r = std::min(255, r / 2 + (hatch ? 150 : 110));
            g = g / 2 + (hatch ? 70 : 50);
            b = b / 3;
          }
          if (std::abs(x - cut) < 3) r = g = b = 255;
        }
        if (y >= h - 36 && y < h - 28 && x >= 80 && x < w - 80)
          r = g = b = x < 80 + int(t / length * (w - 160)) ? 230 : 70;
        p[0] = std::uint8_t(r), p[1] = std::uint8_t(g), p[2] = std::uint8_t(b), p[3] = 255;
      }
    if (!enc.addFrame(rgba)) break;
    const size_t from = size_t(double(n) / fps * kRate), to = size_t(double(n + 1) / fps * kRate);
    enc.addSound(sound.data() + from * 2, std::min(to, total) - std::min(from, total));
  }
  if (!enc.finish(error)) {
    std::cerr << "make_part_videos: " << file.string() << ": " << error << '\n';
    return false;
  }
  return true;
}

bool newer(const fs::path& out, const std::vector<fs::path>& inputs) {
  std::error_code ec;
  if (!fs::exists(out, ec)) return false;
  auto t = fs::last_write_time(out, ec);
  for (auto& in : inputs)
    if (fs::exists(in, ec) && fs::last_write_time(in, ec) > t) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path out, narration, pictures;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--out")
      out = argv[i + 1];
    else if (a == "--narration")
      narration = argv[i + 1];
    else if (a == "--pictures")
      pictures = argv[i + 1];
  }
  if (out.empty()) {
    std::cerr << "usage: make_part_videos --out DIR [--narration DIR] [--pictures DIR]\n";
    return 2;
  }
  std::error_code ec;
  fs::create_directories(out, ec);
  int failures = 0;
  if (!newer(out / "av_sync.mp4", {}) && !encodeTimingClip(out / "av_sync.mp4")) ++failures;
  std::vector<fs::path> cards;
  for (auto& e : fs::directory_iterator(pictures, ec))
    if (e.path().extension() == ".png") cards.push_back(e.path());
  std::sort(cards.begin(), cards.end());
  for (const fs::path& c : cards) {
    std::string stem = c.stem().string();  // NN-part-name
    auto dash = stem.find('-');
    if (dash == std::string::npos) continue;
    std::string id = stem.substr(dash + 1);
    std::replace(id.begin(), id.end(), '-', '_');
    fs::path name = narration / (id + ".en.name.wav"),
             desc = narration / (id + ".en.description.wav");
    fs::path clip = out / (id + ".mp4");
    if (newer(clip, {c, name, desc})) continue;
    Card card;
    int n = 0;
    unsigned char* px = stbi_load(c.string().c_str(), &card.w, &card.h, &n, 4);
    if (!px) {
      std::cerr << "make_part_videos: cannot read " << c.string() << '\n';
      ++failures;
      continue;
    }
    card.rgba.assign(px, px + size_t(card.w) * card.h * 4);
    stbi_image_free(px);
    std::vector<float> sound = readSound(name);
    if (!sound.empty()) sound.resize(sound.size() + size_t(kRate * 0.4) * 2, 0.0f);
    std::vector<float> d = readSound(desc);
    sound.insert(sound.end(), d.begin(), d.end());
    if (!encodePartClip(clip, card, std::move(sound))) ++failures;
  }
  return failures ? 1 : 0;
}
