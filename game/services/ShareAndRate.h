#pragma once
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"

namespace game {

// Menu buttons that share a short text about the game through the device's share sheet and
// open the game's rating page.
class ShareAndRate : public engine::Behaviour {
public:
  static constexpr std::string_view kTypeName = "ShareAndRate";
  static void Describe(engine::TypeBuilder<ShareAndRate>& t) {
    t.Op("OnAndroidTextSharingClick", &ShareAndRate::OnAndroidTextSharingClick)
        .Op("OniOSTextSharingClick", &ShareAndRate::OniOSTextSharingClick)
        .Op("RateUs", &ShareAndRate::RateUs);
  }

  void Awake() override;

  void OnAndroidTextSharingClick();
  void OniOSTextSharingClick();
  void RateUs();

  const std::string& Subject() const { return subject; }
  const std::string& Body() const { return body; }

private:
  engine::Sequence ShareAndroidText();

  std::string subject = "Subject text";
  std::string body;  // the store-page link, from configuration ("links.share")
};

}  // namespace game
