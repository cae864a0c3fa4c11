// make_ambience FILE.wav: writes the app's shared music, a calm pad of four chords with a slow
// bell-like arpeggio over it, 32 s long at 22050 Hz, 16-bit mono. Everything is written into
// one circular buffer (a note that rings past the end goes on at the start), so the clip loops
// without a seam. The same program always writes the same bytes.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kLength = 32.0;  // seconds: four chords of 8 s
constexpr double kPi = 3.14159265358979323846;

double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

struct Loop {
  std::vector<double> s = std::vector<double>(static_cast<size_t>(kRate * kLength));
  void add(double t, double v) {
    const long n = static_cast<long>(s.size());
    long i = static_cast<long>(std::lround(t * kRate)) % n;
    if (i < 0) i += n;
    s[static_cast<size_t>(i)] += v;
  }
};

// A soft pad chord: each note two slightly detuned sines with a quieter octave, faded in and out
// with a raised cosine over `span` seconds centred on `centre`.
void pad(Loop& out, const std::vector<double>& notes, double centre, double span) {
  const double start = centre - span / 2;
  for (double note : notes) {
    const double f = midiHz(note);
    for (long k = 0; k < static_cast<long>(span * kRate); ++k) {
      const double t = static_cast<double>(k) / kRate;
      const double env = 0.5 - 0.5 * std::cos(2 * kPi * t / span);
      const double abs = start + t;
      const double v = std::sin(2 * kPi * f * 0.998 * abs) + std::sin(2 * kPi * f * 1.002 * abs) +
                       0.25 * std::sin(2 * kPi * f * 2 * abs + 0.7);
      out.add(abs, 0.055 * env * v);
    }
  }
}

// A bell-like note: a fast attack, a long exponential ring, a few inharmonic partials.
void bell(Loop& out, double note, double at, double gain) {
  const double f = midiHz(note);
  const double ring = 2.4;  // seconds to fall to 1/e
  for (long k = 0; k < static_cast<long>(ring * 4 * kRate); ++k) {
    const double t = static_cast<double>(k) / kRate;
    const double env = (1 - std::exp(-t / 0.01)) * std::exp(-t / ring);
    const double v = std::sin(2 * kPi * f * t) +
                     0.3 * std::sin(2 * kPi * f * 2.76 * t) * std::exp(-t / 0.6) +
                     0.12 * std::sin(2 * kPi * f * 5.4 * t) * std::exp(-t / 0.25);
    out.add(at + t, gain * env * v);
  }
}

bool writeWav(const std::string& file, const std::vector<std::int16_t>& pcm) {
  std::ofstream f(file, std::ios::binary);
  if (!f) return false;
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) f.put(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  auto u16 = [&](std::uint16_t v) {
    f.put(static_cast<char>(v & 0xFF));
    f.put(static_cast<char>(v >> 8));
  };
  const std::uint32_t bytes = static_cast<std::uint32_t>(pcm.size() * 2);
  f.write("RIFF", 4);
  u32(36 + bytes);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  f.write("data", 4);
  u32(bytes);
  for (std::int16_t v : pcm) u16(static_cast<std::uint16_t>(v));
  return static_cast<bool>(f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_ambience FILE.wav\n");
    return 2;
  }
  Loop music;
  // C major 7, A minor 7, F major 7, G with its sixth: 8 s each, overlapping by 2 s either side.
  const std::vector<std::vector<double>> chords = {
      {48, 55, 64, 71}, {45, 52, 60, 67}, {41, 48, 57, 64}, {43, 50, 59, 64}};
  for (size_t c = 0; c < chords.size(); ++c)
    pad(music, chords[c], 8.0 * static_cast<double>(c) + 4, 12);
  // One bell every second, walking up and down the chord in the octave above.
  const int walk[] = {0, 1, 2, 3, 2, 1, 2, 1};
  for (int beat = 0; beat < 32; ++beat) {
    const auto& chord = chords[static_cast<size_t>(beat / 8)];
    const double note = chord[static_cast<size_t>(walk[beat % 8])] + 12;
    bell(music, note, beat + 0.5, beat % 2 == 0 ? 0.05 : 0.035);
  }
  // Gentle low-pass: two one-pole filters, each first run once round the loop without writing,
  // so it enters the loop as it leaves it (no start); then a level that leaves room for
  // narration and beeps.
  std::vector<double> s = music.s;
  const double a = 0.18;
  for (int pole = 0; pole < 2; ++pole) {
    double y = 0;
    for (double v : s) y += a * (v - y);
    for (double& v : s) v = y = y + a * (v - y);
  }
  double peak = 0;
  for (double v : s) peak = std::max(peak, std::fabs(v));
  const double gain = peak > 0 ? 0.35 / peak : 0;
  std::vector<std::int16_t> pcm(s.size());
  for (size_t i = 0; i < s.size(); ++i)
    pcm[i] = static_cast<std::int16_t>(std::lround(s[i] * gain * 32767));

  std::error_code ec;
  const std::filesystem::path out(argv[1]);
  if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path(), ec);
  if (!writeWav(argv[1], pcm)) {
    std::fprintf(stderr, "make_ambience: %s cannot be written\n", argv[1]);
    return 1;
  }
  return 0;
}
