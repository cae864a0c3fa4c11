#include "platform/store/Settings.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/core/Log.h"
#include "platform/store/DataFolder.h"

namespace el {

namespace fs = std::filesystem;

namespace {

constexpr int kSchemaVersion = 1;
constexpr int kKindInt = 0;
constexpr int kKindString = 1;
// Long enough to ride out another instance's commit, short enough not to hang the start.
constexpr int kBusyTimeoutMs = 2000;

// One transaction, so a crash cannot leave a table without its version mark.
constexpr const char* kCreateSchema =
    "BEGIN;"
    "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
    " int_value INTEGER, text_value TEXT) WITHOUT ROWID;"
    "PRAGMA user_version = 1;"
    "COMMIT;";
constexpr std::array<std::string_view, 4> kColumns = {"key", "kind", "int_value", "text_value"};

std::string quoted(std::string_view key) { return "'" + std::string(key) + "'"; }

std::string columnText(sqlite3_stmt* stmt, int col) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, col)))
              : std::string();
}

// Runs a constant statement (never built from keys or values) and returns its rows' first
// column, or the SQLite result code on failure.
struct Rows {
  int rc = SQLITE_OK;
  std::vector<std::string> first;
};

Rows query(sqlite3* db, const char* sql) {
  Rows rows;
  sqlite3_stmt* stmt = nullptr;
  rows.rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rows.rc != SQLITE_OK) return rows;
  while ((rows.rc = sqlite3_step(stmt)) == SQLITE_ROW) rows.first.push_back(columnText(stmt, 0));
  if (rows.rc == SQLITE_DONE) rows.rc = SQLITE_OK;
  sqlite3_finalize(stmt);
  return rows;
}

std::string utcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

}  // namespace

struct detail::SettingsDb {
  sqlite3* conn = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* erase = nullptr;
  sqlite3_stmt* eraseAll = nullptr;
  fs::path file;

  ~SettingsDb() {
    sqlite3_finalize(upsert);
    sqlite3_finalize(erase);
    sqlite3_finalize(eraseAll);
    sqlite3_close(conn);
  }

  std::string lastError() const { return sqlite3_errmsg(conn); }

  // Runs a prepared statement once; true when it completed.
  static bool run(sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE;
  }
};

namespace {

enum class Outcome { kOk, kDamaged, kFailed };

struct Attempt {
  Outcome outcome = Outcome::kFailed;
  std::string reason;
  std::unique_ptr<detail::SettingsDb> db;
  std::map<std::string, std::variant<int, std::string>, std::less<>> values;
  int badRows = 0;
  bool retryReadOnly = false;  // the file turned out not to be writable
};

// Busy and locked mean another process holds the file; a full disk or an I/O error may pass;
// a file or folder that may not be written or opened is no damage either. A file is never moved
// aside for those, or a healthy one would be lost to the next run.
Outcome classify(int rc, const fs::path& file) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_INTERRUPT:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return Outcome::kFailed;
    default: {
      std::error_code ec;
      return fs::exists(file, ec) ? Outcome::kDamaged : Outcome::kFailed;
    }
  }
}

bool columnsMatch(sqlite3* db) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA table_info(settings)", -1, &stmt, nullptr) != SQLITE_OK) {
    return false;
  }
  size_t i = 0;
  bool ok = true;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    ok = ok && i < kColumns.size() && columnText(stmt, 1) == kColumns[i];
    ++i;
  }
  sqlite3_finalize(stmt);
  return ok && i == kColumns.size();
}

bool gForceReadOnly = false;

// An existing file this process may not change: the file or its folder is not writable (the log
// and its index are made beside the file), or the file system is mounted read-only.
bool cannotWrite(const fs::path& file) {
  std::error_code ec;
  if (!fs::exists(file, ec)) return false;
  if (gForceReadOnly) return true;
  fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  return ::access(file.c_str(), W_OK) != 0 || ::access(folder.c_str(), W_OK) != 0;
}

