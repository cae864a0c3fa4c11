/*
 * Keeps one set of build flags and one random generator for the whole process, so setBuildFlags()
 * and seedRandom() affect all later callers.
 */
#include "platform/app/Application.h"

#include <random>

#include "platform/core/Runtime.h"

#ifndef ENGINELAB_VERSION
#define ENGINELAB_VERSION "0.0.0"
#endif

namespace el {

namespace {
BuildFlags g_flags{false,
#ifdef NDEBUG
                   false,
#else
                   true,
#endif
                   false};
std::mt19937_64& rng() {
  // Seeded from the system at first use, so number sequences differ between runs unless
  // seedRandom() is called.
  static std::mt19937_64 r{std::random_device{}()};
  return r;
}
}  // namespace

std::string Application::version() { return ENGINELAB_VERSION; }

void Application::Quit() {
  if (auto* rt = Runtime::current()) rt->requestQuit();
}

bool Application::isEditor() { return g_flags.editor; }
bool Application::isDevelopmentBuild() { return g_flags.development; }
bool Application::isMobilePlatform() { return g_flags.mobile; }
void Application::setBuildFlags(BuildFlags f) { g_flags = f; }
const BuildFlags& Application::buildFlags() { return g_flags; }

int Application::randomRange(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // The distribution includes both ends, hence the - 1; the test above rules out a reversed range.
  return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(rng());
}

void Application::seedRandom(std::uint64_t seed) { rng().seed(seed); }

}  // namespace el
