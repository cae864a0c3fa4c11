#pragma once
// What the screen would show, folded into one number, so a backend can leave the screen as it
// is while nothing drawn has changed. It covers every node's activity and transform, every
// component's enabled flag and fields (a label's text, a rect, a colour, a material and what its
// material asset holds), the screen's size, the newest camera frame, and what moves on its own:
// live particles, a playing video, a blinking caret, a screen capture asked for.

#include <cstdint>

namespace el {

class Runtime;

std::uint64_t drawnStateDigest(Runtime& rt);

}  // namespace el
