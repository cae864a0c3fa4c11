// The settings store and the private data folder: values across runs, awkward keys, damaged
// files, write failures, durability against a kill, and path containment.

#include "platform/store/Settings.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/DataFolder.h"

namespace el {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

int logCount(LogLevel level, std::string_view part = "") {
  int n = 0;
  for (const LogLine& line : Log::lines()) {
    if (line.level == level && line.text.find(part) != std::string::npos) ++n;
  }
  return n;
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<fs::path> filesStartingWith(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> out;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().starts_with(prefix)) out.push_back(entry.path());
  }
  return out;
}

// The files moved aside, without the journal companions that went with them.
std::vector<fs::path> movedAside(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const fs::path& p : filesStartingWith(dir, "settings.db.damaged-")) {
    const std::string name = p.filename().string();
    if (!name.ends_with("-wal") && !name.ends_with("-shm")) out.push_back(p);
  }
  return out;
}

// Runs `body` in a child process and returns how it ended (exit code, or -signal).
int inChild(const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "settings_test.XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    db_ = dir_ / "settings.db";
    Log::setEcho(false);
    Log::clear();
  }
  void TearDown() override {
    setDataFolder({});
    setCurrentSettings(nullptr);
    std::error_code ec;
    fs::remove_all(dir_, ec);
    Log::setEcho(true);
  }

  fs::path dir_;
  fs::path db_;
};

// --- values -------------------------------------------------------------------------------

TEST_F(StoreTest, MissingKeysReadAsDefaults) {
  SettingsStore open;
  ASSERT_TRUE(open.open(db_));
  SettingsStore memoryOnly;  // never opened
  for (SettingsStore* s : {&open, &memoryOnly}) {
    EXPECT_EQ(s->getInt("nope"), 0);
    EXPECT_EQ(s->getInt("nope", -7), -7);
    EXPECT_EQ(s->getString("nope"), "");
    EXPECT_EQ(s->getString("nope", "fallback"), "fallback");
    EXPECT_FALSE(s->hasKey("nope"));
    EXPECT_TRUE(s->keys().empty());
  }
  EXPECT_TRUE(Log::lines().empty());
}

// Keys and values that would break a statement built from text, or a C string.
const std::vector<std::string> kAwkward = {
    "plain",
    "",
    "it's",
    "say \"hi\"",
    "a;b",
    "x'); DROP TABLE settings; --",
    "ключ",
    "键 🎮",
    "nul\0inside"s,
    "trailing ",
    std::string(2000, 'k'),
};

TEST_F(StoreTest, ValuesSurviveReopenWithAwkwardKeys) {
  const std::vector<int> ints = {0, -1, 42, INT_MAX, INT_MIN};
  std::vector<std::string> expectedKeys;
  {
    SettingsStore s;
    ASSERT_TRUE(s.open(db_));
    for (size_t i = 0; i < kAwkward.size(); ++i) {
      s.setInt(kAwkward[i] + "#i", ints[i % ints.size()]);
      s.setString(kAwkward[i] + "#s", kAwkward[(i + 1) % kAwkward.size()]);
      expectedKeys.push_back(kAwkward[i] + "#i");
      expectedKeys.push_back(kAwkward[i] + "#s");
    }
  }
  std::sort(expectedKeys.begin(), expectedKeys.end());
  SettingsStore s;  // the next "run"
  ASSERT_TRUE(s.open(db_));
  for (size_t i = 0; i < kAwkward.size(); ++i) {
    SCOPED_TRACE(kAwkward[i]);
    EXPECT_EQ(s.getInt(kAwkward[i] + "#i", 99), ints[i % ints.size()]);
    EXPECT_EQ(s.getString(kAwkward[i] + "#s"), kAwkward[(i + 1) % kAwkward.size()]);
  }
  EXPECT_EQ(s.keys(), expectedKeys);
  EXPECT_TRUE(Log::lines().empty());
}

