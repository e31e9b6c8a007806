// The browser store on a stand-in for the page's localStorage (node has none): the store's own
// JavaScript runs as it does in the page.
#include <emscripten/emscripten.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backends/web/WebPrefsStorage.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

namespace {

// clang-format off
EM_JS(void, FakeStorage, (int quotaBytes), {
  const items = new Map();
  const size = () => { let n = 0; items.forEach((v, k) => { n += k.length + v.length; }); return n; };
  globalThis.localStorage = {
    get length() { return items.size; },
    key(i) { return i < items.size ? [...items.keys()][i] : null; },
    getItem(k) { return items.has(k) ? items.get(k) : null; },
    setItem(k, v) {
      // Replacing an item is charged only for the difference, names included. With "busline:coins"
      // at "i:5" the store holds 13 + 3 = 16 characters, and writing "i:6" leaves it at 16.
      const before = items.has(k) ? k.length + items.get(k).length : 0;
      if (quotaBytes > 0 && size() - before + k.length + String(v).length > quotaBytes) {
        // Thrown before the map is touched, so a refused write leaves the old value in place. The
        // error's name is what the full-storage test looks for in the log.
        const e = new Error("full"); e.name = "QuotaExceededError"; throw e;
      }
      items.set(k, String(v));
    },
    removeItem(k) { items.delete(k); },
  };
});
// Goes through setItem, so items placed by a test count towards the quota too.
EM_JS(void, SetItem, (const char* name, const char* text), {
  globalThis.localStorage.setItem(UTF8ToString(name), UTF8ToString(text));
});
// Returns 0 for an absent item, so that it can be told from one holding an empty text.
EM_JS(int, GetItem, (const char* name, char* out, int size), {
  const v = globalThis.localStorage.getItem(UTF8ToString(name));
  if (v === null) return 0;
  stringToUTF8(v, out, size);
  return 1;
});
// clang-format on

std::string Item(const char* name) {
  // Texts of 256 bytes or more would come back cut short, as stringToUTF8 stops at the given size.
  char text[256] = {};
  return GetItem(name, text, sizeof text) ? text : "(none)";
}

// Lines can still reach the log after opening, on a failed write for example, so each test
// declares its log before the Prefs and thereby destroys it after.
std::unique_ptr<engine::Prefs> Open(engine::Log& log) {
  return std::make_unique<engine::Prefs>(backends::web::WebPrefsStorage::Open(log), &log);
}

TEST(WebPrefsStorage, EveryChangeIsStoredAtOnceAndReadAfterARestart) {
  FakeStorage(0);
  engine::Log log;
  {
    // The inner scope destroys this Prefs before the second one opens, so the values read later
    // can only come from the storage.
    auto prefs = Open(log);
    prefs->SetInt("coins", 3000);
    prefs->SetFloat("Rewardscore", 0.5f);
    prefs->SetString("CompanyName", "Blue Line");
    EXPECT_EQ(Item("busline:coins"), "i:3000");  // before any save
  }
  auto restarted = Open(log);
  EXPECT_EQ(restarted->GetInt("coins"), 3000);
  EXPECT_EQ(restarted->GetFloat("Rewardscore"), 0.5f);
  EXPECT_EQ(restarted->GetString("CompanyName"), "Blue Line");
  EXPECT_TRUE(log.Lines().empty());
}

TEST(WebPrefsStorage, AnUnreadableValueIsKeptAsideAndReportedAndTheGameStarts) {
  FakeStorage(0);
  // Items are placed before Open, because the store reads and sorts them out while opening.
  SetItem("busline:coins", "3000");  // no type tag
  SetItem("busline.broken:coins", "older");
  SetItem("busline:name", "s:Ada");
  SetItem("another-game", "untouched");
  engine::Log log;
  auto prefs = Open(log);
  EXPECT_FALSE(prefs->HasKey("coins"));
  EXPECT_EQ(prefs->GetString("name"), "Ada");
  EXPECT_TRUE(log.Contains("\"coins\" cannot be read")) << log.Lines().front().text;
  EXPECT_EQ(Item("busline.broken:coins"), "older");
  // The plain aside name already holds "older", so the unreadable "3000" moves to the next free
  // one and its original item is removed.
  EXPECT_EQ(Item("busline.broken:coins.2"), "3000");
  EXPECT_EQ(Item("busline:coins"), "(none)");
  EXPECT_EQ(Item("another-game"), "untouched");
}

TEST(WebPrefsStorage, AFullStorageKeepsWhatIsStoredAndTheGameGoesOnInMemory) {
  // "busline:CompanyName" is 19 characters and its value "s:" plus 80 is 82, so the write needs
  // 101 and can never fit in 64.
  FakeStorage(64);
  SetItem("busline:coins", "i:5");
  engine::Log log;
  auto prefs = Open(log);
  prefs->SetString("CompanyName", std::string(80, 'x'));  // does not fit
  prefs->SetString("OwnerName", std::string(80, 'y'));
  // Two writes failed but one line is logged, so a full storage does not flood the log.
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains("QuotaExceededError"));
  EXPECT_EQ(prefs->GetString("CompanyName"), std::string(80, 'x'));  // kept for this run
  EXPECT_EQ(Item("busline:coins"), "i:5");
  prefs->SetInt("coins", 6);  // still fits
  EXPECT_EQ(Item("busline:coins"), "i:6");
}

TEST(WebPrefsStorage, APageWithoutStorageKeepsValuesForTheRun) {
  // The fake sits on the global object and outlives the test that installed it, so it has to be
  // removed here.
  EM_ASM({ delete globalThis.localStorage; });
  engine::Log log;
  auto prefs = Open(log);
  prefs->SetInt("coins", 1);
  EXPECT_EQ(prefs->GetInt("coins"), 1);
  EXPECT_TRUE(log.Contains("no browser storage"));
}

}  // namespace
