// make_part_videos --out DIR --narration DIR --pictures DIR [--details DIR] [--jobs N]
//
// Encodes, into DIR:
//   av_sync.mp4   the timing clip the decoder's tests read: 320x180 at 30 pictures a second for
//                 two minutes; every picture carries its number as 16 black or white blocks along
//                 the top, every whole second is a white picture with a 1 kHz beep starting on it.
//   PART.mp4      one clip a part card (pictures/NN-part-name.png): the card, cut away by a
//                 sweep from left to right, with the part's English name and description
//                 narration as its sound (a soft tone when there is none), 1280x720 at 25.
//   ms/PART.mp4   the same clip in Malay: the card drawn again with the Malay name of the part's
//                 Detail (details/PART.json, language 1) in its title band, and the Malay name
//                 and description narration. A part whose Detail has no Malay name gets none
//                 (the app then plays the English clip).
// A clip newer than its card, Detail and narration is left alone. Clips are encoded N at once
// (--jobs, by default the number of cores, at most 4), each into a temporary file renamed when
// whole, so a build stopped half-way never leaves a broken clip that looks up to date.

#include <sndfile.h>
#include <stb_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tools/pictures/PartPictures.h"
#include "tools/videos/ClipEncoder.h"

namespace fs = std::filesystem;
using el::videos::ClipEncoder;

