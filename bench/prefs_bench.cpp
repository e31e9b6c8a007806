// The preference store's write paths: a changed value is committed before the set
// returns; an unchanged one (a scene writes "shadow" every frame) must do no I/O.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "backends/sqlite/SqlitePrefsStorage.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

namespace {

// Passes everything to the real storage and counts what reached it.
class CountingStorage : public engine::PrefsStorage {
public:
  explicit CountingStorage(std::unique_ptr<engine::PrefsStorage> inner) : inner_(std::move(inner)) {}
  std::map<std::string, engine::PrefValue, std::less<>> LoadAll() override { return inner_->LoadAll(); }
  bool Write(const std::string& key, const engine::PrefValue& value) override {
    ++writes;
    return inner_->Write(key, value);
  }
  bool Flush() override { return inner_->Flush(); }
  std::string LastError() const override { return inner_->LastError(); }

  long writes = 0;

private:
  std::unique_ptr<engine::PrefsStorage> inner_;
};

// A store on a fresh file, holding about as many keys as a played-through game.
struct Store {
  explicit Store(bool sqlite) {
    char pattern[] = "/tmp/busline-prefs-bench-XXXXXX";
    // mkdtemp fills in the X's in place, so the pattern must be a writable array; on failure dir
    // stays empty and the destructor removes nothing.
    if (mkdtemp(pattern)) dir = pattern;
    std::unique_ptr<engine::PrefsStorage> inner;
    if (sqlite)
      inner = backends::SqlitePrefsStorage::Open(dir + "/prefs.db", log);
    else
      inner = std::make_unique<engine::MemoryPrefsStorage>();
    auto counting = std::make_unique<CountingStorage>(std::move(inner));
    // The next line gives the storage away; this raw pointer stays behind to read the count and is
    // good only while prefs lives.
    storage = counting.get();
    prefs = std::make_unique<engine::Prefs>(std::move(counting), &log);
    for (int i = 0; i < 300; ++i) prefs->SetInt("key" + std::to_string(i), i);
    // The 300 sets above reached the storage too; only the measured ones may count.
    storage->writes = 0;
  }
  ~Store() {
    // The store goes first, so its database is no longer in use when the directory is deleted.
    prefs.reset();
    // With an error code, remove_all reports a failure there instead of throwing out of the
    // destructor.
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }

  std::string dir;
  // Declared before prefs, which is given a pointer to it, and so destroyed after it.
  engine::Log log;
  CountingStorage* storage = nullptr;
  std::unique_ptr<engine::Prefs> prefs;
};

void Report(benchmark::State& state, const Store& store) {
  // 1 when each set is written through, 0 when none is: 5000 writes in 5000 iterations give 1.
  state.counters["writes_per_set"] =
      benchmark::Counter(static_cast<double>(store.storage->writes) / static_cast<double>(state.iterations()));
  if (!store.log.Lines().empty()) state.SkipWithError(store.log.Lines().front().text.c_str());
}

void ChangedWrite(benchmark::State& state, bool sqlite) {
  Store store(sqlite);
  int value = 0;
  // The xor gives 1, 0, 1, 0, so no set repeats the value before it.
  for (auto _ : state) store.prefs->SetInt("coins", value ^= 1);
  Report(state, store);
}

void UnchangedWrite(benchmark::State& state, bool sqlite) {
  Store store(sqlite);
  // Puts the value in place, so that the loop's first set already finds it unchanged; its own
  // write is cleared from the count.
  store.prefs->SetInt("shadow", 2);
  store.storage->writes = 0;
  for (auto _ : state) store.prefs->SetInt("shadow", 2);
  Report(state, store);
}

void BM_SqliteChangedWrite(benchmark::State& state) { ChangedWrite(state, true); }
void BM_SqliteUnchangedWrite(benchmark::State& state) { UnchangedWrite(state, true); }
void BM_MemoryChangedWrite(benchmark::State& state) { ChangedWrite(state, false); }
void BM_MemoryUnchangedWrite(benchmark::State& state) { UnchangedWrite(state, false); }

BENCHMARK(BM_SqliteChangedWrite);
BENCHMARK(BM_SqliteUnchangedWrite);
BENCHMARK(BM_MemoryChangedWrite);
BENCHMARK(BM_MemoryUnchangedWrite);

}  // namespace
