// A headless engine with its null audio device, plus short ways to make clips and sources.
#pragma once

#include "engine/asset/asset_store.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_module.h"
#include "engine/audio/audio_source.h"
#include "engine/object/transform.h"
#include "engine/scene/world.h"
#include "fixtures/engine_fixture.h"
#include "wav_bytes.h"

#include <gtest/gtest.h>

namespace audio_tests {

class AudioTest : public ::testing::Test {
 protected:
  fixtures::EngineFixture f;

  vd::AudioModule& Audio() { return *f.GetEngine().Module<vd::AudioModule>(); }

  // Writes the WAV into the test content and loads it.
  vd::AudioClip* Clip(const std::string& path, const std::string& wav) {
    f.WriteContent(path, wav);
    return f.GetEngine().Assets().Load<vd::AudioClip>(path);
  }
  // A mono clip holding `value` for `seconds`.
  vd::AudioClip* Dc(const std::string& name, float value, double seconds, int rate = 48000) {
    return Clip("audio/" + name + ".wav", DcWav(value, seconds, rate));
  }

  vd::AudioSource* Source(vd::AudioClip* clip, vd::Vec3 position = vd::Vec3(0.0f)) {
    vd::SceneObject* o = vd::CreateObject("Speaker");
    o->GetTransform().SetPosition(position);
    auto* s = o->AddComponent<vd::AudioSource>();
    s->SetClip(clip);
    return s;
  }

  float Peak() { return Audio().OutputLevel().peak; }
  void Frames(int n) { f.Frames(n); }
};

}  // namespace audio_tests
