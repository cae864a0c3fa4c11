// Latency of the settings store: a durable integer write (on disk before the call returns) and
// a read (served from memory). Each iteration is timed on its own; the median and the 99th
// percentile are reported as counters, in microseconds. The raw-commit pair compares the two
// durable journal modes the store could use, on the same statement.
//
// Runs in a fresh folder under the temp directory (TMPDIR picks the disk).

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/store/Settings.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kOtherKeys = 50;  // a store the size the app's is, not an empty one

struct ScratchDir {
  ScratchDir() {
    std::string tmpl = (fs::temp_directory_path() / "settings_bench.XXXXXX").string();
    if (mkdtemp(tmpl.data()) != nullptr) path = tmpl;
  }
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

// Times `op` once per iteration and reports median and p99 of the samples.
template <typename Op>
void timeEach(benchmark::State& state, Op op) {
  std::vector<double> samples;
  samples.reserve(4096);
  int i = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    op(i++);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    samples.push_back(seconds * 1e6);
  }
  if (samples.empty()) return;
  std::sort(samples.begin(), samples.end());
  state.counters["median_us"] = samples[samples.size() / 2];
  state.counters["p99_us"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
}

void fill(el::SettingsStore& store) {
  for (int k = 0; k < kOtherKeys; ++k) store.setInt("key" + std::to_string(k), k);
  store.setString("playerName", "Aina");
}

void BM_DurableIntWrite(benchmark::State& state) {
  ScratchDir dir;
  el::SettingsStore store;
  if (!store.open(dir.path / "settings.db")) return state.SkipWithError("cannot open the store");
  fill(store);
  // A new value each time: writing the same value again is skipped by the store.
  timeEach(state, [&](int i) { store.setInt("highScore", i); });
}
BENCHMARK(BM_DurableIntWrite)->UseManualTime()->MinTime(1.0);

void BM_IntRead(benchmark::State& state) {
  ScratchDir dir;
  el::SettingsStore store;
  if (!store.open(dir.path / "settings.db")) return state.SkipWithError("cannot open the store");
  fill(store);
  store.setInt("highScore", 1234);
  timeEach(state, [&](int) { benchmark::DoNotOptimize(store.getInt("highScore")); });
}
BENCHMARK(BM_IntRead)->UseManualTime()->Iterations(1000000);

// One autocommit upsert with synchronous=FULL in the given journal mode.
void BM_RawCommit(benchmark::State& state, const char* journalMode) {
  ScratchDir dir;
  sqlite3* db = nullptr;
  sqlite3_open((dir.path / "raw.db").c_str(), &db);
  const std::string pragmas =
      std::string("PRAGMA journal_mode = ") + journalMode + "; PRAGMA synchronous = FULL;";
  sqlite3_exec(db, pragmas.c_str(), nullptr, nullptr, nullptr);
  sqlite3_exec(db,
               "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
               " int_value INTEGER, text_value TEXT) WITHOUT ROWID;",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings VALUES(?1, 0, ?2, NULL)", -1, &stmt,
                     nullptr);
  auto upsert = [&](const std::string& key, int value) {
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(stmt, 2, value);
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE;
  };
  for (int k = 0; k < kOtherKeys; ++k) upsert("key" + std::to_string(k), k);
  const std::string key = "highScore";
  bool ok = true;
  timeEach(state, [&](int i) { ok = upsert(key, i) && ok; });
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  if (!ok) state.SkipWithError("a commit failed");
}
BENCHMARK_CAPTURE(BM_RawCommit, wal, "WAL")->UseManualTime()->MinTime(1.0);
BENCHMARK_CAPTURE(BM_RawCommit, rollback_delete, "DELETE")->UseManualTime()->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