// Opens a file that cannot be written, only to read it. A database in WAL mode needs its index
// file, which a read-only folder cannot hold; it is then read as immutable (nothing else can
// change it either, for the same reason).
int openReadOnly(const fs::path& file, sqlite3** conn) {
  int rc = sqlite3_open_v2(file.c_str(), conn, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc == SQLITE_OK) rc = query(*conn, "PRAGMA schema_version").rc;
  if (rc == SQLITE_OK) return rc;
  sqlite3_close(*conn);
  *conn = nullptr;
  std::string uri = "file:";
  for (unsigned char c : file.string()) {
    // Percent-encode what a URI may not carry as it is.
    if (std::isalnum(c) || std::strchr("/-._~", c)) {
      uri += static_cast<char>(c);
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      uri += buf;
    }
  }
  uri += "?immutable=1";
  return sqlite3_open_v2(uri.c_str(), conn,
                         SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
}

Attempt tryOpen(const fs::path& file, bool readOnly) {
  Attempt a;
  auto fail = [&](int rc, std::string reason) {
    a.outcome = classify(rc, file);
    a.reason = std::move(reason);
    a.db.reset();
    return std::move(a);
  };

  std::error_code ec;
  if (fs::exists(file, ec) && !fs::is_regular_file(file, ec)) {
    a.outcome = Outcome::kDamaged;
    a.reason = "not a regular file";
    return a;
  }
  a.db = std::make_unique<detail::SettingsDb>();
  a.db->file = file;
  int rc = readOnly
               ? openReadOnly(file, &a.db->conn)
               : sqlite3_open_v2(file.c_str(), &a.db->conn,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
  if (rc != SQLITE_OK) return fail(rc, a.db->conn ? a.db->lastError() : sqlite3_errstr(rc));
  sqlite3* const db = a.db->conn;
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // Closing would checkpoint a leftover log into a file that may yet be moved aside unchanged.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // Only reads until the file is known to be ours, so a file moved aside is kept as it was.
  Rows check = query(db, "PRAGMA quick_check");
  if (check.rc != SQLITE_OK) return fail(check.rc, a.db->lastError());
  // SQLite falls back to reading a file it may not write, or one whose header says a newer
  // version wrote it (known only once the header is read); the caller then opens it read-only.
  if (!readOnly && sqlite3_db_readonly(db, "main") == 1) {
    a.retryReadOnly = true;
    return fail(SQLITE_READONLY, "read-only file");
  }
  if (check.first.size() != 1 || check.first[0] != "ok") {
    std::string first = check.first.empty() ? "no answer" : check.first[0];
    std::replace(first.begin(), first.end(), '\n', ' ');  // keep the log entry on one line
    return fail(SQLITE_CORRUPT, "integrity check: " + first);
  }

  Rows objects = query(db, "SELECT name FROM sqlite_master");
  Rows version = query(db, "PRAGMA user_version");
  if (objects.rc != SQLITE_OK) return fail(objects.rc, a.db->lastError());
  if (version.rc != SQLITE_OK || version.first.size() != 1) {
    return fail(version.rc, a.db->lastError());
  }
  const bool fresh = objects.first.empty() && version.first[0] == "0";
  if (!fresh && (version.first[0] != std::to_string(kSchemaVersion) || !columnsMatch(db))) {
    return fail(SQLITE_CORRUPT, "not a settings database (unexpected schema)");
  }
  // A read-only file is only read; a fresh one holds nothing to read.
  if (readOnly && fresh) {
    a.db.reset();
    a.outcome = Outcome::kOk;
    return a;
  }

  // WAL with synchronous=FULL: a commit returns once the log is fsynced, one sync per write;
  // it measured about six times faster than a rollback journal (bench/settings_bench.cpp).
  // Should WAL be refused, the mode stays a rollback journal, just as durable.
  if (!readOnly) {
    Rows mode = query(db, "PRAGMA journal_mode = WAL");
    if (mode.rc != SQLITE_OK) return fail(mode.rc, a.db->lastError());
    rc = sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, a.db->lastError());
  }
  if (fresh) {
    rc = sqlite3_exec(db, kCreateSchema, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      std::string error = a.db->lastError();
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      return fail(rc, error);
    }
  }

  auto prepare = [&](const char* sql, sqlite3_stmt** stmt) {
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
  };
  if (!readOnly &&
      ((rc = prepare("INSERT OR REPLACE INTO settings(key, kind, int_value, text_value)"
                     " VALUES(?1, ?2, ?3, ?4)",
                     &a.db->upsert)) != SQLITE_OK ||
       (rc = prepare("DELETE FROM settings WHERE key = ?1", &a.db->erase)) != SQLITE_OK ||
       (rc = prepare("DELETE FROM settings", &a.db->eraseAll)) != SQLITE_OK)) {
    return fail(rc, a.db->lastError());
  }

  sqlite3_stmt* select = nullptr;
  rc = sqlite3_prepare_v2(db, "SELECT key, kind, int_value, text_value FROM settings", -1, &select,
                          nullptr);
  if (rc != SQLITE_OK) return fail(rc, a.db->lastError());
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    std::string key = columnText(select, 0);
    int kind = sqlite3_column_int(select, 1);
    if (kind == kKindInt && sqlite3_column_type(select, 2) == SQLITE_INTEGER) {
      sqlite3_int64 v = sqlite3_column_int64(select, 2);
      if (v >= INT_MIN && v <= INT_MAX) {
        a.values.emplace(std::move(key), static_cast<int>(v));
        continue;
      }
    } else if (kind == kKindString && sqlite3_column_type(select, 3) == SQLITE_TEXT) {
      a.values.emplace(std::move(key), columnText(select, 3));
      continue;
    }
    ++a.badRows;  // written by something else; read as missing, left in the file
  }
  sqlite3_finalize(select);
  if (rc != SQLITE_DONE) return fail(rc, a.db->lastError());
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  a.outcome = Outcome::kOk;
  if (readOnly) a.db.reset();  // its values are read; nothing will be written to it
  return a;
}

