// The static event hub: process-wide events for the facts that cross scenes (coins changed,
// game ready, the clash, skin and weapon changes, the shop opened or closed, a save that
// failed). Subscribers add
// their handler when enabled and remove it when disabled.
#pragma once

#include "engine/core/multicast.h"

namespace game {

class EventManager {
 public:
  static inline vd::Multicast<> OnChangeCoin;
  static inline vd::Multicast<> OnGameReady;
  static inline vd::Multicast<> OnPlayerChangeSkin;
  static inline vd::Multicast<> OnPlayerChangeWeapon;
  static inline vd::Multicast<> OnFight;
  static inline vd::Multicast<bool> OnOpenCloseShop;
  // A save of the progress record failed (a full disk): the save notice tells the player.
  static inline vd::Multicast<> OnSaveFailed;

  static void ChangeCoin() { OnChangeCoin.Invoke(); }
  static void GameReady() { OnGameReady.Invoke(); }

  EventManager() = delete;
};

}  // namespace game
