#pragma once
// A fresh, empty folder for the running test: under the temp folder, named after the test (its
// suite and name, then `sub`), so tests that ctest runs side by side never share one.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace el::testing {

inline std::filesystem::path freshTestFolder(const std::string& sub = "") {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "." + test->name();
  if (!sub.empty()) name += "." + sub;
  std::replace(name.begin(), name.end(), '/', '_');  // parameterised tests
  std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace el::testing
