#pragma once

namespace engine {
class Prefs;
}

namespace game {

// The balance test a component makes before it pays, worded as the component words it:
// "coins is at least 10100" or "coins is greater than 69999".
struct CoinTest {
  static constexpr CoinTest AtLeast(int amount) { return {amount, true}; }
  static constexpr CoinTest MoreThan(int threshold) { return {threshold, false}; }

  constexpr bool Passes(int balance) const { return orEqual ? balance >= bound : balance > bound; }

  int bound;
  bool orEqual;
};

// Pays `price` out of "coins" when the balance passes `test`: writes the new balance and
// returns true; the caller then writes its item key and refreshes its labels in its own
// order. When short it returns false and writes nothing. A negative price, or a test that
// would let the balance drop below 0, is a caller fault: it asserts in debug builds and is
// refused otherwise.
bool SpendCoins(engine::Prefs& prefs, int price, CoinTest test);
inline bool SpendCoins(engine::Prefs& prefs, int price) { return SpendCoins(prefs, price, CoinTest::AtLeast(price)); }

// Adds `amount` to "coins" at once and returns the new balance. The balance stops at INT_MAX
// rather than wrapping to a negative number. A negative amount is a caller fault (asserts in
// debug builds; otherwise nothing is written).
int EarnCoins(engine::Prefs& prefs, int amount);

}  // namespace game