// Renames the damaged file and its journal companions out of the way, keeping them as they are.
// The companions must go too: a stale -wal beside a fresh file would be replayed into it.
std::optional<fs::path> moveAside(const fs::path& file, std::string& error) {
  const std::string base = file.string() + ".damaged-" + utcStamp();
  std::error_code ec;
  fs::path dest = base;
  for (int n = 2; fs::exists(dest, ec); ++n) dest = base + "-" + std::to_string(n);
  fs::rename(file, dest, ec);
  if (ec) {
    error = ec.message();
    return std::nullopt;
  }
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    fs::path companion = file.string() + suffix;
    if (fs::exists(companion, ec)) fs::rename(companion, dest.string() + suffix, ec);
  }
  return dest;
}

}  // namespace

SettingsStore::SettingsStore() = default;
SettingsStore::~SettingsStore() = default;

bool SettingsStore::open(const fs::path& dbFile) {
  close();
  std::error_code ec;
  if (dbFile.has_parent_path()) fs::create_directories(dbFile.parent_path(), ec);

  bool readOnly = cannotWrite(dbFile);
  Attempt a = tryOpen(dbFile, readOnly);
  if (a.retryReadOnly) {
    readOnly = true;
    a = tryOpen(dbFile, true);
  }
  if (a.outcome == Outcome::kDamaged) {
    std::string error;
    if (auto dest = moveAside(dbFile, error)) {
      Log::error("settings: " + dbFile.string() + " is damaged (" + a.reason + "); moved to " +
                 dest->string() + ", starting with default settings");
      readOnly = false;
      a = tryOpen(dbFile, false);
    } else {
      a.reason += "; could not move it aside: " + error;
      a.outcome = Outcome::kFailed;
    }
  }
  if (a.outcome != Outcome::kOk) {
    Log::warning("settings: cannot use " + dbFile.string() + " (" + a.reason +
                 "); settings are kept in memory only for this run");
    return false;
  }
  if (a.badRows > 0) {
    Log::warning("settings: " + dbFile.string() + ": ignored " + std::to_string(a.badRows) +
                 " unreadable entries");
  }
  values_ = std::move(a.values);
  db_ = std::move(a.db);
  if (readOnly) {
    // Read-only is no damage: the file is used as it is and left alone.
    Log::warning("settings: " + dbFile.string() +
                 " cannot be written (read-only); its settings are used and changes are kept in "
                 "memory only for this run");
    return false;
  }
  return true;
}

void SettingsStore::treatFilesAsReadOnly(bool on) { gForceReadOnly = on; }

