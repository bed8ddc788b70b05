// AudioClip: decoded sound samples, loaded from a .wav file in the content folders. A clip
// that is missing or cannot be read is still a clip: a warning names it and it plays as
// silence (length 0), so a bad sound file never takes the game down.
#pragma once

#include "engine/asset/asset.h"
#include "engine/audio/wav.h"
#include "engine/serial/codec.h"

#include <filesystem>
#include <memory>
#include <string_view>

namespace vd {

class AudioClip : public Asset {
 public:
  AudioClip();

  // A clip from samples made at run time (interleaved; `channels` 1 or 2).
  static std::shared_ptr<AudioClip> FromSamples(std::string name, int sampleRate, int channels,
                                                std::vector<float> samples);
  // Decodes a WAV file; an unusable one is warned about and gives a silent stand-in.
  static std::shared_ptr<AudioClip> FromWavFile(const std::filesystem::path& file);
  // The silent stand-in for a clip that could not be had; one per name, for the whole run.
  static AudioClip* Silent(std::string_view name);

  float Length() const { return static_cast<float>(_data->Seconds()); }
  int Frequency() const { return _data->sampleRate; }
  int Channels() const { return _data->channels; }
  int64_t Frames() const { return _data->Frames(); }
  // True for the stand-in of a missing or unreadable file.
  bool IsSilentStandIn() const { return _standIn; }
  const std::shared_ptr<const ClipData>& Data() const { return _data; }

 private:
  std::shared_ptr<const ClipData> _data;
  bool _standIn = false;
};

// Scene and asset fields that refer to a clip: a clip that cannot be loaded is warned about
// (naming the field and the path) and replaced by the silent stand-in instead of failing the
// whole load.
template <>
struct Codec<Ref<AudioClip>> {
  static void Read(Ref<AudioClip>& ref, const Json& j, LoadContext& ctx);
  static Json Write(const Ref<AudioClip>& ref, SaveContext& ctx);
};

}  // namespace vd
