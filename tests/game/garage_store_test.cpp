// The bus store: the shown bus and its controls, paging, buying with coins, the bus left for
// the level scenes, the rewarded-video coins; and the specs panels it shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/ui/Widgets.h"
#include "game/garage/CarSpecs.h"
#include "game/garage/store.h"
#include "game/services/ADManager.h"
#include "game/state/Keys.h"
#include "game/state/Shared.h"
#include "packages/ads/AdServices.h"
#include "tests/support/Harness.h"

namespace game {
namespace {

using testing_support::Harness;

// Upgrade rows as a specs panel holds them: each row's first child the level label,
// its second the price label.
engine::SceneObject& SpecRows(engine::Scene& scene, engine::SceneObject& panel) {
  // Each row gets its Level child before its Price child, because creation order decides which is
  // child 0 and which is child 1. The labels start empty, so any text a test finds there was
  // written by the panel.
  engine::SceneObject& rows = scene.CreateObject("Rows", &panel);
  for (int i = 0; i < 4; ++i) {
    engine::SceneObject& row = scene.CreateObject("Row" + std::to_string(i), &rows);
    scene.CreateObject("Level", &row).Add<engine::TextLabel>();
    scene.CreateObject("Price", &row).Add<engine::TextLabel>();
  }
  return rows;
}

// The store panel with its scene data: seven buses and panels (panel n - 1 reads the keys of
// its own bus number n - 1), the previous arrow hidden, the message hidden.
store& BuildStore(engine::Scene& scene) {
  // The component is added first and its fields filled afterwards, all before the scene builder
  // returns. The first frame that follows a load therefore finds every list and control in place.
  engine::SceneObject& root = scene.CreateObject("Store");
  auto& s = root.Add<store>();
  engine::SceneObject& cars = scene.CreateObject("Cars");
  engine::SceneObject& specs = scene.CreateObject("Specs");
  for (int i = 0; i < 7; ++i) {
    s.car.push_back(&scene.CreateObject("Car" + std::to_string(i), &cars));
    engine::SceneObject& panel = scene.CreateObject("Spec" + std::to_string(i), &specs);
    // The panel is switched off before CarSpecs is added, since a panel reads its keys when it is
    // activated. By the time the store shows it, its number, rows and bar are set.
    panel.SetActive(false);
    auto& spec = panel.Add<CarSpecs>();
    spec.carNumb = i;
    spec.upgradePannal = &SpecRows(scene, panel);
    spec.top = &scene.CreateObject("Top", &panel);
    // Gives each panel a different bar length, so a mix-up of panels shows: panel 0 gets 0.1 and
    // panel 2 gets 0.3.
    spec.topValue = 0.1f * static_cast<float>(i + 1);
    s.spec.push_back(&panel);
  }
  s.SelectBtn = &scene.CreateObject("Select");
  s.purchase = &scene.CreateObject("Purchase");
  s.coinstext = &scene.CreateObject("PriceTag");
  // The price label is a child of the price tag, so hiding the tag hides the label too.
  s.CoinsCars = &scene.CreateObject("Price", s.coinstext).Add<engine::TextLabel>();
  s.TotalCoins = &scene.CreateObject("Total").Add<engine::TextLabel>();
  s.rightBtn = &scene.CreateObject("Right");
  s.leftBtn = &scene.CreateObject("Left");
  s.leftBtn->SetActive(false);
  s.notEnoughMsg = &scene.CreateObject("NotEnough");
  s.notEnoughMsg->SetActive(false);
  return s;
}

// Fixture with one runtime for each test. The builder runs again on each load of MainMenu and
// points s at the new store, while saved keys and shared state carry over between scenes.
class StoreTest : public ::testing::Test {
protected:
  StoreTest() {
    h.DefineScene("MainMenu", [this](engine::Scene& scene) { s = &BuildStore(scene); });
    h.DefineScene("city", [](engine::Scene& scene) { scene.CreateObject("Road"); });
  }
  void Open() {
    // Loading alone is not enough: the frame lets the store start, which moves carNumber from 0 to
    // 1 and shows the first bus.
    h.Load("MainMenu");
    h.Frame();
  }
  // Finds the store by object and component name at the time of the call, so it works on the store
  // of the current scene.
  void Call(std::string_view op) { h.Call("Store", "store", op); }
  // Returns a reference into the runtime's shared state, so a test can write the number as well as
  // read it.
  int& CarNumber() { return Shared(h.Rt()).store.carNumber; }
  bool Active(std::string_view path) { return h.Find(path).ActiveSelf(); }
  int Coins() { return h.Prefs().GetInt(keys::coins); }
  // Exactly the bus shown and its panel.
  void ExpectShown(int bus) {
    // Buses count from 1 and the lists from 0, so bus 3 is Car2 and Spec2. Checking all seven also
    // catches an earlier bus left visible.
    for (int i = 0; i < 7; ++i) {
      EXPECT_EQ(Active("Cars/Car" + std::to_string(i)), i == bus - 1) << "car " << i;
      EXPECT_EQ(Active("Specs/Spec" + std::to_string(i)), i == bus - 1) << "spec " << i;
    }
  }
  // The controls of an owned bus, or of one for sale with its price label.
  void ExpectOwnedControls() {
    EXPECT_TRUE(Active("Select"));
    EXPECT_FALSE(Active("Purchase"));
    EXPECT_FALSE(Active("PriceTag"));
    // The text is cleared as well as hidden, so no old price remains in the label.
    EXPECT_EQ(s->CoinsCars->text, "");
  }
  void ExpectForSale(const std::string& label) {
    EXPECT_FALSE(Active("Select"));
    EXPECT_TRUE(Active("Purchase"));
    EXPECT_TRUE(Active("PriceTag"));
    EXPECT_EQ(s->CoinsCars->text, label);
  }

