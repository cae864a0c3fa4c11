#pragma once
// Per-frame statistics of the benches: each frame timed on its own, then the mean, median, 95th
// and 99th percentile as counters (in microseconds, or in nanoseconds per item when a frame
// handles many items: per tween, per component).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace el::bench {

using Clock = std::chrono::steady_clock;

// Frame times in microseconds -> mean_us, median_us, p95_us, p99_us; with `items` > 0 also
// mean_ns, median_ns, p95_ns, p99_ns per item.
inline void reportFrames(benchmark::State& state, std::vector<double> us, double items = 0) {
  if (us.empty()) return;
  std::sort(us.begin(), us.end());
  double sum = 0;
  for (double v : us) sum += v;
  auto at = [&](double q) {
    return us[std::min(us.size() - 1, static_cast<size_t>(q * static_cast<double>(us.size())))];
  };
  const double figures[4] = {sum / static_cast<double>(us.size()), at(0.5), at(0.95), at(0.99)};
  const char* names[4] = {"mean", "median", "p95", "p99"};
  for (int i = 0; i < 4; ++i) {
    state.counters[std::string(names[i]) + "_us"] = figures[i];
    if (items > 0) state.counters[std::string(names[i]) + "_ns"] = figures[i] * 1000.0 / items;
  }
}

// Runs `frame` once per benchmark iteration, timing each call on its own. With `allocations`
// (the bench's count of operator new calls), also the counter allocs/frame of the frames alone.
template <class Fn>
std::vector<double> timeEachFrame(benchmark::State& state, Fn&& frame,
                                  const std::uint64_t* allocations = nullptr) {
  std::vector<double> us;
  us.reserve(static_cast<size_t>(state.max_iterations));
  const std::uint64_t before = allocations ? *allocations : 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    frame();
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  if (allocations && !us.empty()) {
    const double a = static_cast<double>(*allocations - before);  // before the counter map grows
    state.counters["allocs/frame"] = a / static_cast<double>(us.size());
  }
  return us;
}

}  // namespace el::bench
