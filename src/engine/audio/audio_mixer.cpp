/*
 * Builds a tree of volume groups from loaded definitions, or from run-time calls, and lets named
 * parameters set the groups' decibels. Loading goes through AddGroup and ExposeParameter, so both
 * routes keep the same rules: unique non-empty names, parents from the same mixer, and at most one
 * parameter per group. A parameter stores no value of its own; it reads and writes the volume of
 * its group. The codec at the end turns "path#group" text into a group reference and back.
 */
#include "engine/audio/audio_mixer.h"

#include "engine/asset/asset_store.h"
#include "engine/core/log.h"

#include <algorithm>
#include <cmath>

namespace vd {

// For example 0 dB gives 1, -20 dB gives 0.1, and +20 dB or more gives 10; exactly -80 dB is
// already 0.
float DecibelsToGain(float decibels) {
  if (!(decibels > kSilentDecibels)) return 0.0f;  // also NaN
  return std::pow(10.0f, std::min(decibels, kMaxDecibels) / 20.0f);
}

// Multiplies up the parent chain: a group at -20 dB under a master at -20 dB gives 0.1 * 0.1 =
// 0.01. The walk ends because a group gets its parent only when it is made, from groups that
// already exist, so no loop can form.
float MixerGroup::EffectiveGain() const {
  float g = 1.0f;
  for (const MixerGroup* m = this; m; m = m->_parent) g *= m->Gain();
  return g;
}

void MixerGroupDef::Describe(TypeBuilder<MixerGroupDef>& t) {
  t.Field("name", &MixerGroupDef::name);
  t.Field("parent", &MixerGroupDef::parent);
}
VD_REGISTER(MixerGroupDef)

void MixerParameterDef::Describe(TypeBuilder<MixerParameterDef>& t) {
  t.Field("name", &MixerParameterDef::name);
  t.Field("group", &MixerParameterDef::group);
  t.Field("value", &MixerParameterDef::value);
}
VD_REGISTER(MixerParameterDef)

void AudioMixer::Describe(TypeBuilder<AudioMixer>& t) {
  t.Field("groups", &AudioMixer::_groupDefs);
  t.Field("parameters", &AudioMixer::_parameterDefs);
}
VD_REGISTER(AudioMixer)

void AudioMixer::OnAfterLoad() {
  // Parameters hold raw pointers into the groups, so both lists are emptied before the rebuild.
  // The old groups are destroyed here; a MixerGroup pointer taken earlier must not be used after a
  // reload.
  _groups.clear();
  _parameters.clear();
  for (auto& def : _groupDefs) {
    MixerGroup* parent = nullptr;
    if (!def.parent.empty()) {
      // Finds only groups added by earlier turns of this loop, which is why a parent has to be
      // listed before its children.
      parent = FindGroup(def.parent);
      if (!parent) {
        Log::Warning("AudioMixer '{}': the parent '{}' of group '{}' is not listed before it; the group is a root",
                     Path(), def.parent, def.name);
      }
    }
    AddGroup(def.name, parent);
  }
  for (auto& def : _parameterDefs) {
    MixerGroup* group = FindGroup(def.group);
    if (!group) {
      Log::Warning("AudioMixer '{}': parameter '{}' drives the unknown group '{}'; it is left out", Path(), def.name,
                   def.group);
      continue;
    }
    ExposeParameter(def.name, *group, def.value);
  }
}

MixerGroup* AudioMixer::AddGroup(std::string name, MixerGroup* parent) {
  if (name.empty() || FindGroup(name)) {
    Log::Warning("AudioMixer '{}': a group needs a name of its own ('{}' is empty or taken)", Path(), name);
    return nullptr;
  }
  // A parent from another mixer is dropped without a warning and the new group becomes a root.
  if (parent && &parent->Mixer() != this) parent = nullptr;
  auto g = std::make_unique<MixerGroup>();
  g->SetName(std::move(name));
  g->_mixer = this;
  g->_parent = parent;
  // Held by unique_ptr so that a group's address stays the same when the vector grows; children,
  // parameters and callers keep plain pointers to it.
  _groups.push_back(std::move(g));
  return _groups.back().get();
}

bool AudioMixer::ExposeParameter(std::string name, MixerGroup& group, float decibels) {
  if (name.empty() || FindParameter(name) || &group.Mixer() != this) {
    Log::Warning("AudioMixer '{}': parameter '{}' is empty, taken or not of this mixer", Path(), name);
    return false;
  }
  // Two parameters on one group would overwrite each other's volume, so the first one keeps it.
  for (auto& p : _parameters) {
    if (p.group == &group) {
      Log::Warning("AudioMixer '{}': group '{}' is already driven by '{}'; '{}' is left out", Path(), group.Name(),
                   p.name, name);
      return false;
    }
  }
  _parameters.push_back({std::move(name), &group});
  group.SetVolumeDecibels(decibels);
  return true;
}

const AudioMixer::Parameter* AudioMixer::FindParameter(std::string_view name) const {
  for (auto& p : _parameters) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

bool AudioMixer::SetParameter(std::string_view name, float decibels) {
  const Parameter* p = FindParameter(name);
  if (!p) return false;
  p->group->SetVolumeDecibels(decibels);
  return true;
}

bool AudioMixer::GetParameter(std::string_view name, float& decibels) const {
  const Parameter* p = FindParameter(name);
  if (!p) return false;
  decibels = p->group->VolumeDecibels();
  return true;
}

bool AudioMixer::HasParameter(std::string_view name) const { return FindParameter(name) != nullptr; }

MixerGroup* AudioMixer::FindGroup(std::string_view name) const {
  for (auto& g : _groups) {
    if (g->Name() == name) return g.get();
  }
  return nullptr;
}

void Codec<Ref<MixerGroup>>::Read(Ref<MixerGroup>& ref, const Json& j, LoadContext& ctx) {
  // Cleared first, so every early return below leaves the field empty.
  ref.Reset();
  if (j.is_null()) return;
  if (!j.is_string()) ctx.Fail("expected a mixer group (\"mixer path#group\") or null");
  std::string text = j.get<std::string>();
  if (text.empty()) return;
  size_t hash = text.find('#');
  // "audio/Main.json#Music" splits into the path and "Music". Without a '#' the whole text is the
  // path, and the empty group name picks the first group.
  std::string path = text.substr(0, hash);
  std::string groupName = hash == std::string::npos ? std::string() : text.substr(hash + 1);
  std::string error;
  std::shared_ptr<Asset> asset;
  if (ctx.Assets()) asset = ctx.Assets()->Acquire(path, error);
  auto* mixer = dynamic_cast<AudioMixer*>(asset.get());
  MixerGroup* group = nullptr;
  if (!mixer) {
    // Otherwise the text that Acquire left in error is the one reported.
    if (asset) error = "it is not an AudioMixer";
    if (!ctx.Assets()) error = "assets cannot be referenced here";
  } else {
    group = groupName.empty() ? mixer->FirstGroup() : mixer->FindGroup(groupName);
    if (!group) error = "the mixer has no group '" + groupName + "'";
  }
  if (!group) {
    Log::Warning("{}: mixer group '{}' is missing ({}); the sound goes straight to the output", ctx.Where(), text,
                 error);
    return;
  }
  ctx.NoteUsedAsset(asset);
  ref = Ref<MixerGroup>(group);
}

Json Codec<Ref<MixerGroup>>::Write(const Ref<MixerGroup>& ref, SaveContext&) {
  MixerGroup* g = ref.Get();
  if (!g) return nullptr;
  // The group name is written even when the field was loaded from a path alone, so after saving it
  // names that group rather than whichever comes first.
  return g->Mixer().Path() + "#" + g->Name();
}

}  // namespace vd