TEST_F(StoreTest, OtherKindReadsAsDefault) {
  struct Case {
    const char* name;
    std::function<void(SettingsStore&)> write;
    int wantInt;
    std::string wantString;
  };
  const std::vector<Case> cases = {
      {"int", [](SettingsStore& s) { s.setInt("k", 5); }, 5, "def"},
      {"string", [](SettingsStore& s) { s.setString("k", "5"); }, -1, "5"},
      {"int then string",
       [](SettingsStore& s) {
         s.setInt("k", 5);
         s.setString("k", "x");
       },
       -1, "x"},
      {"string then int",
       [](SettingsStore& s) {
         s.setString("k", "x");
         s.setInt("k", 6);
       },
       6, "def"},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(db_);
    {
      SettingsStore s;
      ASSERT_TRUE(s.open(db_));
      c.write(s);
      EXPECT_EQ(s.getInt("k", -1), c.wantInt);
      EXPECT_EQ(s.getString("k", "def"), c.wantString);
      EXPECT_TRUE(s.hasKey("k"));
    }
    SettingsStore s;
    ASSERT_TRUE(s.open(db_));
    EXPECT_EQ(s.getInt("k", -1), c.wantInt);
    EXPECT_EQ(s.getString("k", "def"), c.wantString);
  }
}

TEST_F(StoreTest, DeletesAreSaved) {
  {
    SettingsStore s;
    ASSERT_TRUE(s.open(db_));
    s.setInt("a", 1);
    s.setString("b", "two");
    s.setInt("c", 3);
    s.deleteKey("b");
    s.deleteKey("never there");
    EXPECT_FALSE(s.hasKey("b"));
    EXPECT_EQ(s.getString("b", "gone"), "gone");
  }
  {
    SettingsStore s;
    ASSERT_TRUE(s.open(db_));
    EXPECT_EQ(s.keys(), (std::vector<std::string>{"a", "c"}));
    s.deleteAll();
    EXPECT_TRUE(s.keys().empty());
    s.setInt("after", 4);  // the store is still usable after deleting everything
  }
  SettingsStore s;
  ASSERT_TRUE(s.open(db_));
  EXPECT_EQ(s.keys(), (std::vector<std::string>{"after"}));
}

TEST_F(StoreTest, PrefsForwardToTheCurrentStore) {
  SettingsStore s;
  ASSERT_TRUE(s.open(db_));
  setCurrentSettings(&s);
  Prefs::SetInt("level", 3);
  Prefs::SetString("name", "Aina");
  EXPECT_EQ(s.getInt("level"), 3);
  EXPECT_EQ(Prefs::GetString("name"), "Aina");
  EXPECT_TRUE(Prefs::HasKey("level"));
  Prefs::DeleteKey("level");
  EXPECT_FALSE(s.hasKey("level"));
  Prefs::DeleteAll();
  EXPECT_TRUE(s.keys().empty());

  setCurrentSettings(nullptr);  // back to the app-wide in-memory store
  Prefs::SetInt("level", 9);
  EXPECT_EQ(Prefs::GetInt("level"), 9);
  EXPECT_FALSE(s.hasKey("level"));
  Prefs::DeleteAll();
}

// --- durability and failures --------------------------------------------------------------

TEST_F(StoreTest, WriteSurvivesAKillRightAfterItReturns) {
  for (int round = 0; round < 3; ++round) {
    int how = inChild([&] {
      SettingsStore s;
      if (!s.open(db_)) return 1;
      s.setInt("answer", 40 + round);
      s.setString("said", "round " + std::to_string(round));
      raise(SIGKILL);  // no destructor, no close, no checkpoint
      return 2;
    });
    ASSERT_EQ(how, -SIGKILL);
    SettingsStore s;
    ASSERT_TRUE(s.open(db_));
    EXPECT_EQ(s.getInt("answer"), 40 + round);
    EXPECT_EQ(s.getString("said"), "round " + std::to_string(round));
  }
  EXPECT_EQ(logCount(LogLevel::Error), 0);
}

// A full disk, made real by a file-size limit in a child process: the write fails, the error is
// logged, the value stays for this run, and writing it again once there is room does save it.
TEST_F(StoreTest, FailedWriteIsLoggedKeptAndRetried) {
  int how = inChild([&] {
    SettingsStore s;
    if (!s.open(db_)) return 10;
    s.setInt("before", 1);
    signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit tight = old;
    tight.rlim_cur = 0;  // nothing may grow
    setrlimit(RLIMIT_FSIZE, &tight);
    s.setString("big", std::string(100000, 'x'));
    if (s.getString("big").size() != 100000) return 11;
    if (logCount(LogLevel::Error, "'big'") != 1) return 12;
    setrlimit(RLIMIT_FSIZE, &old);
    s.setString("big", std::string(100000, 'x'));  // same value: must not be skipped
    _exit(0);
  });
  ASSERT_EQ(how, 0);
  SettingsStore s;
  ASSERT_TRUE(s.open(db_));
  EXPECT_EQ(s.getInt("before"), 1);
  EXPECT_EQ(s.getString("big").size(), 100000u);
}

