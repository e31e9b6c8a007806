#pragma once
// How the browser store keeps preference values as text: one browser-storage item per key, named
// with a prefix, its text tagged with the value's type ("i:120", "f:0.75", "s:Ada"). Pure C++, so
// that it is tested on the desktop too.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/prefs/Prefs.h"

namespace backends::web {

inline constexpr std::string_view kValuePrefix = "busline:";
// A stored text that could not be read is kept here, under its key, for a person to look at.
inline constexpr std::string_view kBrokenPrefix = "busline.broken:";

std::string EncodeValue(const engine::PrefValue& value);
// Null when the text is not one this store writes (no tag, a malformed or out-of-range number).
std::optional<engine::PrefValue> DecodeValue(std::string_view text);

struct StoredItem {
  std::string name;  // the browser-storage item's name
  std::string text;
};

struct ReadResult {
  std::map<std::string, engine::PrefValue, std::less<>> values;
  std::vector<StoredItem> broken;  // items of the store whose text could not be read
};

// The store's values among every item of the page's storage; other items are not ours and are left alone.
ReadResult ReadItems(const std::vector<StoredItem>& items);

// The name an unreadable item is kept aside under: kBrokenPrefix and its key, with ".2", ".3"...
// while `taken` says the name is in use (an earlier broken text is never overwritten).
std::string BrokenName(std::string_view itemName, const std::function<bool(const std::string&)>& taken);

}  // namespace backends::web
