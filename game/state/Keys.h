#pragma once
#include <string>
#include <string_view>

// Every key the game keeps in the preference store, written out once. Components name keys
// only through this catalogue. A key never written reads as 0, 0.0 or "".
//
// Composed keys are a stem followed directly by a decimal number: CareerLevels(3) is
// "CareerLevels3". The number is never negative in the game; a negative one is a caller
// fault that asserts in debug builds and otherwise keeps its minus sign ("CareerLevels-3"),
// a text that cannot alias a real key. With the game's numbers (below 100) every composed key
// is at most 14 characters and fits the small-string buffer, so building one allocates nothing.
namespace game::keys {

// Progress and currency.
inline constexpr std::string_view coins = "coins";        // int: the coin balance, never below 0
inline constexpr std::string_view onceOnce = "onceOnce";  // int flag: main menu's 5000-coin bonus paid
// int flag: the second menu's 5000-coin first-run bonus paid. Only the second menu writes it;
// the daily reward keeps its day by "Rewards", so neither can lock or repay the other.
inline constexpr std::string_view once = "once";
inline constexpr std::string_view gold = "gold";      // int: second currency, nothing writes it
inline constexpr std::string_view levels = "levels";  // int: second menu's unlock count, nothing writes it
std::string CareerLevels(int level);                  // int flag: career level (from 0) completed
std::string ParkingLevel(int level);                  // int flag: parking level (from 0) completed
std::string l(int k);  // int flag: level k - 1 of the second menu's list completed (k 1 to 10)

// Settings.
inline constexpr std::string_view Control = "Control";  // int: 0 steering wheel, other touch buttons
inline constexpr std::string_view Music = "Music";      // int: 0 plays, non-zero muted
inline constexpr std::string_view Sound = "Sound";      // int: 0 plays, non-zero muted
inline constexpr std::string_view Quality = "Quality";  // int: graphics quality drop-down index
inline constexpr std::string_view DName = "DName";      // string: the driver name
inline constexpr std::string_view shadow = "shadow";    // int: 0 soft, 1 hard, 2 none
inline constexpr std::string_view profile = "profile";  // int flag: second menu opened the profile once

// Drivers, modes and free money: int flags.
std::string D(int n);                         // driver n (1 to 10) hired
std::string m(int n);                         // game mode n (1, 2) bought
inline constexpr std::string_view yt = "yt";  // free money of each channel claimed
inline constexpr std::string_view fb = "fb";
inline constexpr std::string_view inst = "inst";
inline constexpr std::string_view share = "share";

// Daily reward.
inline constexpr std::string_view Rewardscore = "Rewardscore";  // float: day last made claimable, 0 to 7
inline constexpr std::string_view Rewards = "Rewards";          // float: 1.0 while a reward is claimable
inline constexpr std::string_view SavedDate = "SavedDate";      // string: when the next reward may be claimed

// Company profile.
inline constexpr std::string_view CompanyName = "CompanyName";  // string
inline constexpr std::string_view OwnerName = "OwnerName";      // string
inline constexpr std::string_view CompanyLogo = "CompanyLogo";  // int: index into the logo pictures
inline constexpr std::string_view AvatarLogo = "AvatarLogo";    // int: index into the avatar pictures
inline constexpr std::string_view Setit = "Setit";              // int flag: profile saved at least once
inline constexpr std::string_view EditProfile = "EditProfile";  // int flag: editor opened automatically once
// string: the player's own avatar photo as Base64 of its PNG; saved to storage at once.
inline constexpr std::string_view tag = "tag";

// Garage: buses and upgrades, int. Bus 1 is always owned and has no key.
std::string car(int k);          // flag: store bus k + 1 bought (k 1 to 6)
std::string LvlEngine(int bus);  // upgrade level 0 to 10 of that kind for the bus
std::string LvlNitro(int bus);
std::string LvlHandle(int bus);
std::string LvlSpeed(int bus);
std::string priceEngine(int bus);  // price in coins of the next upgrade of that kind
std::string priceNitro(int bus);
std::string priceHandle(int bus);
std::string priceSpeed(int bus);

// Garage: ownership flags of catalogue items, int. Free item 0 of a family has no key.
std::string skin(int item);   // 1 to 15
std::string color(int item);  // 1 to 15
std::string seat(int item);   // 1 to 7
std::string tyre(int item);   // 1 to 6
std::string rim(int item);    // 1 to 6
std::string logo(int k);      // 1 to 5: logo i has logo(i + 1)
std::string Design(int k);    // 1 to 5: design i has Design(i + 1)

// Garage: current choices, int item numbers.
inline constexpr std::string_view skinZ = "skinZ";
inline constexpr std::string_view colorZ = "colorZ";
inline constexpr std::string_view SetSkin = "SetSkin";    // 1 while the body shows the chosen skin
inline constexpr std::string_view SetColor = "SetColor";  // 1 while the body shows the chosen colour
inline constexpr std::string_view seatZ = "seatZ";
inline constexpr std::string_view tyreSprite = "tyreSprite";
inline constexpr std::string_view rimSprite = "rimSprite";
inline constexpr std::string_view logoSprite = "logoSprite";
// The plain key "color": item number of the colour bought last; nothing reads it. Named apart
// from the ownership flags color(item), which share its stem.
inline constexpr std::string_view colorLastBought = "color";

}  // namespace game::keys
