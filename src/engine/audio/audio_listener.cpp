/*
 * Keeps the component on the audio module's listener list while it is enabled, and takes it off
 * only if it was really added.
 */
#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_module.h"

namespace vd {

void AudioListener::Describe(TypeBuilder<AudioListener>&) {}
VD_REGISTER(AudioListener)

void AudioListener::OnEnable() {
  if (AudioModule* m = AudioModule::Current()) {
    m->AddListener(*this);
    _registered = true;
  }
}

void AudioListener::OnDisable() {
  if (!_registered) return;
  _registered = false;
  if (AudioModule* m = AudioModule::Current()) m->RemoveListener(*this);
}

}  // namespace vd