  Harness h;
  store* s = nullptr;
};

TEST_F(StoreTest, FirstOpeningShowsBusOneReadyToTake) {
  EXPECT_EQ(CarNumber(), 0) << "0 until a store has started in the run";
  Open();
  EXPECT_EQ(CarNumber(), 1);
  ExpectShown(1);
  ExpectOwnedControls();
  EXPECT_EQ(s->TotalCoins->text, "") << "the store does not set its balance before a purchase or reward";
}

TEST_F(StoreTest, PagingShowsEachBusWithItsPriceAndStopsAtBothEnds) {
  // Indexed by bus - 1. The first entry is only a placeholder, as bus 1 has no price and the loop
  // starts at bus 2.
  const char* labels[] = {"", "45K$", "55K$", "62K$", "68K$", "75K$", "80K$"};
  Open();
  for (int bus = 2; bus <= 7; ++bus) {
    Call("CarNumberIncrease");
    SCOPED_TRACE(bus);
    EXPECT_EQ(CarNumber(), bus);
    ExpectShown(bus);
    ExpectForSale(labels[bus - 1]);
    EXPECT_TRUE(Active("Left"));
    EXPECT_EQ(Active("Right"), bus < 7);
  }
  Call("CarNumberIncrease");
  EXPECT_EQ(CarNumber(), 7) << "no wrap-around";
  ExpectShown(7);
  // Six presses lead from bus 7 back to bus 1, so a press too many at the upper end must not have
  // been counted.
  for (int bus = 6; bus >= 1; --bus) Call("CarNumberDecrease");
  EXPECT_EQ(CarNumber(), 1);
  EXPECT_FALSE(Active("Left"));
  EXPECT_TRUE(Active("Right"));
  ExpectOwnedControls();
  Call("CarNumberDecrease");
  EXPECT_EQ(CarNumber(), 1);
}

TEST_F(StoreTest, BuyingEachBusAtThePriceAndOneCoinShort) {
  const int prices[] = {45000, 55000, 62000, 68000, 75000, 80000};
  for (int bus = 2; bus <= 7; ++bus) {
    for (const bool enough : {true, false}) {
      SCOPED_TRACE("bus " + std::to_string(bus) + (enough ? " at the price" : " one coin short"));
      const int price = prices[bus - 2];
      // Each of the twelve combinations has its own runtime, so coins, bought buses and the shown
      // number cannot leak from one into the next.
      Harness run;
      store* st = nullptr;
      run.DefineScene("MainMenu", [&st](engine::Scene& scene) { st = &BuildStore(scene); });
      run.Prefs().SetInt(keys::coins, enough ? price : price - 1);
      run.Load("MainMenu");
      run.Frame();
      // The store starts at bus 1, so bus - 1 presses reach the wanted bus: four presses for bus
      // 5.
      for (int i = 1; i < bus; ++i) st->CarNumberIncrease();
      st->BuyMethod();
      // Ownership keys are numbered one below the bus: bus 2 is stored under car(1).
      const std::string key = keys::car(bus - 1);
      if (enough) {
        // Having exactly the price is enough: 45000 coins buy bus 2 and leave 0.
        EXPECT_EQ(run.Prefs().GetInt(keys::coins), 0);
        EXPECT_EQ(run.Prefs().GetInt(key), 1);
        EXPECT_EQ(st->TotalCoins->text, "0");
        EXPECT_TRUE(st->SelectBtn->ActiveSelf());
        EXPECT_FALSE(st->purchase->ActiveSelf());
        EXPECT_FALSE(st->coinstext->ActiveSelf());
        EXPECT_EQ(st->CoinsCars->text, "");
        EXPECT_FALSE(st->notEnoughMsg->ActiveSelf());
        EXPECT_TRUE(st->car[bus - 1]->ActiveSelf()) << "the bought bus stays shown";
      } else {
        EXPECT_EQ(run.Prefs().GetInt(keys::coins), price - 1);
        // A refused purchase must not create the key at all; reading the value would not tell a
        // missing key from a stored 0.
        EXPECT_FALSE(run.Prefs().HasKey(key));
        EXPECT_TRUE(st->notEnoughMsg->ActiveSelf());
        EXPECT_TRUE(st->purchase->ActiveSelf());
        EXPECT_FALSE(st->SelectBtn->ActiveSelf());
        EXPECT_EQ(st->TotalCoins->text, "");
        st->ok();
        EXPECT_FALSE(st->notEnoughMsg->ActiveSelf());
      }
    }
  }
}

TEST_F(StoreTest, AnOwnedBusShowsLikeBusOneAndIsNotSoldTwice) {
  // Key 3 belongs to bus 4, which three presses of the next arrow reach.
  h.Prefs().SetInt(keys::car(3), 1);
  h.Prefs().SetInt(keys::coins, 100000);
  Open();
  Call("BuyMethod");  // bus 1 is free: nothing
  EXPECT_EQ(Coins(), 100000);
  for (int i = 0; i < 3; ++i) Call("CarNumberIncrease");
  ExpectShown(4);
  ExpectOwnedControls();
  Call("BuyMethod");
  // The balance would cover the 62000 price, so it stays whole because the bus is owned and not
  // because coins are lacking.
  EXPECT_EQ(Coins(), 100000);
  Call("CarNumberIncrease");
  ExpectForSale("68K$");
}

TEST_F(StoreTest, EveryStoreStartShowsBusOneAndTheChoiceOutlivesTheScene) {
  h.Prefs().SetInt(keys::car(2), 1);
  Open();
  Call("CarNumberIncrease");
  Call("CarNumberIncrease");
  h.Load("city");
  h.Frame();
  EXPECT_EQ(CarNumber(), 3) << "the level scene reads the bus last shown";
  Open();
  EXPECT_EQ(CarNumber(), 1);
  ExpectShown(1);

  // The valid range is 1 to 7. An outside value is logged, and the bus on show stays as it was.
  CarNumber() = 12;  // written from outside the store
  Call("SelectCar");
  Call("BuyMethod");
  EXPECT_TRUE(h.Log().Contains("store.carNumber is 12"));
  ExpectShown(1);
}

// A bus for sale is only looked at: leaving the garage, or the menu scene, goes back to the last
// bus shown that the player owns.
TEST_F(StoreTest, LeavingFallsBackToTheLastOwnedBusShown) {
  struct Case {
    const char* what;
    std::vector<int> owned;  // buses 2 to 7 bought
    int pages;               // presses of the next arrow from bus 1
    int played;
  };
  // Third case traced: five presses from bus 1 end on bus 6, passing the owned buses 2 and 5. Bus
  // 6 is not owned, so the number falls back to 5, the last owned one shown.
  const Case cases[] = {{"nothing bought, bus 7 shown", {}, 6, 1},
                        {"bus 3 bought, bus 7 shown", {3}, 6, 3},
                        {"buses 2 and 5 bought, bus 6 shown", {2, 5}, 5, 5},
                        {"bus 4 bought and shown", {4}, 3, 4}};
  for (const Case& c : cases) {
    // Both ways out end in the city scene; the first calls LeaveStore beforehand, so it also
    // checks that the scene change leaves an already settled choice alone.
    for (const bool byExit : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (byExit ? ", garage left" : ", level started from the store"));
      Harness run;
      store* st = nullptr;
      run.DefineScene("MainMenu", [&st](engine::Scene& scene) { st = &BuildStore(scene); });
      run.DefineScene("city", [](engine::Scene& scene) { scene.CreateObject("Road"); });
      for (const int bus : c.owned) run.Prefs().SetInt(keys::car(bus - 1), 1);
      run.Load("MainMenu");
      run.Frame();
      for (int i = 0; i < c.pages; ++i) st->CarNumberIncrease();
      if (byExit) {
        run.Call("Store", "store", "LeaveStore");
        EXPECT_EQ(Shared(run.Rt()).store.carNumber, c.played);
        for (int i = 0; i < 7; ++i) EXPECT_EQ(st->car[i]->ActiveSelf(), i == c.played - 1) << "car " << i;
        EXPECT_TRUE(st->SelectBtn->ActiveSelf());
        EXPECT_FALSE(st->purchase->ActiveSelf());
        // The arrows follow the bus returned to: falling back from 7 to 1 hides the left one and
        // brings the right one back.
        EXPECT_EQ(st->leftBtn->ActiveSelf(), c.played > 1);
        EXPECT_EQ(st->rightBtn->ActiveSelf(), c.played < 7);
      }
      run.Load("city");
      run.Frame();
      EXPECT_EQ(Shared(run.Rt()).store.carNumber, c.played);
    }
  }
}

// A bus bought in the store is chosen at once, even when the player pages on without taking it.
TEST_F(StoreTest, ABusJustBoughtIsTheFallback) {
  // Exactly the price of bus 3. After the purchase the player pages on to bus 4, which is not
  // owned, and leaving returns to 3 instead of 1.
  h.Prefs().SetInt(keys::coins, 55000);
  Open();
  Call("CarNumberIncrease");
  Call("CarNumberIncrease");
  Call("BuyMethod");
  Call("CarNumberIncrease");
  Call("LeaveStore");
  EXPECT_EQ(CarNumber(), 3);
  ExpectShown(3);
}

TEST_F(StoreTest, RewardedCoinsArePaidOncePerRaisedFlag) {
  h.Prefs().SetInt(keys::coins, 100);
  Open();
  // The flag lives in shared state and not in the store, so this reference is still used after the
  // scene changes below.
  auto& flag = Shared(h.Rt()).store.rewardedvideo;
  flag = true;
  flag = true;  // a second video finished before the store's next frame
  h.Frame();
  // The flag holds no count, so raising it twice pays one reward: 100 + 2000 = 2100.
  EXPECT_EQ(Coins(), 2100);
  EXPECT_EQ(s->TotalCoins->text, "2100");
  EXPECT_FALSE(flag);
  h.Frames(3);
  EXPECT_EQ(Coins(), 2100);

  // Raised while no store is active (a video watched in a level): paid by the next store, once.
  h.Load("city");
  h.Frame();
  flag = true;
  h.Frames(3);
  EXPECT_EQ(Coins(), 2100);
  Open();
  // Several frames run so that a second payment would show: 2100 + 2000 = 4100, and no more.
  h.Frames(3);
  EXPECT_EQ(Coins(), 4100);
  // An inactive store pays nothing.
  s->Object().SetActive(false);
  flag = true;
  h.Frame();
  EXPECT_EQ(Coins(), 4100);
}

TEST_F(StoreTest, WatchVideoAsksTheAdManagerAndTheFinishedVideoPays) {
  Open();
  Call("watchvedio");  // no manager: nothing happens
  h.Frame();
  EXPECT_EQ(Coins(), 0);

  auto& ads = packages::AdServices::Of(h.Rt());
  // The simulated ads are set up before the manager exists: a video is ready at once, lasts half a
  // second and ends as finished.
  ads.Sim().videoReadySeconds = 0;
  ads.Sim().videoSeconds = 0.5;
  ads.Sim().rewardedResult = packages::ShowResult::Finished;
  h.Add<ADManager>("Ads");
  h.Seconds(1);
  Call("watchvedio");
  // The count of one also shows that the earlier press, made without a manager, never reached the
  // ad service.
  EXPECT_EQ(ads.CountCalls("video.Show rewardedVideo"), 1);
  // One second outlasts the half-second video and leaves frames for the store to see the flag, pay
  // and lower it.
  h.Seconds(1);
  EXPECT_EQ(Coins(), 2000);
  EXPECT_EQ(s->TotalCoins->text, "2000");
  EXPECT_FALSE(Shared(h.Rt()).store.rewardedvideo);
}

// ---- Specs panels -------------------------------------------------------------

TEST_F(StoreTest, SpecPanelsShowTheirBarsAndTheUpgradeRowsOfTheirOwnNumber) {
  h.Prefs().SetInt(keys::LvlEngine(0), 10);
  h.Prefs().SetInt(keys::priceEngine(0), 10000);
  h.Prefs().SetInt(keys::LvlHandle(0), 3);
  h.Prefs().SetInt(keys::priceHandle(0), 3000);
  Open();
  auto text = [&](const std::string& path) { return h.Find(path).Get<engine::TextLabel>()->text; };
  EXPECT_EQ(text("Specs/Spec0/Rows/Row0/Level"), "Lvl 10");
  // At level 10 the row shows Max in place of the stored price of 10000.
  EXPECT_EQ(text("Specs/Spec0/Rows/Row0/Price"), "Max");
  EXPECT_EQ(text("Specs/Spec0/Rows/Row2/Level"), "Lvl 3");
  EXPECT_EQ(text("Specs/Spec0/Rows/Row2/Price"), "$3000");
  EXPECT_EQ(text("Specs/Spec0/Rows/Row3/Level"), "Lvl 0");
  // The value stretches the bar along x only; y and z stay at 1.
  EXPECT_EQ(h.Find("Specs/Spec0/Top").GetTransform().LocalScale(), (engine::Vec3{0.1f, 1, 1}));

  // Panel 2 reads keys the garage never writes.
  Call("CarNumberIncrease");
  Call("CarNumberIncrease");
  EXPECT_EQ(text("Specs/Spec2/Rows/Row0/Level"), "Lvl 0");
  EXPECT_EQ(text("Specs/Spec2/Rows/Row0/Price"), "$0");
  EXPECT_EQ(h.Find("Specs/Spec2/Top").GetTransform().LocalScale(), (engine::Vec3{0.3f, 1, 1}));

  // Shown again, a panel reads the keys again.
  h.Prefs().SetInt(keys::LvlSpeed(0), 9);
  h.Prefs().SetInt(keys::priceSpeed(0), 9000);
  // Two presses back hide panel 2 and activate panel 0 again, and its speed row goes from level 0
  // to 9.
  Call("CarNumberDecrease");
  Call("CarNumberDecrease");
  EXPECT_EQ(text("Specs/Spec0/Rows/Row3/Level"), "Lvl 9");
  EXPECT_EQ(text("Specs/Spec0/Rows/Row3/Price"), "$9000");
}

TEST_F(StoreTest, SpecPanelWithMissingRowsLogsAndKeepsGoing) {
  engine::SceneObject& panel = h.Make("Panel");
  panel.SetActive(false);
  auto& spec = panel.Add<CarSpecs>();
  // An object with no children stands in for the rows, so looking up the first row fails.
  spec.upgradePannal = &h.Make("Panel/Rows");
  spec.grip = &h.Make("Panel/Grip");
  spec.gripValue = 0.5f;
  panel.SetActive(true);
  EXPECT_TRUE(h.Log().Contains("child 0 (an upgrade row) is needed"));
  // The grip bar is still scaled, so the missing rows do not stop the rest of the panel.
  EXPECT_EQ(h.Find("Panel/Grip").GetTransform().LocalScale(), (engine::Vec3{0.5f, 1, 1}));
  panel.SetActive(false);
  // Changed while the panel is off, because the number is looked at again on the next activation.
  spec.carNumb = -1;
  panel.SetActive(true);
  EXPECT_TRUE(h.Log().Contains("CarSpecs.carNumb is -1"));
}

}  // namespace
}  // namespace game
