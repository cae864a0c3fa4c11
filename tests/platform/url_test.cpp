// The absolute URI test, and opening URLs: headless only logs, otherwise xdg-open is run with
// the URL as its one argument; refused URLs run nothing.

#include "platform/app/Url.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/assets/Content.h"
#include "platform/core/Log.h"
#include "support/TestFolder.h"

namespace el {
namespace {

TEST(UriCheck, WellFormedAbsoluteUris) {
  // Only this file is created, yet another file URI is expected to pass as well: the check judges
  // the form of the text, not whether the target exists.
  auto local = std::filesystem::path(::testing::TempDir()) / "clip.mp4";
  std::ofstream(local) << "x";
  const struct {
    std::string text;
    bool want;
  } cases[] = {
      {"https://www.example.com/videos/engine.mp4", true},
      {"http://example.com/a%20b?x=1&y=2#t=10", true},
      {"file://" + local.string(), true},
      {"file:///home/user/Piston%20rings.mp4", true},
      {"mailto:someone@example.com", true},
      {"http://127.0.0.1:8080/x", true},
      {"http://[::1]/x", true},
      {"http://", false},  // an authority without a host
      {"https:///path", false},
      {"http://example.com/a b", false},   // an unescaped space
      {"http://example.com/100%", false},  // a broken escape
      {"www.example.com/x", false},        // no scheme: relative
      {"/home/user/clip.mp4", false},
      {"", false},
      {" http://example.com", false},
      {"http://exa mple.com", false},
      {"http://example.com/\xc3\xa9", false},  // non-ASCII must be escaped
  };
  for (const auto& c : cases)
    EXPECT_EQ(isWellFormedAbsoluteUri(c.text), c.want) << "\"" << c.text << "\"";
}

// Replaces the launcher with one that records its arguments, so tests can see what would be run
// without starting a program.
class UrlOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    Log::clear();
    Url::clearRequests();
    // Returning true reports a successful launch, which Url::open passes on as its own result. The
    // function captures this fixture, so it must be replaced before the fixture is destroyed.
    Url::setLauncher([this](const std::vector<std::string>& argv) {
      runs.push_back(argv);
      return true;
    });
  }
  // The launcher, the headless flag and the request list are static and outlive a test. Going back
  // to headless matters because another test expects it as the default, whatever order they run
  // in.
  void TearDown() override {
    Url::setLauncher({});
    Url::setHeadless(true);
    Url::clearRequests();
  }
  // One entry per launch: element 0 is the program and element 1 the address.
  std::vector<std::vector<std::string>> runs;
};

TEST_F(UrlOpenTest, HeadlessLogsAndRunsNothing) {
  EXPECT_TRUE(Url::headless()) << "headless is the default";
  EXPECT_TRUE(Url::open("https://example.com/v.mp4"));
  EXPECT_TRUE(runs.empty());
  EXPECT_TRUE(Log::contains("https://example.com/v.mp4"));
  // A headless request is still recorded, so callers can be tested by what they asked to open.
  EXPECT_EQ(Url::requests(), (std::vector<std::string>{"https://example.com/v.mp4"}));
}

TEST_F(UrlOpenTest, OpensWithXdgOpenAndTheUrlAsOneArgument) {
  Url::setHeadless(false);
  // Characters a shell would act on must arrive unchanged and in a single element, which shows
  // that the address is not joined into a command line.
  EXPECT_TRUE(Url::open("https://example.com/a%20b;rm%20-rf?q=$(x)"));
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0],
            (std::vector<std::string>{"xdg-open", "https://example.com/a%20b;rm%20-rf?q=$(x)"}));
}

