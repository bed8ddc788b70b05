/*
 * Mixes playing clips into one stereo block through a tree of buses. Control calls change the
 * voice and bus lists under a mutex; Mix takes the same mutex, renders voices into their buses,
 * folds buses into their parents and clamps the result. Stopping or finishing a voice marks it
 * ended, and Start and Mix erase marked ones. A change to the tree must be followed by Reorder,
 * since Mix needs children before parents. The private helpers take no lock and rely on the caller
 * holding it.
 */
#include "engine/audio/voice_mixer.h"

#include <algorithm>
#include <cmath>

namespace vd {

VoiceMixer::VoiceMixer(int sampleRate) : _sampleRate(sampleRate > 0 ? sampleRate : 48000) {
  _buses.resize(1);
  _buses[0].used = true;
}

int VoiceMixer::SampleRate() const {
  std::lock_guard lock(_mutex);
  return _sampleRate;
}

void VoiceMixer::SetSampleRate(int sampleRate) {
  std::lock_guard lock(_mutex);
  // Render derives its step from this rate for each block, so a change takes effect at the next
  // mix.
  if (sampleRate > 0) _sampleRate = sampleRate;
}

// --- voices ------------------------------------------------------------------------------

VoiceMixer::Voice* VoiceMixer::Find(VoiceId id) {
  if (id == 0) return nullptr;
  for (auto& v : _voices) {
    // An ended voice counts as gone even while it still sits in the list. The pointer holds only
    // until the list changes, so use it under the lock.
    if (v.id == id && !v.ended) return &v;
  }
  return nullptr;
}

const VoiceMixer::Voice* VoiceMixer::Find(VoiceId id) const { return const_cast<VoiceMixer*>(this)->Find(id); }

VoiceMixer::VoiceId VoiceMixer::Start(std::shared_ptr<const ClipData> clip, double startSeconds,
                                      const VoiceSettings& settings) {
  if (!clip) return 0;
  std::lock_guard lock(_mutex);
  // Stopped voices must neither fill the limit nor be picked for replacement.
  std::erase_if(_voices, [](const Voice& v) { return v.ended; });
  if (static_cast<int>(_voices.size()) >= kMaxVoices) {
    auto worst = _voices.begin();
    for (auto it = _voices.begin(); it != _voices.end(); ++it) {
      if (it->settings.priority > worst->settings.priority) worst = it;
    }
    // A larger number matters less. With the list full and its worst at 128, a new voice at 200 is
    // refused, while one at 128 replaces the earliest 128.
    if (settings.priority > worst->settings.priority) return 0;
    _voices.erase(worst);
  }
  Voice v;
  v.id = _nextId++;
  // After the counter wraps, 0 is skipped because it means no voice.
  if (_nextId == 0) _nextId = 1;
  v.clip = std::move(clip);
  double start = std::isfinite(startSeconds) ? std::max(0.0, startSeconds) : 0.0;
  // Seconds become clip frames, capped at the length: 0.5 s at 44100 Hz is frame 22050. Starting
  // at the end finishes a one-shot voice at its first mix, while a looping one wraps to frame 0.
  v.position = std::min(start * v.clip->sampleRate, static_cast<double>(v.clip->Frames()));
  v.settings = settings;
  v.currentLeft = settings.gainLeft;
  v.currentRight = settings.gainRight;
  _voices.push_back(std::move(v));
  return _voices.back().id;
}

void VoiceMixer::Stop(VoiceId id) {
  std::lock_guard lock(_mutex);
  if (Voice* v = Find(id)) v->ended = true;  // removed at the next mix
}

void VoiceMixer::SetPaused(VoiceId id, bool paused) {
  std::lock_guard lock(_mutex);
  Voice* v = Find(id);
  if (!v) return;
  v->paused = paused;
  // A paused voice is silent: when it comes back it starts from its settings of then.
  if (paused) v->mixed = false;
}

void VoiceMixer::Update(VoiceId id, const VoiceSettings& settings) {
  std::lock_guard lock(_mutex);
  Voice* v = Find(id);
  if (!v) return;
  v->settings = settings;
  // Not heard yet: it starts at the new gains instead of ramping from the ones it started with
  // (a play followed at once by a volume of 0 must not blip at full volume).
  if (!v->mixed) {
    v->currentLeft = settings.gainLeft;
    v->currentRight = settings.gainRight;
  }
}

void VoiceMixer::Seek(VoiceId id, double seconds) {
  std::lock_guard lock(_mutex);
  Voice* v = Find(id);
  if (!v) return;
  double s = std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0;
  v->position = std::min(s * v->clip->sampleRate, static_cast<double>(v->clip->Frames()));
}

VoiceMixer::VoiceState VoiceMixer::State(VoiceId id) const {
  std::lock_guard lock(_mutex);
  const Voice* v = Find(id);
  if (!v) return {};
  return {true, v->paused, v->position / v->clip->sampleRate};
}

int VoiceMixer::VoiceCount() const {
  std::lock_guard lock(_mutex);
  int n = 0;
  for (auto& v : _voices) n += v.ended ? 0 : 1;
  return n;
}

// --- buses -------------------------------------------------------------------------------

int VoiceMixer::ValidBus(int bus) const {
  // Any index that is not a bus in use falls back to the output. Callers detect a bad index by
  // comparing the result with what they passed.
  return bus > 0 && bus < static_cast<int>(_buses.size()) && _buses[bus].used ? bus : kOutputBus;
}

int VoiceMixer::AddBus(int parent) {
  std::lock_guard lock(_mutex);
  // Resolved before a slot is taken, so a bus cannot become its own parent.
  int p = ValidBus(parent);
  int index = 1;
  while (index < static_cast<int>(_buses.size()) && _buses[index].used) ++index;
  if (index == static_cast<int>(_buses.size())) _buses.emplace_back();
  Bus& b = _buses[index];
  // A reused slot must not keep the gain or levels of its previous bus.
  b = Bus{};
  b.used = true;
  b.parent = p;
  Reorder();
  return index;
}

void VoiceMixer::RemoveBus(int bus) {
  std::lock_guard lock(_mutex);
  if (ValidBus(bus) == kOutputBus) return;
  _buses[bus].used = false;
  _buses[bus].buffer = {};
  // Children and voices leave the index because AddBus may hand it out again, and they would then
  // feed an unrelated bus.
  for (auto& b : _buses) {
    if (b.used && b.parent == bus) b.parent = kOutputBus;
  }
  for (auto& v : _voices) {
    if (v.settings.bus == bus) v.settings.bus = kOutputBus;
  }
  Reorder();
}

void VoiceMixer::SetBusGain(int bus, float gain) {
  std::lock_guard lock(_mutex);
  // Not ramped, unlike voice gains: the next block uses the new value in full. Negative and
  // non-finite gains become 0.
  if (ValidBus(bus) == bus && bus != kOutputBus) _buses[bus].gain = std::isfinite(gain) ? std::max(0.0f, gain) : 0.0f;
}

AudioLevel VoiceMixer::BusLevel(int bus) const {
  std::lock_guard lock(_mutex);
  if (bus != kOutputBus && ValidBus(bus) != bus) return {};
  const Bus& b = _buses[bus];
  AudioLevel level;
  level.peak = b.peak;
  // Two samples of 1 and 0 give an rms of about 0.707; with no samples yet, the test avoids
  // dividing by zero.
  level.rms = b.samples > 0 ? static_cast<float>(std::sqrt(b.sumSquares / static_cast<double>(b.samples))) : 0.0f;
  return level;
}

void VoiceMixer::Reorder() {
  _order.clear();
  for (int i = 1; i < static_cast<int>(_buses.size()); ++i) {
    if (!_buses[i].used) continue;
    int depth = 0;
    // Counts steps up to the output: its child has depth 1, a grandchild 2. The bound ends the
    // walk even if parents formed a ring.
    for (int p = i; p != kOutputBus && depth <= static_cast<int>(_buses.size()); p = _buses[p].parent) ++depth;
    _buses[i].depth = depth;
    _order.push_back(i);
  }
  // With bus 1 under the output and bus 2 under bus 1, the order is 2, 1, so bus 1 has all its
  // input before it is scaled.
  std::stable_sort(_order.begin(), _order.end(), [&](int a, int b) { return _buses[a].depth > _buses[b].depth; });
}

// --- mixing ------------------------------------------------------------------------------

namespace {

// The samples of one clip as floats, read where they are kept.
struct FloatSamples {
  const float* s;
  float operator[](int64_t i) const { return s[i]; }
};
struct Pcm16Samples {
  const int16_t* s;
  // Maps -32768 to exactly -1 and 32767 to just under 1, the same scale as ClipData::Sample.
  float operator[](int64_t i) const { return static_cast<float>(s[i]) / 32768.0f; }
};
struct Pcm8Samples {
  const uint8_t* s;
  float operator[](int64_t i) const { return (static_cast<float>(s[i]) - 128.0f) / 128.0f; }
};

}  // namespace

// Picks the sample reader once per voice and block, which keeps the format test out of the
// per-frame loop.
void VoiceMixer::Render(Voice& v, float* out, int frames) const {
  const ClipData& c = *v.clip;
  switch (c.format) {
    case SampleFormat::Pcm16:
      return RenderFrom(Pcm16Samples{c.pcm16.data()}, v, out, frames);
    case SampleFormat::Pcm8:
      return RenderFrom(Pcm8Samples{c.pcm8.data()}, v, out, frames);
    case SampleFormat::Float:
      break;
  }
  RenderFrom(FloatSamples{c.samples.data()}, v, out, frames);
}

template <class Samples>
void VoiceMixer::RenderFrom(const Samples& s, Voice& v, float* out, int frames) const {
  const ClipData& c = *v.clip;
  const int64_t n = c.Frames();
  const double end = static_cast<double>(n);
  const bool loop = v.settings.loop;
  // An empty clip has no frame to read, and wrapping a loop by a length of 0 would give NaN.
  if (n == 0) {
    v.ended = true;
    return;
  }
  // Clip frames per output frame: a 44100 Hz clip at pitch 1 in a 48000 Hz mix steps by 0.91875. A
  // negative pitch acts as 0.
  const double step = std::max(0.0f, v.settings.pitch) * static_cast<double>(c.sampleRate) / _sampleRate;
  // Gain changes ramp over the block, so a fade does not click at every frame.
  const float dl = (v.settings.gainLeft - v.currentLeft) / static_cast<float>(frames);
  const float dr = (v.settings.gainRight - v.currentRight) / static_cast<float>(frames);
  float gl = v.currentLeft, gr = v.currentRight;
  const bool stereo = c.channels == 2;
  double pos = v.position;
  for (int i = 0; i < frames; ++i) {
    if (pos >= end) {
      if (!loop) {
        v.ended = true;
        break;
      }
      // A large step can pass several whole lengths, so the remainder is taken: with 100 frames,
      // 250.5 becomes 50.5.
      pos = std::fmod(pos, end);
    }
    const int64_t i0 = static_cast<int64_t>(pos);
    const float frac = static_cast<float>(pos - static_cast<double>(i0));
    int64_t i1 = i0 + 1;
    // After the last frame a loop blends into its first one; a one-shot voice blends toward
    // silence, marked by -1.
    if (i1 >= n) i1 = loop ? 0 : -1;
    float l, r;
    if (stereo) {
      float l1 = i1 >= 0 ? s[i1 * 2] : 0.0f, r1 = i1 >= 0 ? s[i1 * 2 + 1] : 0.0f;
      l = s[i0 * 2] + (l1 - s[i0 * 2]) * frac;
      r = s[i0 * 2 + 1] + (r1 - s[i0 * 2 + 1]) * frac;
    } else {
      float m1 = i1 >= 0 ? s[i1] : 0.0f;
      l = r = s[i0] + (m1 - s[i0]) * frac;
    }
    // Stepping before use lands the last frame on the target: 0 to 1 over 4 frames gives 0.25,
    // 0.5, 0.75, 1.
    gl += dl;
    gr += dr;
    out[i * 2] += l * gl;
    out[i * 2 + 1] += r * gr;
    pos += step;
  }
  // Catches a voice whose last step reaches the end, so this mix drops it rather than the next.
  if (!loop && pos >= end) v.ended = true;
  v.position = std::min(pos, end);
  // Stores the target itself, so rounding in the ramp does not carry into later blocks.
  v.currentLeft = v.settings.gainLeft;
  v.currentRight = v.settings.gainRight;
  v.mixed = true;
}

void VoiceMixer::Measure(Bus& b, const float* data, int count) {
  // Independent lanes: one running sum would wait on every add.
  float peak[4] = {}, sum[4] = {};
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    for (int k = 0; k < 4; ++k) {
      peak[k] = std::max(peak[k], std::fabs(data[i + k]));
      sum[k] += data[i + k] * data[i + k];
    }
  }
  for (; i < count; ++i) {
    peak[0] = std::max(peak[0], std::fabs(data[i]));
    sum[0] += data[i] * data[i];
  }
  b.peak = std::max({b.peak, peak[0], peak[1], peak[2], peak[3]});
  b.sumSquares += static_cast<double>(sum[0]) + sum[1] + sum[2] + sum[3];
  b.samples += count;
}

