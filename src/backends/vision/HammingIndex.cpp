#include "backends/vision/HammingIndex.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace el::vision {

namespace {

inline int hamming(const std::uint64_t* a, const std::uint64_t* b) {
  return __builtin_popcountll(a[0] ^ b[0]) + __builtin_popcountll(a[1] ^ b[1]) +
         __builtin_popcountll(a[2] ^ b[2]) + __builtin_popcountll(a[3] ^ b[3]);
}

inline bool bit(const std::uint64_t* d, int i) { return (d[i >> 6] >> (i & 63)) & 1; }

}  // namespace

int HammingIndex::key(int table, const std::uint64_t* d) const {
  int k = 0;
  for (int b = 0; b < kKeyBits; ++b) k |= int(bit(d, bits_[table][b])) << b;
  return k;
}

void HammingIndex::build(const std::uint8_t* descriptors, int count, std::vector<int> group) {
  count_ = count;
  group_ = std::move(group);
  data_.assign(size_t(count) * 4, 0);
  std::memcpy(data_.data(), descriptors, size_t(count) * kBytes);
  seen_.assign(size_t(count), 0);
  stamp_ = 0;
  // Keys use the bits nearest to half set (ORB's bits are biased, and biased bits fill some
  // buckets and leave most empty), drawn by a fixed xorshift, different in every table.
  std::vector<int> ones(256, 0);
  for (int i = 0; i < count; ++i)
    for (int b = 0; b < 256; ++b) ones[size_t(b)] += bit(&data_[size_t(i) * 4], b);
  std::vector<int> order(256);
  for (int b = 0; b < 256; ++b) order[size_t(b)] = b;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return std::abs(2 * ones[size_t(a)] - count) < std::abs(2 * ones[size_t(b)] - count);
  });
  const int pool = 160;
  std::uint32_t s = 2463534242u;
  for (int t = 0; t < kTables; ++t)
    for (int b = 0; b < kKeyBits; ++b) {
      s ^= s << 13;
      s ^= s >> 17;
      s ^= s << 5;
      bits_[t][b] = std::uint16_t(order[s % pool]);
    }
  const int buckets = 1 << kKeyBits;
  for (int t = 0; t < kTables; ++t) {
    std::vector<int> keys(static_cast<size_t>(count));
    start_[t].assign(size_t(buckets) + 1, 0);
    for (int i = 0; i < count; ++i) {
      keys[size_t(i)] = key(t, &data_[size_t(i) * 4]);
      ++start_[t][size_t(keys[size_t(i)]) + 1];
    }
    for (int b = 0; b < buckets; ++b) start_[t][size_t(b) + 1] += start_[t][size_t(b)];
    entries_[t].assign(size_t(count), 0);
    std::vector<int> fill(start_[t].begin(), start_[t].end() - 1);
    for (int i = 0; i < count; ++i) entries_[t][size_t(fill[size_t(keys[size_t(i)])]++)] = i;
  }
}

HammingIndex::Match HammingIndex::find(const std::uint8_t* query) const {
  Match m;
  if (count_ == 0) return m;
  std::uint64_t q[4];
  std::memcpy(q, query, kBytes);
  if (++stamp_ == 0) {
    seen_.assign(seen_.size(), 0);
    stamp_ = 1;
  }
  // The best two groups: the winner and its nearest rival of another group.
  int best = -1, d1 = 257, g1 = -1, d2 = 257, g2 = -2;
  for (int t = 0; t < kTables; ++t) {
    int k0 = key(t, q);
    for (int probe = -1; probe < kProbes; ++probe) {
      int k = probe < 0 ? k0 : k0 ^ (1 << probe);
      int first = start_[t][size_t(k)], last = start_[t][size_t(k) + 1];
      // Crowded buckets hold common patterns (flat areas, straight edges): they cost much and
      // tell little, and the other tables still find the point.
      if (last - first > kMaxBucket) continue;
      for (int s = first; s < last; ++s) {
        int i = entries_[t][size_t(s)];
        if (seen_[size_t(i)] == stamp_) continue;
        seen_[size_t(i)] = stamp_;
        int d = hamming(q, &data_[size_t(i) * 4]);
        if (d >= d2) continue;
        int g = group_[size_t(i)];
        if (g == g1) {
          if (d < d1) d1 = d, best = i;
        } else if (d < d1) {
          d2 = d1, g2 = g1;
          d1 = d, g1 = g, best = i;
        } else {
          d2 = d, g2 = g;
        }
      }
    }
  }
  (void)g2;
  m.best = best;
  m.bestDistance = best >= 0 ? d1 : 256;
  m.rivalDistance = std::min(d2, 256);
  return m;
}

}  // namespace el::vision
