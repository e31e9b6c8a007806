/*
 * Checks that settings keep one typed value per key, answer reads from memory and send the storage
 * only real changes. A test hands Prefs a storage object, drives the setters and getters, then
 * reaches back through Storage() to see what arrived there and how often. Contents that Prefs
 * should load have to be in the storage before the handover. Setters write at once, while Save
 * retries refused values and flushes.
 */
#include "engine/prefs/Prefs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>

#include "engine/core/Log.h"

namespace engine {
namespace {

// The cast is unchecked, so use this only on a Prefs built with a MemoryPrefsStorage. The storage
// is owned by prefs, and the reference ends with it.
MemoryPrefsStorage& Memory(Prefs& prefs) { return static_cast<MemoryPrefsStorage&>(prefs.Storage()); }

// Comparing bits tells 0.0 from -0.0, which == on floats treats as equal.
std::uint32_t Bits(float f) {  // memcpy, not bit_cast: the browser toolchain's library lacks it
  std::uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

TEST(Prefs, AbsentKeysReadTheTypeDefaultOrTheFallback) {
  Prefs prefs(std::make_unique<MemoryPrefsStorage>());
  EXPECT_EQ(prefs.GetInt("coins"), 0);
  EXPECT_EQ(Bits(prefs.GetFloat("Rewardscore")), Bits(0.0f));
  EXPECT_EQ(prefs.GetString("DName"), "");
  EXPECT_EQ(prefs.GetInt("coins", 7), 7);
  EXPECT_EQ(prefs.GetFloat("Rewardscore", 2.5f), 2.5f);
  EXPECT_EQ(prefs.GetString("tag", "none"), "none");
  EXPECT_FALSE(prefs.HasKey("coins"));
  EXPECT_FALSE(prefs.Value("coins").has_value());
  // Reading with a fallback must not create the key: none of the reads above wrote anything.
  EXPECT_EQ(Memory(prefs).writes, 0);
}

TEST(Prefs, AKeyHoldsOneTypeAndAnotherTypeReadsTheFallback) {
  Prefs prefs(std::make_unique<MemoryPrefsStorage>());
  prefs.SetInt("k", 5);
  EXPECT_TRUE(prefs.HasKey("k"));
  EXPECT_EQ(prefs.GetInt("k"), 5);
  // No conversion takes place: the stored int 5 is neither 5.0 nor "5" to the other getters, which
  // answer as if the key were absent.
  EXPECT_EQ(prefs.GetFloat("k", -1.0f), -1.0f);
  EXPECT_EQ(prefs.GetString("k", "x"), "x");

  // Writing another type replaces the type, in memory and in storage.
  prefs.SetString("k", "5");
  EXPECT_EQ(prefs.GetInt("k", -1), -1);
  EXPECT_EQ(prefs.GetString("k"), "5");
  EXPECT_EQ(Memory(prefs).values.at("k"), PrefValue(std::string("5")));
  prefs.SetFloat("k", 5.0f);
  EXPECT_EQ(prefs.GetString("k", "x"), "x");
  EXPECT_EQ(prefs.GetFloat("k"), 5.0f);
  EXPECT_EQ(Memory(prefs).values.at("k"), PrefValue(5.0f));
  EXPECT_EQ(prefs.Value("k"), PrefValue(5.0f)) << "read with the type it is stored with";
}

TEST(Prefs, ReadsComeFromWhatTheStorageHeldAndWhatWasWritten) {
  auto storage = std::make_unique<MemoryPrefsStorage>();
  storage->values = {{"coins", 5000}, {"Rewards", 1.0f}, {"SavedDate", std::string("12/22/2026 21:05:01")}};
  Prefs prefs(std::move(storage));
  EXPECT_EQ(prefs.GetInt("coins"), 5000);
  EXPECT_EQ(prefs.GetFloat("Rewards"), 1.0f);
  EXPECT_EQ(prefs.GetString("SavedDate"), "12/22/2026 21:05:01");
  EXPECT_TRUE(prefs.HasKey("SavedDate"));

  prefs.SetInt("coins", 4000);
  // The length of 3 keeps the zero byte inside the text; built from the literal alone, the string
  // would stop at "a".
  prefs.SetString("DName", std::string("a\0b", 3));
  EXPECT_EQ(prefs.GetInt("coins"), 4000);
  EXPECT_EQ(prefs.GetString("DName"), std::string("a\0b", 3));
  EXPECT_EQ(Memory(prefs).values.at("coins"), PrefValue(4000));
  // Key texts are case-sensitive.
  EXPECT_FALSE(prefs.HasKey("Coins"));
}

// Each case writes twice on an empty store; `writes` is how many reached storage.
struct WriteCase {
  const char* name;
  std::function<void(Prefs&)> first;
  std::function<void(Prefs&)> second;
  int writes;
};

// For floats a plain == would get two cases wrong: a second NaN would count as a change and give 2
// writes, and -0.0 after 0.0 would count as no change and give 1.
TEST(Prefs, OnlyAChangeReachesStorage) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const WriteCase cases[] = {
      {"same int", [](Prefs& p) { p.SetInt("k", 5); }, [](Prefs& p) { p.SetInt("k", 5); }, 1},
      {"other int", [](Prefs& p) { p.SetInt("k", 5); }, [](Prefs& p) { p.SetInt("k", 6); }, 2},
      {"zero on an absent key creates it", [](Prefs&) {}, [](Prefs& p) { p.SetInt("k", 0); }, 1},
      {"same float", [](Prefs& p) { p.SetFloat("k", 7.0f); }, [](Prefs& p) { p.SetFloat("k", 7.0f); }, 1},
      {"0.0 then -0.0 differ", [](Prefs& p) { p.SetFloat("k", 0.0f); }, [](Prefs& p) { p.SetFloat("k", -0.0f); }, 2},
      {"NaN again is unchanged", [nan](Prefs& p) { p.SetFloat("k", nan); }, [nan](Prefs& p) { p.SetFloat("k", nan); },
       1},
      {"same string", [](Prefs& p) { p.SetString("k", "abc"); }, [](Prefs& p) { p.SetString("k", "abc"); }, 1},
      {"int 1 then float 1.0", [](Prefs& p) { p.SetInt("k", 1); }, [](Prefs& p) { p.SetFloat("k", 1.0f); }, 2},
      {"int 0 then empty string", [](Prefs& p) { p.SetInt("k", 0); }, [](Prefs& p) { p.SetString("k", ""); }, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs prefs(std::make_unique<MemoryPrefsStorage>());
    c.first(prefs);
    c.second(prefs);
    EXPECT_EQ(Memory(prefs).writes, c.writes);
    // Setters hand the value over but leave flushing to Save.
    EXPECT_EQ(Memory(prefs).flushes, 0);
  }
}

TEST(Prefs, AValueLoadedFromStorageWrittenAgainDoesNoIO) {
  auto storage = std::make_unique<MemoryPrefsStorage>();
  storage->values = {{"shadow", 2}};
  Prefs prefs(std::move(storage));
  // Loaded values must take part in the comparison from the first call; otherwise the first frame
  // would write once.
  for (int frame = 0; frame < 100; ++frame) prefs.SetInt("shadow", 2);
  EXPECT_EQ(Memory(prefs).writes, 0);
}

TEST(Prefs, SaveIsAFlush) {
  Prefs prefs(std::make_unique<MemoryPrefsStorage>());
  prefs.SetString("tag", "iVBORw0KGgo=");
  prefs.Save();
  EXPECT_EQ(Memory(prefs).writes, 1);
  EXPECT_EQ(Memory(prefs).flushes, 1);
}

// Storage whose writes and flushes fail while `failing` is set.
class FailingStorage : public PrefsStorage {
public:
  std::map<std::string, PrefValue, std::less<>> LoadAll() override { return {}; }
  bool Write(const std::string& key, const PrefValue& value) override {
    // Counted before the failure check, so writes holds every try, refused ones included, while
    // stored holds only what got through.
    ++writes;
    if (failing) return false;
    stored[key] = value;
    return true;
  }
  bool Flush() override { return !failing; }
  std::string LastError() const override { return "disk is full"; }

  bool failing = true;
  int writes = 0;
  std::map<std::string, PrefValue, std::less<>> stored;
};

TEST(Prefs, AFailedWriteIsLoggedKeptInMemoryAndRetriedAtSave) {
  Log log;
  Prefs prefs(std::make_unique<FailingStorage>(), &log);
  auto& storage = static_cast<FailingStorage&>(prefs.Storage());

  prefs.SetInt("coins", 120);
  EXPECT_EQ(prefs.GetInt("coins"), 120);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
  EXPECT_NE(log.Lines()[0].text.find("\"coins\""), std::string::npos) << log.Lines()[0].text;
  EXPECT_NE(log.Lines()[0].text.find("disk is full"), std::string::npos) << log.Lines()[0].text;

  EXPECT_EQ(prefs.NotSaving(), "the store refuses writes (disk is full)");

  // The same value again does no I/O even though it never reached storage...
  prefs.SetInt("coins", 120);
  // The setter compares with the value in memory, which is already 120, so the count stays at the
  // one refused try.
  EXPECT_EQ(storage.writes, 1);
  // ...so a save that fails says so, and the save after the storage recovers stores it.
  prefs.Save();
  EXPECT_TRUE(log.Contains("save could not store 1 value(s)"));
  EXPECT_TRUE(log.Contains("save could not reach stable storage"));
  storage.failing = false;
  // Emptied so that the check after the next save sees only what that save logs.
  log.Clear();
  prefs.Save();
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(storage.stored.at("coins"), PrefValue(120));
  // A retry that succeeds also clears the reason left by the refusal.
  EXPECT_EQ(prefs.NotSaving(), "");
  // Stored now: nothing is left to retry.
  const int writes = storage.writes;
  prefs.Save();
  EXPECT_EQ(storage.writes, writes);
}

TEST(Prefs, AStorageThatStaysFullIsReportedOnceUntilAWriteSucceeds) {
  Log log;
  Prefs prefs(std::make_unique<FailingStorage>(), &log);
  auto& storage = static_cast<FailingStorage&>(prefs.Storage());
  for (int coins = 1; coins <= 50; ++coins) prefs.SetInt("coins", coins);  // a key changed every frame
  prefs.SetString("name", "Ada");
  // One line covers both keys, since the report is per storage and not per key.
  EXPECT_EQ(log.Lines().size(), 1u);
  // 50 coin values and one name make 51 tries.
  EXPECT_EQ(storage.writes, 51);  // every change is still tried: space may come back
  EXPECT_EQ(prefs.GetInt("coins"), 50);

  storage.failing = false;
  // This success arms the report again, so the refusal of 52 adds the second line.
  prefs.SetInt("coins", 51);
  EXPECT_EQ(storage.stored.at("coins"), PrefValue(51));
  storage.failing = true;
  prefs.SetInt("coins", 52);
  EXPECT_EQ(log.Lines().size(), 2u);  // failing again after a success is news
}

TEST(Prefs, NoStorageStillKeepsValuesForTheRun) {
  Log log;
  // A null storage is legal: construction logs it, and values live in memory until prefs is
  // destroyed.
  Prefs prefs(nullptr, &log);
  EXPECT_TRUE(log.Contains("in memory only"));
  prefs.SetInt("coins", 3);
  EXPECT_EQ(prefs.GetInt("coins"), 3);
}

TEST(Prefs, SaysWhyProgressIsNotBeingKept) {
  Prefs kept(std::make_unique<MemoryPrefsStorage>());
  EXPECT_EQ(kept.NotSaving(), "") << "memory on purpose is no fault";
  auto standIn = std::make_unique<MemoryPrefsStorage>();
  // The storage itself supplies the reason, and Prefs passes it on without any write having
  // failed.
  standIn->notSaving = "the store cannot be used now";
  Prefs memory(std::move(standIn));
  EXPECT_EQ(memory.NotSaving(), "the store cannot be used now");
}

}  // namespace
}  // namespace engine
