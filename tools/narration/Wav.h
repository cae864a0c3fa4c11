#pragma once
// The narration's own sounds: the recognition beep is a sine tone written here, so it needs no
// recording; spoken clips come from the speech program and are only checked here.

#include <filesystem>
#include <string>

namespace el::tools::narration {

struct Tone {
  double frequency = 880;  // Hz
  double seconds = 0.18;
  double fadeSeconds = 0.01;  // raised-cosine fade at both ends, so the tone starts without a click
  double amplitude = 0.5;     // of full scale
  int sampleRate = 22050;
};

// Writes a mono 16-bit PCM WAV of the tone. Returns false with `error` set when the file cannot
// be written.
bool writeToneWav(const std::filesystem::path& file, const Tone& tone, std::string& error);

// True when `file` is a RIFF/WAVE file with a format chunk and a data chunk holding at least one
// sample frame: what the app's clip loader needs.
bool isUsableWav(const std::filesystem::path& file, std::string& error);

// A text describing the tone, for the manifest's change check.
std::string toneKey(const Tone& tone);

}  // namespace el::tools::narration
