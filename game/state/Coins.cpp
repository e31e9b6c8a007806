#include "game/state/Coins.h"

#include <cassert>
#include <climits>

#include "engine/prefs/Prefs.h"
#include "game/state/Keys.h"

namespace game {

bool SpendCoins(engine::Prefs& prefs, int price, CoinTest test) {
  const int balance = prefs.GetInt(keys::coins);
  if (!test.Passes(balance)) return false;
  // Passing the test must mean the balance covers the price; anything else is a mistyped
  // test or a corrupt stored price, and paying would push the balance below 0.
  const bool sound = price >= 0 && balance >= price;
  assert(sound && "a coin purchase must never take the balance below 0");
  if (!sound) return false;
  prefs.SetInt(keys::coins, balance - price);
  return true;
}

int EarnCoins(engine::Prefs& prefs, int amount) {
  const int balance = prefs.GetInt(keys::coins);
  assert(amount >= 0 && "earning takes an amount of 0 or more");
  if (amount < 0) return balance;
  const int earned = balance > INT_MAX - amount ? INT_MAX : balance + amount;
  prefs.SetInt(keys::coins, earned);
  return earned;
}

}  // namespace game
