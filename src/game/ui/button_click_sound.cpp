/*
 * Adds a click listener to the buttons found when the component is created; a button added below
 * it later is not hooked here.
 */
#include "game/ui/button_click_sound.h"

#include "engine/object/scene_object.h"
#include "engine/ui/button.h"
#include "game/audio/sound_manager.h"

namespace game {

VD_REGISTER(ButtonClickSound)

void PlayClickSound() {
  if (SoundManager* sound = SoundManager::I()) sound->PlayClickOncePerFrame();
}

void ButtonClickSound::OnCreate() {
  for (vd::Button* button : GetObject().GetComponentsInChildren<vd::Button>(true)) {
    button->onClick.listeners.Add([] { PlayClickSound(); });
  }
}

}  // namespace game