void VoiceMixer::Mix(float* out, int frames, bool resetLevels) {
  if (frames <= 0) return;
  std::lock_guard lock(_mutex);
  const size_t count = static_cast<size_t>(frames) * 2;
  for (auto& b : _buses) {
    if (!b.used) continue;
    // Voices and child buses add into these buffers, so they must start at zero and at the full
    // block size.
    b.buffer.assign(count, 0.0f);
    if (resetLevels) {
      b.peak = 0.0f;
      b.sumSquares = 0.0;
      b.samples = 0;
    }
  }
  for (auto& v : _voices) {
    if (v.paused || v.ended) continue;
    Render(v, _buses[ValidBus(v.settings.bus)].buffer.data(), frames);
  }
  std::erase_if(_voices, [](const Voice& v) { return v.ended; });

  for (int index : _order) {
    Bus& b = _buses[index];
    // Scaling in place comes before both measuring and summing, so a bus at gain 0 reads as silent
    // and passes nothing up.
    for (auto& x : b.buffer) x *= b.gain;
    Measure(b, b.buffer.data(), static_cast<int>(count));
    float* parent = _buses[ValidBus(b.parent)].buffer.data();
    for (size_t i = 0; i < count; ++i) parent[i] += b.buffer[i];
  }
  Bus& output = _buses[kOutputBus];
  // Bus sums may exceed 1 and are limited only here: two voices at 0.8 add up to 1.6 and leave as
  // 1.
  for (size_t i = 0; i < count; ++i) out[i] = std::clamp(output.buffer[i], -1.0f, 1.0f);
  Measure(output, out, static_cast<int>(count));
  // The mutex is not recursive, so the tap must not call back into the mixer.
  if (_tap) _tap(out, frames);
}

void VoiceMixer::SetOutputTap(OutputTap tap) {
  std::lock_guard lock(_mutex);
  _tap = std::move(tap);
}

}  // namespace vd
