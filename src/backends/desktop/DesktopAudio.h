#pragma once
// Sound for the desktop backend: an SDL audio device fed by the Mixer, and the AudioService the
// app's sources play through. Voices keep time exactly as in headless runs (on the runtime's
// real-time clock), so a clip lasts its length whether or not a sound device exists; the mixer
// only makes it heard. When the default device cannot be opened, SDL's dummy driver is used.

#include <functional>
#include <memory>
#include <string>

namespace el::desktop {

class Mixer;

class DesktopAudio {
 public:
  ~DesktopAudio() { close(); }
  // Opens the device (or the dummy one) and installs the mixing service; `note` gets one line
  // when it falls back.
  void open(const std::function<void(const std::string&)>& note);
  void close();
  bool dummy() const { return dummy_; }

 private:
  std::shared_ptr<Mixer> mixer_;
  unsigned device_ = 0;
  bool dummy_ = false;
};

}  // namespace el::desktop
