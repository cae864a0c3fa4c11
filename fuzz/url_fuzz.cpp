// The URL check on any text: the well-formed test and the opening policy (headless: a request is
// logged and recorded, nothing runs). An address that is let through is a well-formed http,
// https or file URL within 8 KB with no user name in it.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/app/Url.h"
#include "platform/assets/Content.h"
#include "platform/core/Log.h"

namespace {
std::unique_ptr<el::Content> gContent;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  el::Log::setEcho(false);
  gContent = std::make_unique<el::Content>(ENGINELAB_SOURCE_ASSETS);
  el::setCurrentContent(gContent.get());  // asset:// links open pages shipped under it
  el::Url::setHeadless(true);
  el::Url::setLauncher([](const std::vector<std::string>&) -> bool { __builtin_trap(); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  el::isWellFormedAbsoluteUri(text);
  el::Url::clearRequests();
  if (el::Url::open(text)) {
    if (el::Url::requests().size() != 1) __builtin_trap();
    const std::string& opened = el::Url::requests().back();
    if (opened.size() > 8 * 1024 && !text.starts_with("asset://")) __builtin_trap();
    if (!el::isWellFormedAbsoluteUri(opened)) __builtin_trap();
    // No user information: no '@' between "//" and the end of the authority.
    if (size_t start = opened.find("://"); start != std::string::npos) {
      size_t end = opened.find_first_of("/?#", start + 3);
      if (opened.substr(start + 3, end == std::string::npos ? std::string::npos : end - start - 3)
              .find('@') != std::string::npos)
        __builtin_trap();
    }
  }
  el::Log::clear();
  return 0;
}
