/*
 * Gives content-check tests a scratch folder to fill with files and a way to run one check on it.
 * A test writes its files first and then calls run(), which opens the tree anew each time and
 * returns the reported lines in order. joined() turns them into one text for searches and failure
 * messages.
 */
#pragma once
// A small content tree in a temporary folder, and a check run over it that collects the lines
// it reports.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "content/ContentTypes.h"
#include "platform/assets/Content.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "tools/content/PartChecks.h"
#include "tools/content/SceneViews.h"

namespace el::tools {

class CheckFixture : public ::testing::Test {
 protected:
  using Check = std::function<void(Content&, const SceneViews&, const Report&)>;

  void SetUp() override {
    Log::setEcho(false);
    registerPlatformTypes();
    content::registerContentTypes();
    // The suite name is part of the folder name, so tests of the same name in two suites stay
    // apart.
    root =
        std::filesystem::path(::testing::TempDir()) /
        ("checks_" +
         std::string(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) +
         "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "scenes");
  }
  void write(const std::string& rel, const std::string& text) {
    std::filesystem::create_directories((root / rel).parent_path());
    std::ofstream(root / rel) << text;
  }
  std::vector<std::string> run(const Check& check) {
    Content c(root);
    // Current only while the check runs: it is unset before the local `c` is destroyed, so no
    // pointer to it is left behind.
    setCurrentContent(&c);
    SceneViews views(root);
    std::vector<std::string> lines;
    check(c, views, [&](const std::string& l) { lines.push_back(l); });
    setCurrentContent(nullptr);
    return lines;
  }
  static std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (auto& l : lines) all += l + "\n";
    return all;
  }

  std::filesystem::path root;
};

}  // namespace el::tools
