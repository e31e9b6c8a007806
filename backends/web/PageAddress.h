#pragma once
// The game's options in the page's address (?quality=low&scale=0.7&load=city). Anyone can edit an
// address, so no value stops the game: a number out of range is brought into it and anything
// else is left out, each with a note for the console. Plain code, tested on the desktop too.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace backends::web {

// The 3D scene's share of each side of the window a page may ask for, as the desktop's --scale.
constexpr double kLeastPageScale = 0.5;
constexpr double kMostPageScale = 1.0;

struct AddressOptions {
  std::string quality;              // low, medium or high; empty: chosen by the graphics
  float scale = 0;                  // kLeastPageScale..kMostPageScale; 0: the quality's own
  std::optional<std::string> load;  // a scene to open instead of the main menu
  std::vector<std::string> notes;   // what was changed or left out, and why
};

// The options as the page passes them to the game: "--quality", "low", "--scale", "0.7", ...
AddressOptions ReadAddressOptions(const std::vector<std::string_view>& args);

}  // namespace backends::web
