/*
 * Turns the ad enums and banner sizes into the text used in call records, on-screen lists and
 * settings.
 */
#include "packages/ads/AdTypes.h"

namespace packages {

std::string_view AdPositionName(AdPosition position) {
  switch (position) {
    case AdPosition::Top: return "Top";
    case AdPosition::TopLeft: return "TopLeft";
    case AdPosition::TopRight: return "TopRight";
    case AdPosition::BottomLeft: return "BottomLeft";
    case AdPosition::BottomRight: return "BottomRight";
  }
  // Reached only by a value outside the enumerators.
  return "Top";
}

std::string AdSize::Text() const {
  // Checked first because a smart banner has width 0 and would otherwise read "0x50".
  if (fullWidth) return "full-width";
  return std::to_string(width) + "x" + std::to_string(height);
}

// ParseResult compares settings with these words, so renaming one changes what configuration
// accepts.
std::string_view ShowResultName(ShowResult result) {
  switch (result) {
    case ShowResult::Failed: return "failed";
    case ShowResult::Skipped: return "skipped";
    case ShowResult::Finished: return "finished";
  }
  return "failed";
}

}  // namespace packages