namespace {

constexpr int kRate = 48000;
constexpr double kPi = 3.14159265358979323846;

std::mutex g_errMutex;
void report(const std::string& line) {
  std::lock_guard<std::mutex> lock(g_errMutex);
  std::cerr << "make_part_videos: " << line << '\n';
}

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

// A clip is written under another name and renamed when whole.
fs::path partFile(const fs::path& file) { return file.string() + ".part"; }

bool finishClip(ClipEncoder& enc, const fs::path& file) {
  std::string error;
  std::error_code ec;
  if (!enc.finish(error)) {
    report(file.string() + ": " + error);
    fs::remove(partFile(file), ec);
    return false;
  }
  fs::rename(partFile(file), file, ec);
  if (ec) {
    report(file.string() + ": cannot write the clip: " + ec.message());
    fs::remove(partFile(file), ec);
    return false;
  }
  return true;
}

bool encodeTimingClip(const fs::path& file) {
  const int w = 320, h = 180, fps = 30, seconds = 120;
  ClipEncoder enc;
  std::string error;
  if (!enc.open(partFile(file).string(), w, h, fps, kRate, error)) {
    report(file.string() + ": " + error);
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
  return finishClip(enc, file);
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
  if (!enc.open(partFile(file).string(), w, h, fps, kRate, error)) {
    report(file.string() + ": " + error);
    return false;
  }
  // The card, fitted into the middle of the picture, on the background; and the same with the
  // card cut away (warm, hatched). Every picture is made of these two and the sweep's line.
  const double k = std::min(1040.0 / card.w, 560.0 / card.h);
  const int cw = int(card.w * k), ch = int(card.h * k);
  const int x0 = (w - cw) / 2, y0 = (h - ch) / 2 - 20;
  std::vector<std::uint8_t> whole(size_t(w) * h * 4), cutAway;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &whole[(size_t(y) * w + x) * 4];
      int r = 18 + y * 20 / h, g = 26 + y * 24 / h, b = 44 + y * 40 / h;
      if (x >= x0 && x < x0 + cw && y >= y0 && y < y0 + ch) {
        const std::uint8_t* c =
            &card.rgba[(size_t(std::min(int((y - y0) / k), card.h - 1)) * card.w +
                        size_t(std::min(int((x - x0) / k), card.w - 1))) *
                       4];
        r = c[0], g = c[1], b = c[2];
      }
      p[0] = std::uint8_t(r), p[1] = std::uint8_t(g), p[2] = std::uint8_t(b), p[3] = 255;
    }
  cutAway = whole;
  for (int y = y0; y < y0 + ch; ++y)
    for (int x = x0; x < x0 + cw; ++x) {
      std::uint8_t* p = &cutAway[(size_t(y) * w + x) * 4];
      bool hatch = ((x + y) / 12) % 2 == 0;
      p[0] = std::uint8_t(std::min(255, p[0] / 2 + (hatch ? 150 : 110)));
      p[1] = std::uint8_t(p[1] / 2 + (hatch ? 70 : 50));
      p[2] = std::uint8_t(p[2] / 3);
    }
  std::vector<std::uint8_t> rgba = whole;
  const int frames = int(length * fps);
  for (int n = 0; n < frames; ++n) {
    const double t = double(n) / fps;
    const double sweep = std::clamp(t / (length - 0.5), 0.0, 1.0);
    const int cut = x0 + int(sweep * cw);
    for (int y = y0; y < y0 + ch; ++y) {
      const size_t row = size_t(y) * w * 4;
      std::copy(cutAway.begin() + long(row + size_t(x0) * 4),
                cutAway.begin() + long(row + size_t(cut) * 4),
                rgba.begin() + long(row + size_t(x0) * 4));
      std::copy(whole.begin() + long(row + size_t(cut) * 4),
                whole.begin() + long(row + size_t(x0 + cw) * 4),
                rgba.begin() + long(row + size_t(cut) * 4));
      for (int x = std::max(x0, cut - 2); x < std::min(x0 + cw, cut + 3); ++x)
        std::fill_n(rgba.begin() + long(row + size_t(x) * 4), 3, std::uint8_t(255));
    }
    const int done = 80 + int(t / length * (w - 160));
    for (int y = h - 36; y < h - 28; ++y)
      for (int x = 80; x < w - 80; ++x)
        std::fill_n(rgba.begin() + long((size_t(y) * w + x) * 4), 3,
                    std::uint8_t(x < done ? 230 : 70));
    if (!enc.addFrame(rgba)) break;
    const size_t from = size_t(double(n) / fps * kRate), to = size_t(double(n + 1) / fps * kRate);
    enc.addSound(sound.data() + from * 2, std::min(to, total) - std::min(from, total));
  }
  return finishClip(enc, file);
}

bool newer(const fs::path& out, const std::vector<fs::path>& inputs) {
  std::error_code ec;
  if (!fs::exists(out, ec)) return false;
  auto t = fs::last_write_time(out, ec);
  for (auto& in : inputs)
    if (fs::exists(in, ec) && fs::last_write_time(in, ec) > t) return false;
  return true;
}

// Reads a PNG card as RGBA; false when it cannot.
bool readCard(const fs::path& file, Card& card) {
  int n = 0;
  unsigned char* px = stbi_load(file.string().c_str(), &card.w, &card.h, &n, 4);
  if (!px) return false;
  card.rgba.assign(px, px + size_t(card.w) * card.h * 4);
  stbi_image_free(px);
  return true;
}

Card fromImage(const el::vision::Image& image) {
  Card card;
  card.w = image.width, card.h = image.height;
  card.rgba.resize(size_t(card.w) * card.h * 4);
  for (size_t i = 0; i < size_t(card.w) * card.h; ++i) {
    const std::uint8_t* bgr = &image.pixels[i * size_t(image.channels)];
    std::uint8_t* p = &card.rgba[i * 4];
    p[0] = bgr[2], p[1] = bgr[1], p[2] = bgr[0], p[3] = 255;
  }
  return card;
}

// The name of language `index` in the Detail `file`; empty when the file or the name is not there.
std::string detailName(const fs::path& file, size_t index, std::string& problem) {
  std::ifstream in(file);
  if (!in) {
    problem = "cannot read " + file.string();
    return {};
  }
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  const nlohmann::json* name = nullptr;
  if (j.is_object() && j.contains("language") && j["language"].is_array() &&
      j["language"].size() > index && j["language"][index].is_object()) {
    auto it = j["language"][index].find("name");
    if (it != j["language"][index].end() && it->is_string()) name = &*it;
  }
  if (!name || name->get<std::string>().empty()) {
    problem = file.string() + ": no name in language " + std::to_string(index);
    return {};
  }
  return name->get<std::string>();
}

// One clip to encode: the card, and the name and description narration in the clip's language.
struct Clip {
  fs::path file;
  std::optional<fs::path> cardFile;  // read when the clip is encoded; else `card` is drawn
  Card card;
  fs::path name, description;
};

bool encode(Clip& c) {
  if (c.cardFile && !readCard(*c.cardFile, c.card)) {
    report("cannot read " + c.cardFile->string());
    return false;
  }
  std::vector<float> sound = readSound(c.name);
  if (!sound.empty()) sound.resize(sound.size() + size_t(kRate * 0.4) * 2, 0.0f);
  std::vector<float> d = readSound(c.description);
  sound.insert(sound.end(), d.begin(), d.end());
  const bool ok = encodePartClip(c.file, c.card, std::move(sound));
  c.card = {};  // the pictures of clips done are not kept
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path out, narration, pictures, details;
  int jobs = int(std::min(4u, std::max(1u, std::thread::hardware_concurrency())));
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--out")
      out = argv[i + 1];
    else if (a == "--narration")
      narration = argv[i + 1];
    else if (a == "--pictures")
      pictures = argv[i + 1];
    else if (a == "--details")
      details = argv[i + 1];
    else if (a == "--jobs")
      jobs = std::clamp(std::atoi(argv[i + 1]), 1, 16);
  }
  if (out.empty()) {
    std::cerr << "usage: make_part_videos --out DIR [--narration DIR] [--pictures DIR] "
                 "[--details DIR] [--jobs N]\n";
    return 2;
  }
  std::error_code ec;
  fs::create_directories(out, ec);
  std::atomic<int> failures = 0;
  const bool timingClip = !newer(out / "av_sync.mp4", {});
  std::vector<fs::path> cards;
  for (auto& e : fs::directory_iterator(pictures, ec))
    if (e.path().extension() == ".png") cards.push_back(e.path());
  std::sort(cards.begin(), cards.end());
  std::vector<Clip> clips;
  for (const fs::path& c : cards) {
    std::string stem = c.stem().string();  // NN-part-name
    auto dash = stem.find('-');
    if (dash == std::string::npos) continue;
    std::string id = stem.substr(dash + 1);
    std::replace(id.begin(), id.end(), '-', '_');
    Clip en{out / (id + ".mp4"),
            c,
            {},
            narration / (id + ".en.name.wav"),
            narration / (id + ".en.description.wav")};
    if (!newer(en.file, {c, en.name, en.description})) clips.push_back(std::move(en));
    if (details.empty()) continue;
    // The Malay clip: the card drawn again with the Detail's Malay name.
    const fs::path detail = details / (id + ".json");
    Clip ms{out / "ms" / (id + ".mp4"),
            std::nullopt,
            {},
            narration / (id + ".ms.name.wav"),
            narration / (id + ".ms.description.wav")};
    if (newer(ms.file, {c, detail, ms.name, ms.description})) continue;
    const auto& parts = el::tools::engineParts();
    auto part =
        std::find_if(parts.begin(), parts.end(), [&](auto& p) { return c.filename() == p.file; });
    std::string problem;
    std::string title = detailName(detail, 1, problem);
    if (part == parts.end() || title.empty()) {
      report((part == parts.end() ? c.string() + ": not a part card" : problem) +
             "; no Malay clip for " + id);
      continue;
    }
    ms.card = fromImage(el::tools::drawTitledPartCard(*part, title));
    fs::create_directories(ms.file.parent_path(), ec);
    clips.push_back(std::move(ms));
  }
  // The timing clip is one more job, the last.
  const size_t count = clips.size() + (timingClip ? 1 : 0);
  std::atomic<size_t> next = 0;
  auto work = [&] {
    for (size_t i; (i = next++) < count;)
      if (!(i < clips.size() ? encode(clips[i]) : encodeTimingClip(out / "av_sync.mp4")))
        ++failures;
  };
  std::vector<std::thread> workers;
  for (int i = 1; i < std::min<int>(jobs, int(count)); ++i) workers.emplace_back(work);
  work();
  for (auto& t : workers) t.join();
  return failures ? 1 : 0;
}
