/*
 * Reads touches from the running engine's input; without an engine the count is 0 and a touch is
 * default-constructed.
 */
#include "game/core/touch_utility.h"

#include "engine/app/engine.h"

namespace game {

int TouchUtility::TouchCount() { return vd::Engine::HasCurrent() ? vd::Engine::Current().GetInput().TouchCount() : 0; }

vd::Touch TouchUtility::GetTouch(int index) {
  if (!vd::Engine::HasCurrent()) return {};
  return vd::Engine::Current().GetInput().GetTouch(index);
}

}  // namespace game
