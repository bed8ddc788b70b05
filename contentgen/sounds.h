// The game's sounds, synthesised: one cue per TypeSound (the two music loops among them),
// each made of clip groups with a sequence mode, written as WAV files and cue assets.
//
// Files under <out>:
//   audio/sfx/<Sound>_<n>.wav, audio/sfx/<Sound>_<layer>.wav   sound-effect clips
//   audio/music/<Sound>.wav                                     music loops (seamless)
//   assets/audio/cues/<Sound>.json                              the AudioCueSO of each sound
//
// Levels: 16-bit mono at 48 kHz. Effects are levelled by their loudest 100 ms (interface and
// step sounds quieter), their layers together never peaking above kEffectPeak (-6 dBFS);
// music peaks at kMusicPeak, well under the effects, so one effect over the music never
// clips.
#pragma once

#include "contentgen/synth.h"
#include "game/audio/audio_cue.h"
#include "game/audio/sound_manager.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace contentgen {

inline constexpr float kEffectPeak = 0.5f;
inline constexpr float kMusicPeak = 0.25f;
// dBFS of the loudest 100 ms.
inline constexpr float kEffectLoudness = -16.0f;
inline constexpr float kInterfaceLoudness = -21.0f;
inline constexpr float kStepLoudness = -24.0f;

struct SoundClip {
  std::string path;  // content path of the WAV file
  synth::Signal samples;
};

struct SoundGroup {
  game::SequenceMode mode = game::SequenceMode::RandomNoImmediateRepeat;
  std::vector<SoundClip> clips;
};

struct SoundCue {
  game::TypeSound sound;
  bool looping = false;
  std::vector<SoundGroup> groups;
};

// Every TypeSound in enumeration order, levelled.
std::vector<SoundCue> BuildSounds();

std::string CuePath(game::TypeSound sound);
bool IsMusic(game::TypeSound sound);
nlohmann::ordered_json CueToJson(const SoundCue& cue);

bool WriteSounds(const std::string& outDir);

}  // namespace contentgen
