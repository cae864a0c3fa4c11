#pragma once
// The settings store: integer and string values by key, kept in an SQLite file in the private
// data folder (the runtime opens dataFolder() / "settings.db").
//
// - Reads come from an in-memory map loaded at open; they never touch the disk.
// - Every write is durable before it returns: a value shown as saved survives a crash or a kill
//   right after the call.
// - A file that is not a database, fails its check or has another schema is moved aside
//   (settings.db.damaged-<UTC time>, kept as it was), reported once, and the store starts
//   empty in a fresh file. If no file can be used at all the store runs in memory only.
// - A file that cannot be written (its mode, its folder's, a read-only file system) is no
//   damage: its values are read, it is left as it is, and changes stay in memory, with one
//   warning.
// - A failed write logs an error and keeps the value in memory for this run.
// Not thread-safe: used from the main thread.
//
// On disk: one table settings(key TEXT PRIMARY KEY, kind INTEGER, int_value INTEGER,
// text_value TEXT), kind 0 = integer (in int_value), 1 = string (in text_value);
// PRAGMA user_version = 1 marks the schema.

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace el {

namespace detail {
struct SettingsDb;  // the SQLite side, kept out of this header
}

class SettingsStore {
 public:
  SettingsStore();
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // Loads `dbFile`, creating it (and its folder) if missing; closes what was open before.
  // True when writes are saved to a file, false when the store runs in memory only.
  bool open(const std::filesystem::path& dbFile);
  // Opens settings.db of the data folder (dataFolder()) as the folder's other files are reached:
  // when it, or a journal file SQLite would make beside it, is a link that leads outside the
  // folder, it is refused with the folder's warning and the store runs in memory only.
  bool openInDataFolder();
  // Forgets every value; until the next open the store is empty and in memory only.
  void close();
  bool persistent() const;

  // A key holding the other kind reads as the default.
  int getInt(std::string_view key, int def = 0) const;
  std::string getString(std::string_view key, std::string_view def = "") const;
  void setInt(std::string_view key, int value);
  void setString(std::string_view key, std::string_view value);
  bool hasKey(std::string_view key) const;
  void deleteKey(std::string_view key);
  void deleteAll();
  std::vector<std::string> keys() const;  // sorted

  // For tests: every existing file is opened as one that cannot be written, the way a user
  // without write permission meets it (root, who runs CI, may write any file).
  static void treatFilesAsReadOnly(bool on);

 private:
  using Value = std::variant<int, std::string>;

  void set(std::string_view key, Value value);

  std::map<std::string, Value, std::less<>> values_;
  // Keys whose last write failed: writing the same value again must retry, not be skipped.
  std::set<std::string, std::less<>> unsaved_;
  std::unique_ptr<detail::SettingsDb> db_;
};

// The store the running app reads and writes. Until one is set it is an empty in-memory store.
SettingsStore& settings();
// nullptr goes back to the in-memory store. The caller keeps ownership.
void setCurrentSettings(SettingsStore* store);

// Static facade on the current store, for behaviour code.
struct Prefs {
  static int GetInt(std::string_view key, int def = 0);
  static std::string GetString(std::string_view key, std::string_view def = "");
  static void SetInt(std::string_view key, int value);
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
};

}  // namespace el
