/*
 * Queues screenshot requests in one static list until a backend takes them all, which leaves the
 * list empty.
 */
#include "platform/render/ScreenCapture.h"

#include <utility>

namespace el {

namespace {
std::vector<std::string>& pending() {
  static std::vector<std::string> p;
  return p;
}
}  // namespace

void ScreenCapture::CaptureScreenshot(const std::string& file) { pending().push_back(file); }

std::vector<std::string> ScreenCapture::takeRequests() { return std::exchange(pending(), {}); }

}  // namespace el