// Being well formed is not enough here: a file URI passes the URI check but is refused by open,
// and so is a web address with anything, even an empty name, before an "@".
TEST_F(UrlOpenTest, RefusesWhatIsNotAWellFormedWebUrl) {
  Url::setHeadless(false);
  // The prefix is 20 characters long, so the whole is exactly 8192. One more "a" makes the 8193
  // that has to be refused.
  const std::string longest = "https://example.com/" + std::string(8 * 1024 - 20, 'a');
  for (const std::string& bad :
       {std::string("www.example.com/x"), std::string("http://a b"), std::string("--help"),
        std::string("file:///etc/passwd"), std::string("javascript:alert(1)"), std::string(),
        std::string("https://user:pw@example.com/"),
        std::string("https://trusted.example@elsewhere/"), std::string("http://@example.com/"),
        std::string("asset://user@videos/piston.html"), longest + "a"}) {
    // Cleared in each round so that the count of one line belongs to this address alone.
    Log::clear();
    EXPECT_FALSE(Url::open(bad)) << bad.substr(0, 60);
    // The same line as every refusal, however long the address.
    ASSERT_EQ(Log::lines().size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix. An
    // address shorter than 20 characters is compared whole.
    EXPECT_EQ(Log::lines()[0].text.rfind("Not opening \"" + bad.substr(0, 20), 0), 0u)
        << Log::lines()[0].text;
    // Even the address of 8193 characters must give a short line, so the message has to cut it.
    EXPECT_LT(Log::lines()[0].text.size(), 300u);
  }
  EXPECT_TRUE(runs.empty());
  // Refused addresses leave no request behind, unlike headless ones.
  EXPECT_TRUE(Url::requests().empty());
  EXPECT_TRUE(Url::open(longest));  // 8 KB is still opened
  EXPECT_EQ(runs.size(), 1u);
}

TEST_F(UrlOpenTest, AssetPagesOpenAsTheirFileInsideTheContentOnly) {
  namespace fs = std::filesystem;
  fs::path root = fs::path(::testing::TempDir()) / "url_assets";
  // The temporary folder can outlive a run, so leftovers are removed before the files are laid
  // out.
  fs::remove_all(root);
  fs::create_directories(root / "videos");
  // This page exists under a name with a space, so the refusal of its escaped form below is not
  // merely a missing file.
  std::ofstream(root / "videos/piston rings.html") << "<html></html>";
  std::ofstream(root / "videos/piston.html") << "<html></html>";
  std::ofstream(root / "secret.txt") << "x";
  Content content(root);
  setCurrentContent(&content);
  Url::setHeadless(false);
  ASSERT_TRUE(Url::open("asset://videos/piston.html"));
  ASSERT_EQ(runs.size(), 1u);
  // The launcher gets a file URL with the resolved path. The expected path is resolved in the same
  // way, so a temporary folder reached through a link still matches.
  EXPECT_EQ(runs[0][1], "file://" + fs::weakly_canonical(root / "videos/piston.html").string());
  // Two of these lead back to secret.txt, which does exist inside the content folder. They are
  // refused all the same, so a ".." is not excused by where the path ends up.
  for (const char* bad : {"asset://videos/missing.html", "asset://../url_assets/secret.txt",
                          "asset://videos/piston%20rings.html", "asset:///etc/passwd",
                          "asset://videos/../secret.txt"})
    EXPECT_FALSE(Url::open(bad)) << bad;
  EXPECT_EQ(runs.size(), 1u);
  setCurrentContent(nullptr);
}

TEST_F(UrlOpenTest, PagesTheBuildMakesOpenFromItsFolderAfterTheContent) {
  namespace fs = std::filesystem;
  fs::path base = fs::path(::testing::TempDir()) / "url_pages";
  fs::remove_all(base);
  fs::create_directories(base / "assets");
  // The videos folder is left empty, so the missing page fails for want of the file and not of its
  // folder.
  fs::create_directories(base / "build/generated/videos");
  std::ofstream(base / "assets/both.html") << "shipped";
  std::ofstream(base / "build/generated/both.html") << "made";
  std::ofstream(base / "build/generated/about.html") << "made";
  // Lies one level above the generated folder, just where "../secret.txt" would lead from there.
  std::ofstream(base / "build/secret.txt") << "x";
  Content content(base / "assets", base / "build/generated");
  setCurrentContent(&content);
  Url::setHeadless(false);
  const struct {
    const char* url;
    const char* opens;  // the file under `base`, or null: refused
  } cases[] = {
      {"asset://about.html", "build/generated/about.html"},
      {"asset://both.html", "assets/both.html"},  // the content folder first
      {"asset://../secret.txt", nullptr},
      {"asset://videos/missing.html", nullptr},
  };
  for (const auto& c : cases) {
    // Both lists are emptied for each case, so index 0 and the single request belong to the
    // address being tried.
    runs.clear();
    Url::clearRequests();
    EXPECT_EQ(Url::open(c.url), c.opens != nullptr) << c.url;
    if (!c.opens) {
      EXPECT_TRUE(runs.empty()) << c.url;
      continue;
    }
    ASSERT_EQ(runs.size(), 1u) << c.url;
    EXPECT_EQ(runs[0][1], "file://" + fs::weakly_canonical(base / c.opens).string());
    // The request keeps the asset address although the launcher was given the file URL it resolved
    // to.
    EXPECT_EQ(Url::requests(), (std::vector<std::string>{c.url})) << "recorded as it was asked";
  }
  // The same page opened above from the generated folder; with an empty second path only the
  // content folder is searched.
  Content shippedOnly(base / "assets", fs::path());
  setCurrentContent(&shippedOnly);
  EXPECT_FALSE(Url::open("asset://about.html")) << "without the build's folder it is not there";
  setCurrentContent(nullptr);
}

}  // namespace
}  // namespace el

namespace el {
namespace {

// The same recording launcher for opening local files, with a new folder for each test that is
// deleted afterwards.
class FileOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    Url::clearRequests();
    Url::setLauncher([this](const std::vector<std::string>& argv) {
      runs.push_back(argv);
      return true;
    });
    dir = el::testing::freshTestFolder();
  }
  void TearDown() override {
    Url::setLauncher({});
    Url::setHeadless(true);
    Url::clearRequests();
    std::filesystem::remove_all(dir);
  }
  std::vector<std::vector<std::string>> runs;
  std::filesystem::path dir;
};

TEST_F(FileOpenTest, OpensAnExistingFileByItsAbsolutePathAsOneArgument) {
  // A name a shell would split or expand, and one that looks like an option.
  std::filesystem::path file = dir / "-x; rm $(y) markers.pdf";
  std::ofstream(file) << "%PDF-";
  Url::setHeadless(false);
  ASSERT_TRUE(Url::openFile(file));
  ASSERT_EQ(runs.size(), 1u);
  // The path starts with the folder, so the leading dash of the name never begins the argument and
  // cannot be read as an option.
  EXPECT_EQ(runs[0], (std::vector<std::string>{"xdg-open", file.string()}));
  EXPECT_EQ(Url::fileRequests().back(), file.string());
  // Missing files and folders are not handed to the opener.
  EXPECT_FALSE(Url::openFile(dir / "missing.pdf"));
  // The folder exists, so this shows that existing is not enough: the path must name a file.
  EXPECT_FALSE(Url::openFile(dir));
  EXPECT_EQ(runs.size(), 1u);
  // Headless: recorded, nothing run.
  Url::setHeadless(true);
  EXPECT_TRUE(Url::openFile(file));
  EXPECT_EQ(runs.size(), 1u);
  // The two are the real opening and the headless one; the refused paths added nothing.
  EXPECT_EQ(Url::fileRequests().size(), 2u);
}

}  // namespace
}  // namespace el
