#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "engine/prefs/Prefs.h"
#include "game/state/Coins.h"
#include "game/state/Keys.h"
#include "game/state/SceneNames.h"
#include "game/state/SharedState.h"

// The browser build's GoogleTest has no death tests (no fork under node): there the statement
// runs as GoogleTest runs it in an optimised build, and a debug build leaves it out.
#if !GTEST_HAS_DEATH_TEST
#ifdef NDEBUG
#define EXPECT_DEBUG_DEATH(statement, regex) statement
#else
#define EXPECT_DEBUG_DEATH(statement, regex)
#endif
#endif

namespace game {
namespace {

// Each stem with a number, against the key text the game stores.
TEST(StoredKeys, ComposedKeysAreStemThenPlainDecimal) {
  struct Case {
    std::string key;
    const char* expected;
  };
  const Case cases[] = {
      {keys::CareerLevels(3), "CareerLevels3"},
      {keys::CareerLevels(0), "CareerLevels0"},
      {keys::ParkingLevel(0), "ParkingLevel0"},
      {keys::ParkingLevel(11), "ParkingLevel11"},
      {keys::l(1), "l1"},
      {keys::l(10), "l10"},
      {keys::D(10), "D10"},
      {keys::m(2), "m2"},
      {keys::car(6), "car6"},
      {keys::LvlEngine(12), "LvlEngine12"},
      {keys::LvlNitro(1), "LvlNitro1"},
      {keys::LvlHandle(7), "LvlHandle7"},
      {keys::LvlSpeed(0), "LvlSpeed0"},
      {keys::priceEngine(3), "priceEngine3"},
      {keys::priceNitro(4), "priceNitro4"},
      {keys::priceHandle(5), "priceHandle5"},
      {keys::priceSpeed(6), "priceSpeed6"},
      {keys::skin(15), "skin15"},
      {keys::color(15), "color15"},
      {keys::seat(7), "seat7"},
      {keys::tyre(1), "tyre1"},
      {keys::rim(6), "rim6"},
      {keys::logo(5), "logo5"},
      {keys::Design(5), "Design5"},
      {keys::D(INT_MAX), "D2147483647"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.key, c.expected);
}

// Spellings that are easy to "correct" by mistake.
TEST(StoredKeys, PlainKeysKeepTheGamesSpelling) {
  EXPECT_EQ(keys::Rewardscore, "Rewardscore");
  EXPECT_EQ(keys::onceOnce, "onceOnce");
  EXPECT_EQ(keys::DName, "DName");
  EXPECT_EQ(keys::Setit, "Setit");
  EXPECT_EQ(keys::SavedDate, "SavedDate");
  EXPECT_EQ(keys::skinZ, "skinZ");
  EXPECT_EQ(keys::tag, "tag");
  EXPECT_EQ(keys::colorLastBought, "color");
}

TEST(StoredKeys, NegativeNumberIsACallerFaultThatNeverAliasesARealKey) {
  EXPECT_DEBUG_DEATH(keys::CareerLevels(-3), "number of 0 or more");
#ifdef NDEBUG
  EXPECT_EQ(keys::CareerLevels(-3), "CareerLevels-3");
  EXPECT_EQ(keys::Design(INT_MIN), "Design-2147483648");
#endif
}

class Coins : public ::testing::Test {
protected:
  // Presets the balance and forgets the write, so a test sees only what the helper wrote.
  void Balance(int coins) {
    prefs.SetInt(keys::coins, coins);
    storage.writes = 0;
  }
  int Stored() const { return prefs.GetInt(keys::coins); }

  std::unique_ptr<engine::MemoryPrefsStorage> owned = std::make_unique<engine::MemoryPrefsStorage>();
  engine::MemoryPrefsStorage& storage = *owned;
  engine::Prefs prefs{std::move(owned)};
};

TEST_F(Coins, PaysWhenTheCallersTestPassesAndWritesNothingWhenShort) {
  struct Case {
    int balance;
    int price;
    CoinTest test;
    bool paid;
    int after;
  };
  const Case cases[] = {
      {10100, 10100, CoinTest::AtLeast(10100), true, 0},  // equal to the price suffices
      {10099, 10100, CoinTest::AtLeast(10100), false, 10099},
      {70000, 70000, CoinTest::MoreThan(69999), true, 0},  // "greater than 69999"
      {69999, 70000, CoinTest::MoreThan(69999), false, 69999},
      {25000, 15000, CoinTest::AtLeast(15000), true, 10000},
      {0, 500, CoinTest::AtLeast(500), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "balance " << c.balance << " price " << c.price);
    Balance(c.balance);
    EXPECT_EQ(SpendCoins(prefs, c.price, c.test), c.paid);
    EXPECT_EQ(Stored(), c.after);
    EXPECT_EQ(storage.writes, c.paid ? 1 : 0);
  }
}

TEST_F(Coins, DefaultTestIsAtLeastThePrice) {
  Balance(500);
  EXPECT_TRUE(SpendCoins(prefs, 500));
  EXPECT_EQ(Stored(), 0);
  Balance(499);
  EXPECT_FALSE(SpendCoins(prefs, 500));
  EXPECT_EQ(storage.writes, 0);
}

// A test looser than the price, or a negative (corrupt) price, must not take the balance
// below 0 or mint coins.
TEST_F(Coins, CallerFaultsAreRefusedWithoutWriting) {
  Balance(450);
  EXPECT_DEBUG_DEATH(EXPECT_FALSE(SpendCoins(prefs, 500, CoinTest::AtLeast(400))), "below 0");
  EXPECT_DEBUG_DEATH(EXPECT_FALSE(SpendCoins(prefs, -100)), "below 0");
  EXPECT_EQ(Stored(), 450);
  EXPECT_EQ(storage.writes, 0);
}

TEST_F(Coins, EarningAddsAtOnceAndStopsAtTheTop) {
  EXPECT_EQ(EarnCoins(prefs, 5000), 5000);  // fresh store reads 0
  EXPECT_EQ(Stored(), 5000);
  EXPECT_EQ(storage.values.at(std::string(keys::coins)), engine::PrefValue(5000));

  Balance(INT_MAX - 10);
  EXPECT_EQ(EarnCoins(prefs, 3000), INT_MAX);
  EXPECT_EQ(Stored(), INT_MAX);

  Balance(100);
  EXPECT_DEBUG_DEATH(EarnCoins(prefs, -50), "0 or more");
  EXPECT_EQ(Stored(), 100);
  EXPECT_EQ(storage.writes, 0);
}

TEST(CrossSceneState, FreshStateHoldsTheProcessStartValues) {
  const SharedState state{};
  EXPECT_TRUE(state.AudioSystem.carsound);  // the one variable that starts true
  EXPECT_EQ(state.ControlButton.Instance, nullptr);
  EXPECT_EQ(state.ADManager.Instance, nullptr);
  EXPECT_EQ(state.store.carNumber, 0);  // 0 until a store component starts
  EXPECT_EQ(state.MainMenu.LevelNumber, 0);
  EXPECT_EQ(state.MenuScene.controlNumber, 0);
  EXPECT_EQ(state.fuelbar.health, 0.0f);
  EXPECT_FALSE(state.ControlButton.enginestart);
  EXPECT_FALSE(state.store.rewardedvideo);
  EXPECT_FALSE(state.PlayerScript.policemove1);
}

TEST(CrossSceneState, SceneBuildIndexes) {
  EXPECT_EQ(scenes::MainMenuIndex, 0);
  EXPECT_EQ(scenes::cityIndex, 1);
  EXPECT_EQ(scenes::parkingIndex, 2);
  EXPECT_EQ(scenes::MainMenu, "MainMenu");
  EXPECT_EQ(scenes::city, "city");
  EXPECT_EQ(scenes::Menu, "Menu");
}

}  // namespace
}  // namespace game
