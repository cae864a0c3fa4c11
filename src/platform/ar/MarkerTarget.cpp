/*
 * Gives coded markers a comparable identity and keeps the list of those in view. The tracker feeds
 * sightings to deliverFound and losses to deliverLost, which match entries by instance id and
 * change the list before raising the event, so subscribers see the new state. The hex helpers
 * convert byte ids to text and back.
 */
#include "platform/ar/MarkerTarget.h"

#include "platform/ar/MarkerManager.h"

namespace el {

MarkerInstanceId MarkerInstanceId::numeric(std::uint64_t value) {
  MarkerInstanceId id;
  id.dataType = MarkerDataType::Numeric;
  id.numericValue = value;
  return id;
}

MarkerInstanceId MarkerInstanceId::string(std::string value) {
  MarkerInstanceId id;
  id.dataType = MarkerDataType::String;
  id.stringValue = std::move(value);
  return id;
}

MarkerInstanceId MarkerInstanceId::fromBytes(std::vector<std::uint8_t> value) {
  MarkerInstanceId id;
  id.dataType = MarkerDataType::Bytes;
  id.bytes = std::move(value);
  return id;
}

// Only the field chosen by dataType counts: the number 7 and the text "7" are different markers.
bool MarkerInstanceId::operator==(const MarkerInstanceId& o) const {
  if (dataType != o.dataType) return false;
  switch (dataType) {
    case MarkerDataType::Numeric:
      return numericValue == o.numericValue;
    case MarkerDataType::String:
      return stringValue == o.stringValue;
    case MarkerDataType::Bytes:
      return bytes == o.bytes;
  }
  return false;
}

std::string MarkerInstanceId::text() const {
  switch (dataType) {
    case MarkerDataType::Numeric:
      return std::to_string(numericValue);
    case MarkerDataType::String:
      return stringValue;
    case MarkerDataType::Bytes:
      return hexText(bytes);
  }
  return {};
}

std::string hexText(const std::vector<std::uint8_t>& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string s;
  s.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    // High half first: 175 gives 10 and 15, so "af".
    s += kDigits[b >> 4];
    s += kDigits[b & 15];
  }
  return s;
}

// Writes out only on success, so a failed parse leaves the caller's bytes as they were. "0x1F"
// gives one byte, 1 * 16 + 15 = 31; an empty text or a bare "0x" succeeds with no bytes.
bool parseHex(std::string_view text, std::vector<std::uint8_t>& out) {
  if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);
  if (text.size() % 2) return false;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::vector<std::uint8_t> bytes;
  for (size_t i = 0; i < text.size(); i += 2) {
    int hi = digit(text[i]), lo = digit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
  }
  out = std::move(bytes);
  return true;
}

// ---------------------------------------------------------------- MarkerManager

const MarkerTarget* MarkerManager::findActive(const MarkerInstanceId& id) const {
  // The pointer leads into the list itself, so it holds only until a marker is added or removed.
  for (auto& m : active_)
    if (m.instanceId == id) return &m;
  return nullptr;
}

void MarkerManager::deliverFound(const MarkerTarget& target) {
  for (auto& m : active_) {
    if (m.instanceId == target.instanceId) {
      m = target;  // seen again: a new pose or status, no second "found"
      return;
    }
  }
  active_.push_back(target);
  MarkerTarget copy = target;  // subscribers may change the list
  markerFound.raise(copy);
}

void MarkerManager::deliverLost(const MarkerInstanceId& id) {
  for (auto it = active_.begin(); it != active_.end(); ++it) {
    if (it->instanceId == id) {
      // The marker is moved out before the erase so that subscribers still get its full data, and
      // the loop ends after the raise because the erase, or a subscriber, may have invalidated the
      // iterator.
      MarkerTarget copy = std::move(*it);
      active_.erase(it);
      markerLost.raise(copy);
      return;
    }
  }
}

}  // namespace el
