// The static event hub: process-wide events for the facts that cross scenes (coins changed,
// game ready, the clash, skin and weapon changes, the shop opened or closed, a save that
// failed) and for what a lower subsystem tells a higher one without knowing it (a fighter's run
// reached the clash, the duel ended, a skin brought a weapon). Subscribers add their handler
// when enabled and remove it when disabled.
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
  // The run of the player's fighter reached the clash: the level controller starts it.
  static inline vd::Multicast<> OnRunReachFight;
  // The duel ended: won (the enemy broke, or the launched player's fighter came to rest) or
  // lost (the player's fighter broke). The game manager ends the game.
  static inline vd::Multicast<bool> OnDuelEnd;
  // A skin that brings a weapon unlocked it: the shop builds its weapon grid again, open or not.
  static inline vd::Multicast<> OnUnlockWeaponWithSkin;
  // A save of the progress record failed (a full disk): the save notice tells the player.
  static inline vd::Multicast<> OnSaveFailed;

  // The shop as it last announced itself, for what starts while it is open.
  static inline bool IsShopOpen = false;
  static void OpenCloseShop(bool open) {
    IsShopOpen = open;
    OnOpenCloseShop.Invoke(open);
  }

  static void ChangeCoin() { OnChangeCoin.Invoke(); }
  static void GameReady() { OnGameReady.Invoke(); }

  EventManager() = delete;
};

}  // namespace game