std::string realDatabaseBytes(const fs::path& file, int keys) {
  {
    SettingsStore s;
    s.open(file);
    for (int i = 0; i < keys; ++i) s.setString("key" + std::to_string(i), std::string(300, 'v'));
  }  // closing checkpoints the log into the file
  std::string bytes = readFile(file);
  fs::remove(file);
  return bytes;
}

std::string sqliteFile(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  sqlite3_close(db);
  std::string bytes = readFile(file);
  fs::remove(file);
  return bytes;
}

TEST_F(StoreTest, DamagedFileIsMovedAsideKeptAndReplaced) {
  const std::string real = realDatabaseBytes(db_, 200);
  std::string garbage;
  for (int i = 0; i < 5000; ++i) garbage.push_back(static_cast<char>((i * 131 + 7) % 251));
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"garbage", garbage},
      {"sqlite header then garbage", "SQLite format 3\0"s + garbage},
      {"truncated to half", real.substr(0, real.size() / 2)},
      {"truncated to one page", real.substr(0, 4096)},
      {"another app's database", sqliteFile(db_, "CREATE TABLE scores(who TEXT, points INT);")},
      {"wrong columns", sqliteFile(db_,
                                   "CREATE TABLE settings(key TEXT, value TEXT);"
                                   "PRAGMA user_version = 1;")},
      {"newer schema version", sqliteFile(db_,
                                          "CREATE TABLE settings(key TEXT PRIMARY KEY, kind INT,"
                                          " int_value INT, text_value TEXT);"
                                          "PRAGMA user_version = 2;")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const fs::path& p : filesStartingWith(dir_, "settings.db")) fs::remove(p);
    writeFile(db_, c.bytes);
    Log::clear();

    SettingsStore s;
    EXPECT_TRUE(s.open(db_));
    EXPECT_FALSE(s.hasKey("key1"));
    EXPECT_EQ(s.getInt("key1", 5), 5);

    std::vector<fs::path> kept = movedAside(dir_);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(readFile(kept[0]), c.bytes);
    EXPECT_EQ(Log::lines().size(), 1u);
    EXPECT_EQ(logCount(LogLevel::Error, db_.string()), 1);
    EXPECT_EQ(logCount(LogLevel::Error, kept[0].string()), 1);

    s.setInt("fresh", 1);  // the replacement is a working store
    s.close();
    ASSERT_TRUE(s.open(db_));
    EXPECT_EQ(s.keys(), std::vector<std::string>{"fresh"});
    EXPECT_EQ(Log::lines().size(), 1u);
  }
}

// A file moved aside keeps the log a killed run left beside it (its last commits are only
// there), and that log must not be replayed into the fresh file.
TEST_F(StoreTest, LeftoverLogMovesAsideWithItsFile) {
  ASSERT_EQ(inChild([&] {
              sqlite3* db = nullptr;
              sqlite3_open(db_.c_str(), &db);
              sqlite3_exec(db,
                           "PRAGMA journal_mode = WAL; CREATE TABLE scores(points INT);"
                           "INSERT INTO scores VALUES(77);",
                           nullptr, nullptr, nullptr);
              raise(SIGKILL);
              return 0;
            }),
            -SIGKILL);
  const std::string main = readFile(db_);
  const std::string wal = readFile(dir_ / "settings.db-wal");
  ASSERT_FALSE(wal.empty());

  SettingsStore s;
  EXPECT_TRUE(s.open(db_));
  EXPECT_TRUE(s.keys().empty());
  EXPECT_EQ(logCount(LogLevel::Error), 1);
  std::vector<fs::path> kept = movedAside(dir_);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(readFile(kept[0]), main);
  EXPECT_EQ(readFile(kept[0].string() + "-wal"), wal);
}

