#pragma once
// Internal: nearest neighbours of 256-bit binary descriptors (ORB) among a fixed set, by
// locality-sensitive hashing with our own tables. Each table keys on 14 fixed bits; a query
// probes its own bucket and the 14 buckets one bit away, then compares candidates with
// popcount. OpenCV's LSH index took about 90 ms a frame here; this takes a few.

#include <cstdint>
#include <vector>

namespace el::vision {

class HammingIndex {
 public:
  static constexpr int kBytes = 32;

  // `descriptors` holds count x 32 bytes; `group[i]` is the entry's picture: the ratio test
  // weighs a match against the nearest entry of another picture only (views of one picture
  // repeat its points, and those are no rivals).
  void build(const std::uint8_t* descriptors, int count, std::vector<int> group);

  struct Match {
    int best = -1;
    int bestDistance = 256;
    int rivalDistance = 256;  // nearest entry of another picture
  };
  Match find(const std::uint8_t* query) const;
  int size() const { return count_; }

 private:
  static constexpr int kTables = 12, kKeyBits = 13, kProbes = 0;
  static constexpr int kMaxBucket = 48;
  int count_ = 0;
  std::vector<std::uint64_t> data_;  // 4 words per entry
  std::vector<int> group_;
  std::uint16_t bits_[kTables][kKeyBits];
  std::vector<int> start_[kTables];  // bucket -> first slot in entries_, 2^kKeyBits + 1
  std::vector<int> entries_[kTables];
  mutable std::vector<std::uint32_t> seen_;  // query stamp per entry, to compare each once
  mutable std::uint32_t stamp_ = 0;
  int key(int table, const std::uint64_t* d) const;
};

}  // namespace el::vision
