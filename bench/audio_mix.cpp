// Cost of mixing one device block: voices resampled by pitch through a small group tree.
#include "engine/audio/voice_mixer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// The voices loop, so they keep sounding however many blocks the benchmark asks for. Voice 0 goes
// to the music bus and the others to sfx. Both feed master, so a run with one voice leaves sfx
// idle.
void BM_MixBlock(benchmark::State& state) {
  const int voices = static_cast<int>(state.range(0));
  vd::VoiceMixer mixer(48000);
  int master = mixer.AddBus(vd::VoiceMixer::kOutputBus);
  int music = mixer.AddBus(master);
  int sfx = mixer.AddBus(master);
  auto clip = std::make_shared<vd::ClipData>();
  clip->sampleRate = 44100;
  clip->channels = 2;
  clip->samples.resize(44100 * 2 * 4);
  for (size_t i = 0; i < clip->samples.size(); ++i) clip->samples[i] = static_cast<float>(i % 200) / 200.0f - 0.5f;
  for (int i = 0; i < voices; ++i) {
    vd::VoiceSettings s;
    s.loop = true;
    // Each voice gets its own pitch, from 0.8 for the first to about 1.43 for the last of 64.
    s.pitch = 0.8f + 0.01f * static_cast<float>(i);
    s.gainLeft = s.gainRight = 0.1f;
    s.bus = i == 0 ? music : sfx;
    mixer.Start(clip, 0.1 * i, s);
  }
  std::vector<float> out(1024 * 2);
  for (auto _ : state) {
    mixer.Mix(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
  // An item is one frame of one voice, so rates compare across voice counts: 8 voices give 8192
  // items per block.
  state.SetItemsProcessed(state.iterations() * 1024 * voices);
}
BENCHMARK(BM_MixBlock)->Arg(1)->Arg(8)->Arg(32)->Arg(64);

}  // namespace

BENCHMARK_MAIN();
