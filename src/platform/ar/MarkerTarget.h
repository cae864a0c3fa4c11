#pragma once
// What the marker manager reports about a coded marker: its instance id (a number, a text or
// raw bytes, as the marker encodes it), an optional picture of the instance, its status and
// pose, and the marker slot (Trackable of kind Marker) it was seen through.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ar/Trackable.h"

namespace el {

enum class MarkerDataType { String, Numeric, Bytes };
template <>
struct EnumNames<MarkerDataType> {
  static constexpr std::string_view names[] = {"String", "Numeric", "Bytes"};
};

struct MarkerInstanceId {
  MarkerDataType dataType = MarkerDataType::Numeric;
  std::uint64_t numericValue = 0;   // Numeric markers; 0 otherwise
  std::string stringValue;          // String markers
  std::vector<std::uint8_t> bytes;  // Bytes markers

  static MarkerInstanceId numeric(std::uint64_t value);
  static MarkerInstanceId string(std::string value);
  static MarkerInstanceId fromBytes(std::vector<std::uint8_t> value);

  // Two ids are equal when type and the value of that type are equal.
  bool operator==(const MarkerInstanceId& o) const;
  // The value as text: decimal for numbers, the text itself, lower-case hex for bytes.
  std::string text() const;
};

// Lower-case hexadecimal, two digits a byte, no separators.
std::string hexText(const std::vector<std::uint8_t>& bytes);
// Parses hex digits (an even count, optional "0x"); false on anything else.
bool parseHex(std::string_view text, std::vector<std::uint8_t>& out);

// A picture of a marker instance: 32-bit RGBA pixels, rows from the top, width * height * 4
// bytes.
struct MarkerImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

struct MarkerTarget {
  MarkerInstanceId instanceId;
  std::shared_ptr<const MarkerImage> instanceImage;  // null when the instance has none
  TrackingStatus status = TrackingStatus::TRACKED;
  Pose pose{};
  Ref<Trackable> slot;  // empty when the scene has no marker slot
};

}  // namespace el
