// The fighters' run after the push, the same for both: the skin's animator plays "run", and the
// fighter moves to its fight mark (x alone, straight), or on a jump-path wave (as the level's
// current wave says) from where it stands through its jump path's points, at constant
// speed; both linear, in game time, aimed at the fighter's transform (so a win stops it).
#pragma once

namespace vd {
class Transform;
}

namespace game {

class CharacterSkin;

enum class RunSide { Player, Enemy };

void RunToFight(vd::Transform& fighter, CharacterSkin* skin, RunSide side, float posFight, float seconds);

}  // namespace game
