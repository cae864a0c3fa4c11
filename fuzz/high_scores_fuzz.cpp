// The high-score reader on any bytes: it reads a list or refuses with a reason, never crashes,
// hangs or allocates without bound; what it reads is written and read back the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "game/HighScoreFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  el::game::HighScoreTable table;
  std::string error;
  if (!el::game::decodeHighScores(std::span<const std::uint8_t>(data, size), table, error)) {
    if (error.empty()) __builtin_trap();  // a refusal always says why
    return 0;
  }
  const std::string again = el::game::encodeHighScores(table);
  el::game::HighScoreTable back;
  if (!el::game::decodeHighScores(
          {reinterpret_cast<const std::uint8_t*>(again.data()), again.size()}, back, error))
    __builtin_trap();
  // Times compare by their bits: a NaN time is read back as the same NaN.
  if (back.scores.size() != table.scores.size() || back.version != table.version) __builtin_trap();
  for (size_t i = 0; i < table.scores.size(); ++i) {
    const auto &a = table.scores[i], &b = back.scores[i];
    if (a.playerName != b.playerName || a.score != b.score ||
        std::memcmp(&a.time, &b.time, sizeof a.time) != 0)
      __builtin_trap();
  }
  return 0;
}
