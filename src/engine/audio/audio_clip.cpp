#include "engine/audio/audio_clip.h"

#include "engine/asset/asset_store.h"
#include "engine/core/log.h"
#include "engine/store/atomic_file.h"

#include <map>
#include <mutex>

namespace vd {
namespace {

// One empty block serves every clip without samples, so `_data` is never null and the getters can
// follow it unchecked.
std::shared_ptr<const ClipData> EmptyData() {
  static const auto empty = std::make_shared<const ClipData>();
  return empty;
}

std::shared_ptr<Asset> LoadWavFile(const std::filesystem::path& file, std::string&) {
  return AudioClip::FromWavFile(file);  // never fails: an unreadable file becomes a silent clip
}

// Runs during static initialization, which registers the loader before any asset is asked for by
// path in `main`.
[[maybe_unused]] const bool g_registered = [] {
  AssetStore::RegisterLoader(".wav", &LoadWavFile);
  return true;
}();

}  // namespace

AudioClip::AudioClip() : _data(EmptyData()) {}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int sampleRate, int channels,
                                                  std::vector<float> samples) {
  auto clip = std::make_shared<AudioClip>();
  clip->SetName(std::move(name));
  if (sampleRate <= 0 || (channels != 1 && channels != 2)) {
    Log::Warning("Audio clip '{}': {} Hz with {} channels is not playable; it plays as silence", clip->Name(),
                 sampleRate, channels);
    return clip;
  }
  ClipData data;
  data.sampleRate = sampleRate;
  data.channels = channels;
  data.samples = std::move(samples);
  // Leaves whole frames only, so a stereo clip has an even sample count. `Frames()` is asked last,
  // once channels and samples are in place.
  data.samples.resize(static_cast<size_t>(data.Frames()) * static_cast<size_t>(channels));
  clip->_data = std::make_shared<const ClipData>(std::move(data));
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromWavFile(const std::filesystem::path& file) {
  std::string problem;
  std::string warning;
  ClipData data;
  if (const auto bytes = ReadWholeFile(file); !bytes) {
    problem = "it cannot be opened";
  } else {
    ParseWav(std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()), data, problem, &warning);
  }
  // An empty `problem` is the sign of success; otherwise whatever was decoded into `data` is
  // dropped.
  if (!problem.empty()) {
    Log::Warning("Audio clip '{}' is unusable: {}; it plays as silence", file.string(), problem);
    auto clip = std::make_shared<AudioClip>();
    clip->_standIn = true;
    return clip;
  }
  if (!warning.empty()) Log::Warning("Audio clip '{}': {}", file.string(), warning);
  auto clip = std::make_shared<AudioClip>();
  clip->_data = std::make_shared<const ClipData>(std::move(data));
  return clip;
}

AudioClip* AudioClip::Silent(std::string_view name) {
  // Kept for the whole process: scene fields of any engine may point at them.
  static std::mutex mutex;
  // Never deleted, so the pointers handed out stay good even during static destruction. The
  // transparent `std::less<>` looks up a `string_view` without building a string.
  static auto* standIns = new std::map<std::string, std::unique_ptr<AudioClip>, std::less<>>();
  std::lock_guard lock(mutex);
  auto it = standIns->find(name);
  if (it == standIns->end()) {
    auto clip = std::make_unique<AudioClip>();
    clip->SetName(std::string(name));
    clip->_standIn = true;
    it = standIns->emplace(std::string(name), std::move(clip)).first;
  }
  return it->second.get();
}

void Codec<Ref<AudioClip>>::Read(Ref<AudioClip>& ref, const Json& j, LoadContext& ctx) {
  // Emptied first, so null and an empty path both leave the field empty, without a warning.
  ref.Reset();
  if (j.is_null()) return;
  if (!j.is_string()) ctx.Fail("expected the path of an audio clip (a text) or null");
  std::string path = j.get<std::string>();
  if (path.empty()) return;
  std::string error;
  std::shared_ptr<Asset> asset;
  if (!ctx.Assets()) {
    error = "assets cannot be referenced here";
  } else {
    asset = ctx.Assets()->Acquire(path, error);
  }
  // The cast of a null asset is null too, so the one check below covers a missing store, a failed
  // load and an asset of another type.
  auto* clip = dynamic_cast<AudioClip*>(asset.get());
  if (asset && !clip) error = "it is not an audio clip";
  if (!clip) {
    Log::Warning("{}: audio clip '{}' is missing ({}); it plays as silence", ctx.Where(), path, error);
    ref = Ref<AudioClip>(AudioClip::Silent(path));
    return;
  }
  ctx.NoteUsedAsset(asset);
  ref = Ref<AudioClip>(clip);
}

Json Codec<Ref<AudioClip>>::Write(const Ref<AudioClip>& ref, SaveContext&) {
  AudioClip* clip = ref.Get();
  if (!clip) return nullptr;
  // A stand-in keeps the path it stands for, so that a saved scene still names it.
  return clip->Path().empty() ? Json(clip->Name()) : Json(clip->Path());
}

}  // namespace vd
