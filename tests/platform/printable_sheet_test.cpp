// Saving the printable sheet: where the documents folder is, and that a file of the same name
// that is not one of our sheets is never written over.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/app/PrintableSheet.h"
#include "support/TestFolder.h"

namespace fs = std::filesystem;

namespace el {
namespace {

std::string contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

class PrintableSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = el::testing::freshTestFolder();
    setenv("HOME", home_.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DOCUMENTS_DIR");
    // A stand-in for the sheet: a PDF with our title, and a counter of the sheets written.
    setSheetWriter([this](const fs::path& file, std::string& error) {
      if (fail_) {
        write(file, "%PDF-half");
        error = "disk full";
        return false;
      }
      write(file, "%PDF-1.5\n/Title (EngineLab markers)\n" + std::to_string(++written_));
      return true;
    });
  }
  void TearDown() override {
    setSheetWriter({});
    fs::remove_all(home_);
  }
  fs::path home_;
  bool fail_ = false;
  int written_ = 0;
};

TEST_F(PrintableSheetTest, DocumentsFolderFollowsTheUserDirsFileThenTheVariableThenHome) {
  struct Case {
    const char* userDirs;  // nullptr: no file
    const char* variable;  // nullptr: unset
    std::string want;
  };
  std::string h = home_.string();
  const Case cases[] = {
      {nullptr, nullptr, h + "/Documents"},
      {nullptr, "/srv/docs", "/srv/docs"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumen\"\n", "/srv/docs", h + "/Dokumen"},
      {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_DOCUMENTS_DIR=\"/data/papers\"\n",
       nullptr, "/data/papers"},
      // A relative or empty setting is no folder: the next source is used.
      {"XDG_DOCUMENTS_DIR=\"papers\"\n", nullptr, h + "/Documents"},
      {"XDG_DOCUMENTS_DIR=\"\"\n", "relative", h + "/Documents"},
  };
  for (const Case& c : cases) {
    fs::remove(home_ / ".config/user-dirs.dirs");
    if (c.userDirs) write(home_ / ".config/user-dirs.dirs", c.userDirs);
    if (c.variable)
      setenv("XDG_DOCUMENTS_DIR", c.variable, 1);
    else
      unsetenv("XDG_DOCUMENTS_DIR");
    EXPECT_EQ(documentsFolder().string(), c.want) << (c.userDirs ? c.userDirs : "(no file)");
  }
  // XDG_CONFIG_HOME moves the file.
  write(home_ / "conf/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Elsewhere\"\n");
  setenv("XDG_CONFIG_HOME", (home_ / "conf").c_str(), 1);
  EXPECT_EQ(documentsFolder(), home_ / "Elsewhere");
}

TEST_F(PrintableSheetTest, ReplacesOurSheetButNeverAnotherFileOfThatName) {
  fs::path docs = home_ / "Documents";
  SavedSheet first = saveMarkerSheet();  // the folder is made
  ASSERT_TRUE(first.ok) << first.error;
  EXPECT_EQ(first.file, docs / "EngineLab markers.pdf");
  SavedSheet again = saveMarkerSheet();
  EXPECT_EQ(again.file, first.file);
  EXPECT_NE(contents(first.file).find("\n2"), std::string::npos);

  // The learner's own file of that name stays as it was.
  write(first.file, "my notes");
  SavedSheet beside = saveMarkerSheet();
  ASSERT_TRUE(beside.ok) << beside.error;
  EXPECT_EQ(beside.file, docs / "EngineLab markers (2).pdf");
  EXPECT_EQ(contents(first.file), "my notes");
  EXPECT_EQ(saveMarkerSheet().file, beside.file);  // and then ours is that one

  // A failed write leaves neither a half sheet nor a hidden part file.
  fail_ = true;
  fs::remove(beside.file);
  SavedSheet failed = saveMarkerSheet();
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.error, "disk full");
  for (const auto& e : fs::directory_iterator(docs))
    EXPECT_EQ(e.path().filename(), "EngineLab markers.pdf") << e.path();
}

TEST_F(PrintableSheetTest, FailsClearlyWithoutAFolderOrAWriter) {
  write(home_ / "Blocked", "a file where a folder should be");
  write(home_ / ".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Blocked/Docs\"\n");
  SavedSheet s = saveMarkerSheet();
  EXPECT_FALSE(s.ok);
  EXPECT_NE(s.error.find("Blocked/Docs"), std::string::npos) << s.error;
  setSheetWriter({});
  fs::remove(home_ / ".config/user-dirs.dirs");
  EXPECT_FALSE(saveMarkerSheet().ok);
  EXPECT_EQ(written_, 0);
}

}  // namespace
}  // namespace el
