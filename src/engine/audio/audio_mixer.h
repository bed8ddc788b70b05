// AudioMixer: a data asset with a tree of mixer groups (Master -> Music, SFX) and named
// parameters, in decibels, that drive the groups' volumes. Sources route to a group; what a
// group hears is scaled by its own gain and by every group above it.
//
//   {"type": "AudioMixer",
//    "groups": [{"name": "Master"}, {"name": "Music", "parent": "Master"}, {"name": "SFX", "parent": "Master"}],
//    "parameters": [{"name": "MasterVolume", "group": "Master", "value": 0},
//                   {"name": "MusicVolume", "group": "Music", "value": 0}]}
//
// A field that refers to a group names the mixer file and the group: "audio/Main.json#Music"
// (the mixer path alone means its first group).
#pragma once

#include "engine/asset/asset.h"
#include "engine/object/type_builder.h"
#include "engine/serial/codec.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vd {

// -80 dB and below is silence (exactly 0); above +20 dB the gain stays at +20 dB's.
constexpr float kSilentDecibels = -80.0f;
constexpr float kMaxDecibels = 20.0f;
// gain = 10^(dB / 20); not-a-number counts as silence.
float DecibelsToGain(float decibels);

class AudioMixer;

class MixerGroup : public Asset {
 public:
  AudioMixer& Mixer() const { return *_mixer; }
  MixerGroup* Parent() const { return _parent; }
  float VolumeDecibels() const { return _volumeDb; }
  void SetVolumeDecibels(float decibels) { _volumeDb = decibels; }
  // Its own gain, and the gain of the whole path up to its root group.
  float Gain() const { return DecibelsToGain(_volumeDb); }
  float EffectiveGain() const;

 private:
  friend class AudioMixer;
  AudioMixer* _mixer = nullptr;
  MixerGroup* _parent = nullptr;
  float _volumeDb = 0.0f;
};

struct MixerGroupDef {
  VD_STRUCT(MixerGroupDef)
 public:
  std::string name;
  std::string parent;  // empty for a root group
  static void Describe(TypeBuilder<MixerGroupDef>& t);
};

struct MixerParameterDef {
  VD_STRUCT(MixerParameterDef)
 public:
  std::string name;
  std::string group;
  float value = 0.0f;  // decibels
  static void Describe(TypeBuilder<MixerParameterDef>& t);
};

class AudioMixer : public DataAsset {
  VD_TYPE(AudioMixer, DataAsset)
 public:
  static void Describe(TypeBuilder<AudioMixer>& t);

  // A parameter by name; false when the mixer has no such parameter (nothing changes then).
  bool SetParameter(std::string_view name, float decibels);
  bool GetParameter(std::string_view name, float& decibels) const;
  bool HasParameter(std::string_view name) const;

  MixerGroup* FindGroup(std::string_view name) const;
  // The first group, the usual master; null for an empty mixer.
  MixerGroup* FirstGroup() const { return _groups.empty() ? nullptr : _groups.front().get(); }
  const std::vector<std::unique_ptr<MixerGroup>>& Groups() const { return _groups; }

  // Building at run time (loading uses the same calls). A parent must exist already.
  MixerGroup* AddGroup(std::string name, MixerGroup* parent);
  bool ExposeParameter(std::string name, MixerGroup& group, float decibels);

  void OnAfterLoad() override;

 private:
  struct Parameter {
    std::string name;
    MixerGroup* group;
  };
  const Parameter* FindParameter(std::string_view name) const;

  std::vector<MixerGroupDef> _groupDefs;
  std::vector<MixerParameterDef> _parameterDefs;
  std::vector<std::unique_ptr<MixerGroup>> _groups;
  std::vector<Parameter> _parameters;
};

// Fields that refer to a mixer group ("audio/Main.json#Music"). A missing mixer or group is
// warned about and leaves the field empty (the source then plays straight to the output)
// instead of failing the load.
template <>
struct Codec<Ref<MixerGroup>> {
  static void Read(Ref<MixerGroup>& ref, const Json& j, LoadContext& ctx);
  static Json Write(const Ref<MixerGroup>& ref, SaveContext& ctx);
};

}  // namespace vd
