/*
 * Keeps preferences in the page's localStorage, with small JavaScript functions doing the access
 * and the codec giving the text format. Open tests the storage, takes one snapshot of the items
 * under the prefix, decodes it, and moves unreadable items aside. The decoded values wait in
 * loaded_ until LoadAll hands them over. Write goes straight to the storage and leaves its outcome
 * in error_.
 */
#include "backends/web/WebPrefsStorage.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "backends/web/WebPrefsCodec.h"
#include "engine/core/Log.h"

namespace backends::web {

namespace {

// clang-format off
EM_JS(int, BuslineStorageOpen, (), {
  try {
    // Merely reading this property can throw where storage is blocked, so it stands inside the
    // try.
    const s = globalThis.localStorage;
    if (!s) return 0;
    s.getItem("busline.probe");  // throws where the user switched storage off
    return 1;
  } catch (e) {
    return 0;
  }
});

// Every item under the prefix as JSON text, held by the page until copied out.
EM_JS(int, BuslineStorageSnapshot, (const char* prefix), {
  const p = UTF8ToString(prefix);
  const items = [];
  const s = globalThis.localStorage;
  for (let i = 0; i < s.length; ++i) {
    // key(i) gives null for an index past the end, hence the null test below.
    const name = s.key(i);
    if (name !== null && name.startsWith(p)) items.push([name, s.getItem(name)]);
  }
  Module.buslineSnapshot = JSON.stringify(items);
  return lengthBytesUTF8(Module.buslineSnapshot) + 1;
});

// Call once after each BuslineStorageSnapshot, with a buffer of the size it returned; the page's
// copy is dropped here.
EM_JS(void, BuslineStorageCopySnapshot, (char* out, int size), {
  stringToUTF8(Module.buslineSnapshot, out, size);
  Module.buslineSnapshot = null;
});

// 0: stored; 1: the storage is full; 2: another failure.
EM_JS(int, BuslineStorageSet, (const char* name, const char* text), {
  try {
    globalThis.localStorage.setItem(UTF8ToString(name), UTF8ToString(text));
    return 0;
  } catch (e) {
    // Browsers have reported a full storage under different names, and older ones by the code 22.
    const full = e && (e.name === "QuotaExceededError" || e.name === "NS_ERROR_DOM_QUOTA_REACHED" || e.code === 22);
    return full ? 1 : 2;
  }
});

// Compares with null because an item holding an empty text still occupies its name.
EM_JS(int, BuslineStorageHas, (const char* name), {
  return globalThis.localStorage.getItem(UTF8ToString(name)) === null ? 0 : 1;
});

EM_JS(void, BuslineStorageRemove, (const char* name), {
  globalThis.localStorage.removeItem(UTF8ToString(name));
});
// clang-format on

std::vector<StoredItem> Snapshot(engine::Log& log) {
  const std::string prefix(kValuePrefix);
  // The size counts UTF-8 bytes plus the closing zero: with no items the JSON is "[]" and the size
  // 3.
  std::string text(static_cast<std::size_t>(BuslineStorageSnapshot(prefix.c_str())), '\0');
  BuslineStorageCopySnapshot(text.data(), static_cast<int>(text.size()));
  // Drops the closing zero, which the JSON parser would otherwise meet as a stray character.
  text.resize(text.size() - 1);
  std::vector<StoredItem> items;
  try {
    for (const auto& item : nlohmann::json::parse(text))
      items.push_back({item.at(0).get<std::string>(), item.at(1).get<std::string>()});
  } catch (const nlohmann::json::exception& e) {
    // Texts that are not UTF-16 the page can hand over; nothing is touched in the storage.
    log.Error(std::string("prefs: the browser storage could not be read (") + e.what() +
              "); the game starts without the stored values and leaves them as they are");
    // Items read before the failure go too, so Open gets all or nothing and moves no item aside.
    items.clear();
  }
  return items;
}

}  // namespace

std::unique_ptr<engine::PrefsStorage> WebPrefsStorage::Open(engine::Log& log) {
  if (!BuslineStorageOpen()) {
    log.Info("prefs: this page has no browser storage; progress is kept for this run only");
    return std::make_unique<engine::MemoryPrefsStorage>();
  }
  std::unique_ptr<WebPrefsStorage> storage(new WebPrefsStorage());
  ReadResult read = ReadItems(Snapshot(log));
  storage->loaded_ = std::move(read.values);
  for (const StoredItem& item : read.broken) {
    const std::string aside =
        BrokenName(item.name, [](const std::string& name) { return BuslineStorageHas(name.c_str()) != 0; });
    // The text is removed from its place only once its copy is kept.
    const bool kept = BuslineStorageSet(aside.c_str(), item.text.c_str()) == 0;
    // If the copy failed, the item stays under its own name and is tried again at the next Open.
    if (kept) BuslineStorageRemove(item.name.c_str());
    log.Error("prefs: the stored value of \"" + item.name.substr(kValuePrefix.size()) + "\" cannot be read (\"" +
              item.text.substr(0, 60) + "\"); " +
              (kept ? "kept aside as \"" + aside + "\"" : "left where it is (no room to keep it aside)") +
              "; the game starts without it");
  }
  return storage;
}

// Moves the map out instead of copying it, so only the first call can be relied on for the stored
// values.
std::map<std::string, engine::PrefValue, std::less<>> WebPrefsStorage::LoadAll() { return std::move(loaded_); }

bool WebPrefsStorage::Write(const std::string& key, const engine::PrefValue& value) {
  const std::string name = std::string(kValuePrefix) + key;
  switch (BuslineStorageSet(name.c_str(), EncodeValue(value).c_str())) {
    // A success clears the earlier message, so LastError speaks of the latest write only.
    case 0: error_.clear(); return true;
    case 1:
      error_ = "the browser storage is full (QuotaExceededError); the values stored before stay as they were";
      return false;
    default: error_ = "the browser refused to store it"; return false;
  }
}

}  // namespace backends::web
