/*
 * Builds the numbered preference keys: each public function supplies a stem, and one shared helper
 * appends the digits with no separator. The stems are part of the saved data, so renaming one
 * leaves values stored under the old key unread.
 */
#include "game/state/Keys.h"

#include <cassert>
#include <charconv>
#include <system_error>

namespace game::keys {

namespace {

// Stem followed directly by the decimal number. A negative number keeps its sign, so it
// can never read or overwrite a real key.
std::string Composed(std::string_view stem, int n) {
  assert(n >= 0 && "composed stored keys take a number of 0 or more");
  // A 32-bit int needs at most 11 characters, as in -2147483648, so the conversion fits. No
  // terminator is written; the returned end pointer marks the length.
  char digits[16];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, n);
  assert(error == std::errc{});
  std::string key;
  // For CareerLevels and 12 this reserves 12 + 2 = 14 characters, so neither append has to grow
  // the string.
  key.reserve(stem.size() + static_cast<std::size_t>(end - digits));
  key.append(stem).append(digits, end);
  return key;
}

}  // namespace

std::string CareerLevels(int level) { return Composed("CareerLevels", level); }
std::string ParkingLevel(int level) { return Composed("ParkingLevel", level); }
std::string l(int k) { return Composed("l", k); }

std::string D(int n) { return Composed("D", n); }
std::string m(int n) { return Composed("m", n); }

std::string car(int k) { return Composed("car", k); }
std::string LvlEngine(int bus) { return Composed("LvlEngine", bus); }
std::string LvlNitro(int bus) { return Composed("LvlNitro", bus); }
std::string LvlHandle(int bus) { return Composed("LvlHandle", bus); }
std::string LvlSpeed(int bus) { return Composed("LvlSpeed", bus); }
std::string priceEngine(int bus) { return Composed("priceEngine", bus); }
std::string priceNitro(int bus) { return Composed("priceNitro", bus); }
std::string priceHandle(int bus) { return Composed("priceHandle", bus); }
std::string priceSpeed(int bus) { return Composed("priceSpeed", bus); }

std::string skin(int item) { return Composed("skin", item); }
// Shares its stem with the plain key: color(3) gives "color3". Changing that constant would rename
// these flags too.
std::string color(int item) { return Composed(colorLastBought, item); }
std::string seat(int item) { return Composed("seat", item); }
std::string tyre(int item) { return Composed("tyre", item); }
std::string rim(int item) { return Composed("rim", item); }
std::string logo(int k) { return Composed("logo", k); }
std::string Design(int k) { return Composed("Design", k); }

}  // namespace game::keys