TEST_F(StoreTest, UnusableFolderMeansMemoryOnly) {
  writeFile(dir_ / "not-a-folder", "x");
  SettingsStore s;
  EXPECT_FALSE(s.open(dir_ / "not-a-folder" / "settings.db"));
  EXPECT_FALSE(s.persistent());
  s.setInt("k", 3);
  s.setString("t", "v");
  EXPECT_EQ(s.getInt("k"), 3);
  EXPECT_EQ(s.getString("t"), "v");
  EXPECT_EQ(logCount(LogLevel::Warning, "memory only"), 1);
  EXPECT_EQ(Log::lines().size(), 1u);
}

// Another process holding the file is no damage: it is left alone, not moved aside.
TEST_F(StoreTest, LockedFileIsLeftAlone) {
  {
    SettingsStore s;
    s.open(db_);
    s.setInt("mine", 1);
  }
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(db_.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  SettingsStore s;
  EXPECT_FALSE(s.open(db_));
  EXPECT_TRUE(filesStartingWith(dir_, "settings.db.damaged-").empty());
  EXPECT_EQ(logCount(LogLevel::Warning, "memory only"), 1);
  EXPECT_EQ(logCount(LogLevel::Error), 0);
  sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  ASSERT_TRUE(s.open(db_));
  EXPECT_EQ(s.getInt("mine"), 1);
}

// Runs `body` in a child process as a user without special rights, so that file modes hold
// even when the tests run as root (as in CI). 77 when the child cannot drop its rights.
int asOrdinaryUser(const std::function<int()>& body) {
  return inChild([&] {
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
      return 77;
    return body();
  });
}

// A healthy file that cannot be written is no damage: its values are used, changes stay in
// memory with one warning, and the file is never moved or changed.
TEST_F(StoreTest, AReadOnlyFileIsUsedAndLeftAsItIs) {
  enum How { kOrdinaryUser, kForced, kNewerWriter };
  struct Case {
    const char* name;
    fs::perms file, folder;
    How how;   // a child as an ordinary user, or in this process (the test hook, or a header
               // that says a newer SQLite wrote the file, which SQLite then only reads)
    bool wal;  // left with its log beside it, as a killed run leaves it
  };
  const fs::perms rw = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                       fs::perms::others_read;
  const fs::perms r = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  const fs::perms x = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  const std::vector<Case> cases = {
      {"file mode 444", r, rw | x, kOrdinaryUser, false},
      {"read-only folder", rw, r | x, kOrdinaryUser, false},
      {"both", r, r | x, kOrdinaryUser, false},
      {"read-only folder, log left beside the file", rw, r | x, kOrdinaryUser, true},
      {"forced read-only", rw, rw | x, kForced, false},
      {"written by a newer SQLite", rw, rw | x, kNewerWriter, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = dir_ / "data";
    const fs::path file = folder / "settings.db";
    fs::permissions(dir_, rw | x);
    if (fs::exists(folder)) fs::permissions(folder, rw | x);
    fs::remove_all(folder);
    fs::create_directories(folder);
    int made = inChild([&] {
      SettingsStore s;
      if (!s.open(file)) return 1;
      s.setInt("language", 1);
      s.setString("student", "Siti Aminah");
      if (c.wal) raise(SIGKILL);  // the last commit is only in the log
      return 0;
    });
    ASSERT_EQ(made, c.wal ? -SIGKILL : 0);
    if (c.how == kNewerWriter) {
      std::string bytes = readFile(file);
      bytes[18] = 3;  // the file format's write version
      writeFile(file, bytes);
    }
    std::vector<std::pair<fs::path, std::string>> before;
    for (const auto& e : fs::directory_iterator(folder))
      before.push_back({e.path(), readFile(e.path())});
    for (auto& [p, bytes] : before) fs::permissions(p, c.file);
    fs::permissions(folder, c.folder);
    // The ordinary user owns the folder, so that only the modes above stand in the way.
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    }

    auto use = [&] {
      Log::clear();
      SettingsStore s;
      if (s.open(file)) return 10;  // not persistent: writes cannot be saved
      if (s.getInt("language") != 1 || s.getString("student") != "Siti Aminah") return 11;
      s.setInt("language", 2);
      s.deleteKey("student");
      if (s.getInt("language") != 2 || s.hasKey("student")) return 12;
      if (Log::lines().size() != 1 ||
          logCount(LogLevel::Warning, "cannot be written (read-only)") != 1)
        return 13;
      return 0;
    };
    int how;
    if (c.how == kForced) {
      SettingsStore::treatFilesAsReadOnly(true);
      how = use();
      SettingsStore::treatFilesAsReadOnly(false);
    } else if (c.how == kNewerWriter) {
      how = use();
    } else {
      how = asOrdinaryUser(use);
      if (how == 77) GTEST_SKIP() << "cannot run as an ordinary user here";
    }
    EXPECT_EQ(how, 0);
    fs::permissions(folder, rw | x);
    // Nothing moved aside, nothing written (SQLite may add its index beside a WAL file).
    EXPECT_TRUE(movedAside(folder).empty());
    for (auto& [p, bytes] : before) EXPECT_TRUE(readFile(p) == bytes) << p << " changed";
  }
}

// settings.db is reached like the data folder's other files: a link out of the folder, for the
// file or for a journal SQLite makes beside it, is refused and nothing outside is touched.
TEST_F(StoreTest, ALinkOutOfTheDataFolderIsRefused) {
  const fs::path root = dir_ / "data";
  setDataFolder(root);
  ASSERT_TRUE(ensureDataFolder());
  const fs::path outside = dir_ / "outside.db";
  {
    SettingsStore s;
    ASSERT_TRUE(s.open(outside));
    s.setInt("theirs", 7);
  }
  const std::string outsideBytes = readFile(outside);
  fs::create_directories(root / "inner");
  struct Case {
    const char* link;
    fs::path target;  // null: no link
    bool refused;
  };
  const std::vector<Case> cases = {
      {"settings.db", outside, true},
      {"settings.db", dir_ / "missing.db", true},  // a dangling link would create the file outside
      {"settings.db-wal", dir_ / "outside.db-wal", true},
      {"settings.db-journal", dir_ / "outside.db-journal", true},
      {"settings.db", root / "inner" / "settings.db", false},  // a link that stays inside is fine
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.link) + " -> " + c.target.string());
    for (const auto& e : fs::directory_iterator(root))
      if (e.path().filename() != "inner") fs::remove(e.path());
    fs::create_symlink(c.target, root / c.link);
    Log::clear();
    SettingsStore s;
    EXPECT_EQ(s.openInDataFolder(), !c.refused);
    s.setInt("mine", 1);
    if (c.refused) {
      EXPECT_EQ(logCount(LogLevel::Warning, std::string("data folder: refused '") + c.link +
                                                "' (outside the data folder)"),
                1);
      EXPECT_FALSE(s.hasKey("theirs"));
      EXPECT_EQ(s.getInt("mine"), 1);
    }
    s.close();
    EXPECT_EQ(readFile(outside), outsideBytes);
    EXPECT_FALSE(fs::exists(dir_ / "missing.db"));
    EXPECT_FALSE(fs::exists(dir_ / "outside.db-wal"));
    EXPECT_FALSE(fs::exists(dir_ / "outside.db-journal"));
  }
  EXPECT_TRUE(fs::exists(root / "inner" / "settings.db"));
}

