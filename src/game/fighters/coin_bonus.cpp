/*
 * Turns the touch of a voxel-tagged collider into bonus coins or a higher bonus type, then
 * switches the coin's object off, whatever its value.
 */
#include "game/fighters/coin_bonus.h"

#include "engine/core/log.h"
#include "engine/object/scene_object.h"
#include "game/core/static.h"
#include "game/core/tag.h"
#include "game/fighters/level_info.h"

namespace game {

void CoinBonus::Describe(vd::TypeBuilder<CoinBonus>& t) {
  t.Field("_coin", &CoinBonus::_coin);
  t.Method("Collect", &CoinBonus::Collect);
}
VD_REGISTER(CoinBonus)

void CoinBonus::OnTriggerContact(vd::Collider& other) {
  if (other.GetObject().CompareTag(Tag::Voxel)) Collect();
}

void CoinBonus::Collect() {
  if (_coin == kCoin) {
    if (ILevelInfo* level = ILevelInfo::Find()) {
      level->SetCoinBonus(level->CoinBonus() + kCoin);
    } else {
      vd::Log::Warning("CoinBonus '{}': no level to add the coins to", GetObject().Name());
    }
    // The type is only ever raised here: a plain coin lifts 0 to 1 and leaves 2 alone.
    if (Static::TypeBonus < 1) Static::TypeBonus = 1;
  } else if (_coin > kCoin) {
    if (Static::TypeBonus <= 1) Static::TypeBonus = 2;
  }
  GetObject().SetActive(false);
}

}  // namespace game
