/*
 * Applies one action to six handles in a fixed order and reports whether all of them were there; a
 * missing one does not stop the rest.
 */
#include "game/fighters/held_limbs.h"

#include "engine/object/scene_object.h"

namespace game {

namespace {
template <class T>
bool Keep(const vd::Ref<T>& h) {
  if (!h) return false;
  h->KeepPos();
  return true;
}
bool KeepWeapon(const vd::Ref<DummyPointWeapon>& h) {
  if (!h) return false;
  // A hidden weapon handle still counts as present.
  if (h->GetObject().ActiveInHierarchy()) h->KeepPos();
  return true;
}
template <class T>
bool Stop(const vd::Ref<T>& h) {
  if (!h) return false;
  h->StopControl();
  return true;
}
}  // namespace

bool HeldLimbs::Hold() const {
  bool all = Keep(legLeft);
  // The call stands left of && so that an earlier false cannot skip it.
  all = Keep(legRight) && all;
  all = Keep(handLeft) && all;
  all = Keep(handRight) && all;
  all = KeepWeapon(weaponLeft) && all;
  all = KeepWeapon(weaponRight) && all;
  return all;
}

bool HeldLimbs::Release() const {
  bool all = Stop(legLeft);
  all = Stop(legRight) && all;
  all = Stop(handLeft) && all;
  all = Stop(handRight) && all;
  // Hidden weapon handles are released too, unlike in Hold.
  all = Stop(weaponLeft) && all;
  all = Stop(weaponRight) && all;
  return all;
}

}  // namespace game