// --- data folder --------------------------------------------------------------------------

class EnvVar {
 public:
  explicit EnvVar(const char* name) : name_(name) {
    if (const char* v = std::getenv(name)) old_ = v;
  }
  ~EnvVar() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }
  void set(const char* value) { value ? setenv(name_, value, 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST_F(StoreTest, DataFolderFollowsTheEnvironment) {
  EnvVar xdg("XDG_DATA_HOME");
  EnvVar home("HOME");
  struct Case {
    const char* xdg;
    const char* home;
    fs::path want;  // empty: somewhere in the temp folder
  };
  const std::vector<Case> cases = {
      {"/x/data", "/home/u", "/x/data/enginelab"},
      {nullptr, "/home/u", "/home/u/.local/share/enginelab"},
      {"", "/home/u", "/home/u/.local/share/enginelab"},
      {"relative/data", "/home/u", "/home/u/.local/share/enginelab"},
      {nullptr, nullptr, {}},
      {nullptr, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)"));
    xdg.set(c.xdg);
    home.set(c.home);
    if (c.want.empty()) {
      EXPECT_EQ(dataFolder().parent_path(), fs::temp_directory_path().lexically_normal());
    } else {
      EXPECT_EQ(dataFolder(), c.want);
    }
    setDataFolder(dir_ / "override/");
    EXPECT_EQ(dataFolder(), dir_ / "override");
    setDataFolder({});
  }
}

TEST_F(StoreTest, PathsNeverLeaveTheDataFolder) {
  const fs::path root = dir_ / "data";
  setDataFolder(root);
  ASSERT_TRUE(ensureDataFolder());
  fs::create_directories(dir_ / "outside");
  fs::create_directories(root / "inner");
  fs::create_directory_symlink(dir_ / "outside", root / "escape");
  fs::create_symlink(dir_ / "outside" / "f", root / "escapefile");
  fs::create_directory_symlink(root / "inner", root / "alias");
  struct Case {
    std::string name;
    std::optional<fs::path> want;  // relative to the root; nullopt: refused
  };
  const std::vector<Case> cases = {
      {"highscores.dat", "highscores.dat"},
      {"/highscores.dat", "highscores.dat"},
      {"a/b/c.txt", "a/b/c.txt"},
      {"./a//b", "a/b"},
      {"/etc/passwd", "etc/passwd"},  // one leading slash means the data folder
      {"//etc/passwd", std::nullopt},
      {"../x", std::nullopt},
      {"a/../../b", std::nullopt},
      {"a/../b", std::nullopt},
      {"a/..", std::nullopt},
      {"..", std::nullopt},
      {"", std::nullopt},
      {"/", std::nullopt},
      {".", std::nullopt},
      {"nul\0/../../x"s, std::nullopt},
      {"escape/secret", std::nullopt},
      {"escapefile", std::nullopt},
      {"alias/ok", "alias/ok"},  // a link that stays inside is fine
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto got = resolveInDataFolder(c.name);
    if (c.want) {
      ASSERT_TRUE(got.has_value());
      EXPECT_EQ(*got, root / *c.want);
    } else {
      EXPECT_FALSE(got.has_value());
    }
  }
}

TEST_F(StoreTest, FileHelpersStayInsideAndNeverThrow) {
  setDataFolder(dir_ / "data");  // not created yet: writeAll creates it
  EXPECT_FALSE(datafolder::exists("/highscores.dat"));
  EXPECT_TRUE(datafolder::writeAll("/highscores.dat", "first"));
  EXPECT_TRUE(datafolder::writeAll("highscores.dat", "second\0bytes"s));
  EXPECT_TRUE(datafolder::exists("highscores.dat"));
  EXPECT_EQ(datafolder::readAll("/highscores.dat"), "second\0bytes"s);
  EXPECT_EQ(filesStartingWith(dir_ / "data", ".").size(), 0u);  // no temp file left behind

  EXPECT_TRUE(datafolder::createDirectory("saves/slot1"));
  EXPECT_TRUE(datafolder::writeAll("saves/slot1/state", "s"));
  EXPECT_FALSE(datafolder::remove("saves"));  // not empty
  EXPECT_TRUE(datafolder::remove("saves/slot1/state"));
  EXPECT_TRUE(datafolder::remove("saves/slot1/state"));  // already gone is fine
  EXPECT_FALSE(datafolder::exists("saves/slot1/state"));
  EXPECT_EQ(logCount(LogLevel::Warning), 1);

  Log::clear();
  EXPECT_FALSE(datafolder::writeAll("no/such/folder/f", "x"));
  EXPECT_FALSE(datafolder::readAll("missing").has_value());
  EXPECT_FALSE(datafolder::writeAll("../escaped", "x"));
  EXPECT_FALSE(datafolder::readAll("../escaped").has_value());
  EXPECT_FALSE(datafolder::exists("../escaped"));
  EXPECT_FALSE(datafolder::remove("../settings.db"));
  EXPECT_FALSE(datafolder::createDirectory("a/../../b"));
  EXPECT_FALSE(fs::exists(dir_ / "escaped"));
  EXPECT_EQ(logCount(LogLevel::Warning), 7);
}

}  // namespace
}  // namespace el
