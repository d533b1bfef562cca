// The profile's write cost against the floor SQLite sets: one prepared upsert on an equal table
// with the same journal and synchronous mode, in the same run on the same disk. Goal: a store
// write costs at most 1.2x the raw upsert. Files go to $TMPDIR (default /tmp); point it at the
// disk the profile will live on, since FULL measures that disk's fsync.
// Disk timings drift within a run, so compare medians of interleaved repetitions:
//   ./build/release/bench/prefs_bench --benchmark_repetitions=8 --benchmark_enable_random_interleaving=true
//     --benchmark_report_aggregates_only=true
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/prefs/pref_store.h"

namespace {

namespace fs = std::filesystem;

// A scratch folder for one benchmark run, removed at the end.
struct scratch {
  scratch() {
    std::string tmpl = (fs::temp_directory_path() / "km-prefs-bench-XXXXXX").string();
    if (mkdtemp(tmpl.data()) != nullptr) dir = tmpl;
  }
  ~scratch() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  scratch(const scratch&) = delete;
  scratch& operator=(const scratch&) = delete;
  fs::path dir;
};

std::vector<std::string> make_keys(int n) {
  std::vector<std::string> keys;
  for (int i = 0; i < n; ++i) keys.push_back("settings.key." + std::to_string(i));
  return keys;
}

km::pref_open_options options_for(const benchmark::State& state) {
  km::pref_open_options o;
  o.sync = state.range(0) == 0 ? km::pref_sync::full : km::pref_sync::normal;
  return o;
}

void label(benchmark::State& state) { state.SetLabel(state.range(0) == 0 ? "FULL" : "NORMAL"); }

void store_set_int(benchmark::State& state) {
  scratch s;
  auto store = km::pref_store::open(s.dir / "profile.sqlite3", options_for(state));
  if (!store.is_persistent()) state.SkipWithError("profile did not open persistent");
  const auto keys = make_keys(100);
  std::int32_t v = 0;
  for (auto _ : state) {
    // A new value every time, so that no write is skipped as unchanged.
    store.set_int(keys[static_cast<std::size_t>(v) % keys.size()], v);
    ++v;
  }
  label(state);
}

void raw_upsert(benchmark::State& state) {
  scratch s;
  sqlite3* db = nullptr;
  sqlite3_open_v2((s.dir / "raw.sqlite3").c_str(), &db,
                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
  sqlite3_exec(db, state.range(0) == 0 ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL", nullptr, nullptr,
               nullptr);
  sqlite3_exec(db,
               "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL CHECK(kind IN (1, 2, 3)), "
               "value ANY NOT NULL) STRICT, WITHOUT ROWID",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v3(db,
                     "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                     "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                     -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
  if (st == nullptr) state.SkipWithError(sqlite3_errmsg(db));
  const auto keys = make_keys(100);
  std::int32_t v = 0;
  for (auto _ : state) {
    const std::string& key = keys[static_cast<std::size_t>(v) % keys.size()];
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), nullptr);
    sqlite3_bind_int(st, 2, 1);
    sqlite3_bind_int(st, 3, v);
    if (sqlite3_step(st) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
    sqlite3_reset(st);
    ++v;
  }
  sqlite3_finalize(st);
  sqlite3_close_v2(db);
  label(state);
}

void store_get_int(benchmark::State& state) {
  auto store = km::pref_store::open_in_memory();
  const auto keys = make_keys(1000);
  for (std::size_t i = 0; i < keys.size(); ++i) store.set_int(keys[i], static_cast<std::int32_t>(i));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store.get_int(keys[i], -1));
    i = (i + 1) % keys.size();
  }
}

// The cost of opening a profile of 1,000 keys, quick_check included, and of the check alone.
void open_1000_keys(benchmark::State& state) {
  scratch s;
  const fs::path path = s.dir / "profile.sqlite3";
  {
    km::pref_open_options o;
    o.sync = km::pref_sync::normal;
    auto store = km::pref_store::open(path, o);
    const auto keys = make_keys(1000);
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (i % 3 == 0) store.set_int(keys[i], static_cast<std::int32_t>(i));
      if (i % 3 == 1) store.set_float(keys[i], static_cast<float>(i) * 0.5f);
      if (i % 3 == 2) store.set_string(keys[i], "a string value of some length " + keys[i]);
    }
  }
  if (state.range(0) == 0) {
    for (auto _ : state) benchmark::DoNotOptimize(km::pref_store::open(path).size());
    state.SetLabel("pref_store::open");
    return;
  }
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &st, nullptr);
  for (auto _ : state) {
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_close_v2(db);
  state.SetLabel("PRAGMA quick_check alone");
}

}  // namespace

// Arg 0: synchronous FULL, 1: NORMAL.
BENCHMARK(store_set_int)->Arg(0)->Arg(1);
BENCHMARK(raw_upsert)->Arg(0)->Arg(1);
BENCHMARK(store_get_int);
BENCHMARK(open_1000_keys)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