bool SettingsStore::openInDataFolder() {
  close();
  ensureDataFolder();
  // SQLite makes its log, its index and its journal beside the file, under these names.
  for (const char* name :
       {"settings.db", "settings.db-wal", "settings.db-shm", "settings.db-journal"}) {
    if (!resolveInDataFolder(name)) {
      Log::warning(std::string("data folder: refused '") + name +
                   "' (outside the data folder); settings are kept in memory only for this run");
      return false;
    }
  }
  return open(*resolveInDataFolder("settings.db"));
}

bool SettingsStore::persistent() const { return db_ != nullptr; }

void SettingsStore::close() {
  db_.reset();
  values_.clear();
  unsaved_.clear();
}

int SettingsStore::getInt(std::string_view key, int def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : def;
}

std::string SettingsStore::getString(std::string_view key, std::string_view def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(def);
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string(def);
}

bool SettingsStore::hasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

std::vector<std::string> SettingsStore::keys() const {
  std::vector<std::string> out;
  out.reserve(values_.size());
  for (const auto& [key, value] : values_) out.push_back(key);
  return out;
}

void SettingsStore::setInt(std::string_view key, int value) { set(key, value); }

void SettingsStore::setString(std::string_view key, std::string_view value) {
  set(key, std::string(value));
}

void SettingsStore::set(std::string_view key, Value value) {
  auto it = values_.find(key);
  // Content may write the same value every frame; an fsync each time would stall it.
  if (it != values_.end() && it->second == value && !unsaved_.contains(key)) return;
  if (it == values_.end()) it = values_.emplace(std::string(key), Value()).first;
  it->second = std::move(value);
  if (!db_) return;

  sqlite3_stmt* stmt = db_->upsert;
  sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (const int* i = std::get_if<int>(&it->second)) {
    sqlite3_bind_int(stmt, 2, kKindInt);
    sqlite3_bind_int(stmt, 3, *i);
    sqlite3_bind_null(stmt, 4);
  } else {
    const std::string& s = std::get<std::string>(it->second);
    sqlite3_bind_int(stmt, 2, kKindString);
    sqlite3_bind_null(stmt, 3);
    sqlite3_bind_text(stmt, 4, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
  }
  if (detail::SettingsDb::run(stmt)) {
    if (auto u = unsaved_.find(key); u != unsaved_.end()) unsaved_.erase(u);
    return;
  }
  unsaved_.emplace(key);
  Log::error("settings: could not save " + quoted(key) + " to " + db_->file.string() + " (" +
             db_->lastError() + "); the value is kept for this run only");
}

void SettingsStore::deleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end() && !unsaved_.contains(key)) return;
  if (it != values_.end()) values_.erase(it);
  if (!db_) return;
  sqlite3_bind_text(db_->erase, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (detail::SettingsDb::run(db_->erase)) {
    if (auto u = unsaved_.find(key); u != unsaved_.end()) unsaved_.erase(u);
    return;
  }
  unsaved_.emplace(key);
  Log::error("settings: could not delete " + quoted(key) + " in " + db_->file.string() + " (" +
             db_->lastError() + ")");
}

void SettingsStore::deleteAll() {
  std::vector<std::string> had = keys();
  values_.clear();
  if (!db_) return;
  if (detail::SettingsDb::run(db_->eraseAll)) {
    unsaved_.clear();
    return;
  }
  unsaved_.insert(had.begin(), had.end());
  Log::error("settings: could not delete all settings in " + db_->file.string() + " (" +
             db_->lastError() + ")");
}

namespace {

SettingsStore* gCurrent = nullptr;

SettingsStore& memoryStore() {
  static SettingsStore store;
  return store;
}

}  // namespace

SettingsStore& settings() { return gCurrent ? *gCurrent : memoryStore(); }
void setCurrentSettings(SettingsStore* store) { gCurrent = store; }

int Prefs::GetInt(std::string_view key, int def) { return settings().getInt(key, def); }
std::string Prefs::GetString(std::string_view key, std::string_view def) {
  return settings().getString(key, def);
}
void Prefs::SetInt(std::string_view key, int value) { settings().setInt(key, value); }
void Prefs::SetString(std::string_view key, std::string_view value) {
  settings().setString(key, value);
}
bool Prefs::HasKey(std::string_view key) { return settings().hasKey(key); }
void Prefs::DeleteKey(std::string_view key) { settings().deleteKey(key); }
void Prefs::DeleteAll() { settings().deleteAll(); }

}  // namespace el
