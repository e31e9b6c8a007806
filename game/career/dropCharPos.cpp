#include "game/career/dropCharPos.h"

#include "engine/core/SceneObject.h"
#include "game/career/CareerUtil.h"

namespace game {

// Only the characters that exist move; a short list is reported once per call.
void dropCharPos::SetPosition() {
  if (Char.size() < tempPos.size())
    career::ReportShortArray(*this, "Char", static_cast<long long>(Char.size()), Char.size());
  for (std::size_t i = 0; i < tempPos.size() && i < Char.size(); ++i)
    if (tempPos[i] && Char[i]) Char[i]->GetTransform().SetPosition(tempPos[i]->GetTransform().Position());
}

}  // namespace game
