// The desktop backend as the app opens it: links open in the system browser while its window is
// open, and only in runs a person drives (scripted runs log them, as headless ones do).

#include <gtest/gtest.h>

#include "backends/desktop/DesktopBackend.h"
#include "platform/app/Url.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace el::desktop {
namespace {

TEST(DesktopBackendTest, LinksOpenWhileAWindowIsOpenUnlessAScriptDrivesIt) {
  Log::setEcho(false);
  for (bool scripted : {false, true}) {
    SCOPED_TRACE(scripted ? "scripted" : "a person at the window");
    Runtime rt;
    DesktopOptions options;
    options.simulatedClock = scripted;
    auto backend = makeDesktopBackend(options);
    BackendConfig config;
    config.width = 320;
    config.height = 240;
    if (!backend->open(config, rt)) GTEST_SKIP() << "no OpenGL 3.3 context";
    EXPECT_EQ(Url::headless(), scripted);
    backend->close();
    EXPECT_TRUE(Url::headless()) << "closed, nothing opens links";
  }
}

}  // namespace
}  // namespace el::desktop
