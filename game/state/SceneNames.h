#pragma once
#include <string_view>

// The game's scenes. The engine opens build index 0 first; the parking scene is only ever
// loaded by its index, and "Menu" only by its name.
namespace game::scenes {

inline constexpr int MainMenuIndex = 0;
inline constexpr int cityIndex = 1;
inline constexpr int parkingIndex = 2;

inline constexpr std::string_view MainMenu = "MainMenu";  // the main menu and garage
inline constexpr std::string_view city = "city";          // every career level
inline constexpr std::string_view Menu = "Menu";          // the second menu scene
inline constexpr std::string_view parking = "parking";    // the parking levels, loaded by index

}  // namespace game::scenes
