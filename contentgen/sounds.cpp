/*
 * Synthesises the game's sound effects and two music loops from oscillators, noise and filters,
 * levels them, and writes mono 16-bit WAV clips with a JSON cue per sound. WriteSounds drives it:
 * BuildSounds renders the recipes, walks the sound enum, brings each effect to its loudness and
 * music to a peak, and hands back cues holding samples and paths. Noise comes from generators
 * seeded by sound name and variant, and one generator is shared by the layers of a variant. The
 * order and number of draws therefore shape the result, so adding, removing or reordering a noisy
 * layer changes the ones after it.
 */
#include "contentgen/sounds.h"

#include "contentgen/export.h"
#include "engine/audio/wav.h"
#include "engine/core/log.h"
#include "engine/serial/codec.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <tuple>
#include <utility>

namespace contentgen {

using namespace synth;
using game::SequenceMode;
using game::TypeSound;

namespace {

// --- building blocks ---------------------------------------------------------------------

uint64_t SeedOf(const std::string& name, int variant) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (char c : name) h = (h ^ static_cast<uint8_t>(c)) * 1099511628211ull;
  // Variant 0 keeps the plain hash of the name, since the product is 0. The multiplier is odd, so
  // different variants of one name give different products modulo 2^64 and therefore different
  // seeds.
  return h ^ (static_cast<uint64_t>(variant) * 0x9E3779B97F4A7C15ull);
}

// A decaying sine partial with an optional pitch glide to `toHz`.
Signal Partial(float seconds, float hz, float toHz, float glide, float attack, float decay) {
  // The oscillator is copied into the lambda, and `mutable` lets that copy advance its phase from
  // one sample to the next. Callers that want a steady pitch pass the same value for `hz` and
  // `toHz`.
  Oscillator o(Wave::Sine);
  return Render(seconds, [=](float t) mutable { return o.Next(Sweep(t, 0, glide, hz, toHz)) * Hit(t, attack, decay); });
}

// Filtered noise: the band sweeps from `fromHz` to `toHz` over `sweep` seconds.
Signal NoiseBand(float seconds, Noise& n, float fromHz, float toHz, float sweep, float q, float attack, float decay) {
  // The filter lives for one render, so nothing rings over from an earlier layer. The generator is
  // the caller's, and one value is drawn per sample: changing `seconds` here also changes what
  // later layers of the same variant draw.
  Filter f;
  return Render(seconds, [&, fromHz, toHz, sweep, q, attack, decay](float t) {
    return f.BandPass(n.White(), Sweep(t, 0, sweep, fromHz, toHz), q) * Hit(t, attack, decay);
  });
}

Signal NoiseLow(float seconds, Noise& n, float cutoff, float attack, float decay) {
  Filter f;
  return Render(seconds,
                [&, cutoff, attack, decay](float t) { return f.LowPass(n.White(), cutoff) * Hit(t, attack, decay); });
}

Signal NoiseHigh(float seconds, Noise& n, float cutoff, float attack, float decay) {
  Filter f;
  return Render(seconds,
                [&, cutoff, attack, decay](float t) { return f.HighPass(n.White(), cutoff) * Hit(t, attack, decay); });
}

// A plucked note of a wave through a low-pass that closes as it decays.
Signal Pluck(float seconds, Wave wave, float hz, float cutoff, float decay, float pulseWidth = 0.5f) {
  Oscillator o(wave, pulseWidth);
  Filter f;
  return Render(seconds, [=](float t) mutable {
    float env = Hit(t, 0.003f, decay);
    // `cutoff` is the range above a 200 Hz floor, not the cutoff itself. With 2500, an envelope of
    // 1 opens the filter to 2700 Hz, and as the envelope falls to 0 it closes to 200 Hz, so the
    // note darkens while it fades.
    return f.LowPass(o.Next(hz), 200.0f + cutoff * env, 0.8f) * env;
  });
}

// A swoosh: noise through a resonant band that moves, under a hump.
Signal Whoosh(float seconds, Noise& n, float fromHz, float toHz, float q) {
  Filter f;
  return Render(seconds, [&, seconds, fromHz, toHz, q](float t) {
    // The sweep and the hump both span the full length, so the band reaches `toHz` just as the
    // sound dies away.
    return f.BandPass(n.White(), Sweep(t, 0, seconds, fromHz, toHz), q) * Bell(t, seconds);
  });
}

// Callers start from an empty signal or place sounds beyond its current end, so they rely on
// MixInto lengthening `dst` to fit.
void Add(Signal& dst, const Signal& src, float atSeconds, float gain = 1.0f) {
  MixInto(dst, src, SamplesFor(atSeconds), gain);
}

// Fades in over 0.5 ms and out over 10 ms, because a waveform cut off away from zero is heard as a
// click. It touches the two ends of the whole signal, so a join in the middle needs its own fade,
// as in Coin. Level is not set here; BuildSounds does that.
Signal Finished(Signal s) {
  FadeEdges(s, 0.0005f, 0.01f);
  return s;
}

// --- sound effects -----------------------------------------------------------------------

Signal Click(float hz, Noise& n) {
  // The second partial sits at 2.7 times the first, which is not a harmonic, so the ear takes the
  // pair as something struck rather than as a note. The 10 ms of noise gives the contact.
  Signal s = Partial(0.06f, hz, hz, 0, 0.0005f, 0.045f);
  Add(s, Partial(0.03f, hz * 2.7f, hz * 2.7f, 0, 0.0005f, 0.018f), 0, 0.35f);
  Add(s, NoiseHigh(0.01f, n, 3000, 0.0002f, 0.006f), 0, 0.5f);
  return Finished(s);
}

Signal Crunch(Noise& n) {
  // Gritty: dense grains of noise through a band that falls, then squashed so the grit
  // carries rather than a few spikes.
  const float length = 0.7f;
  Signal grains(static_cast<size_t>(SamplesFor(length)));
  float at = 0;
  // Grains last at most 0.04 s and the last one starts before 0.64 s, so it ends before 0.68 s and
  // stays inside the 0.7 s buffer.
  while (at < length - 0.06f) {
    const float amp = n.Uniform(0.5f, 1.0f) * Hit(at, 0.001f, 1.0f);
    const float grain = n.Uniform(0.015f, 0.04f);
    // Render runs the lambda at once, so the draws come in a fixed order: level, grain length, the
    // grain's noise, then the gap to the next grain.
    Add(grains, Render(grain, [&, amp, grain](float t) { return n.White() * amp * Hit(t, 0.0005f, grain); }), at);
    // The gaps widen as the sound goes on, so it thins out. At 0 s they are 3 to 12 ms, shorter
    // than the grains, which therefore overlap; at 0.6 s the factor is 1.9 and they are 5.7 to
    // 22.8 ms.
    at += n.Uniform(0.003f, 0.012f) * (1.0f + at * 1.5f);
  }
  Filter f;
  Filter body;
  for (size_t i = 0; i < grains.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float x = grains[i];
    // Both filters take the dry sample, which is why it is read into `x` before the slot is
    // overwritten. The low-pass keeps weight under the band as that falls from 3600 to 500 Hz.
    grains[i] = f.BandPass(x, Sweep(t, 0, 0.45f, 3600, 500), 0.9f) * 2.0f + body.LowPass(x, 700) * 1.2f;
  }
  // Random grains pile up to a different peak in each variant, so the peak is set to 1 first and
  // the squash then acts alike on them. A sample at 1.0 becomes tanh(3) = 0.995 and one at 0.3
  // becomes tanh(0.9) = 0.72, which lifts the quiet parts.
  Normalize(grains, 1.0f);
  for (float& x : grains) x = Tanh(3.0f * x);
  return Finished(grains);
}

Signal Thump(float hz) {
  Signal s = Partial(0.35f, hz, 42.0f, 0.22f, 0.002f, 0.3f);
  return Finished(s);
}

Signal Buy(Noise& n) {
  Signal s = NoiseBand(0.05f, n, 5200, 4000, 0.05f, 2.0f, 0.0005f, 0.035f);
  for (float hz : {1568.0f, 2093.0f}) {
    // The pitch picks the start: 1568 Hz enters at 0.06 s, after the 0.05 s noise tick, and 2093
    // Hz at 0.12 s, over the ringing first note.
    const float at = hz < 2000 ? 0.06f : 0.12f;
    // Ratio, gain and decay of each partial. The ratios are those of a freely vibrating bar, which
    // makes the notes sound like struck metal; the higher partials are quieter and die sooner.
    const std::tuple<float, float, float> partials[] = {
        {1.0f, 1.0f, 0.55f}, {2.76f, 0.35f, 0.25f}, {5.4f, 0.15f, 0.12f}};
    for (auto [ratio, gain, decay] : partials) {
      Add(s, Partial(0.6f, hz * ratio, hz * ratio, 0, 0.001f, decay), at, gain * 0.6f);
    }
  }
  return Finished(s);
}

Signal CarStartMove(Noise& n) {
  const float length = 0.9f;
  Oscillator o(Wave::Square, 0.35f);
  Filter f, rumble;
  return Finished(Render(length, [&, length](float t) {
    // The engine climbs from 40 to 95 Hz, with a 7 Hz wobble of 3 percent either way so that it
    // does not sound like a clean tone.
    const float hz = Sweep(t, 0.05f, 0.75f, 40, 95) * (1.0f + 0.03f * std::sin(2 * kPi * 7 * t));
    const float engine = f.LowPass(o.Next(hz), Lerp(t, 0, 0.75f, 500, 1400), 1.2f);
    const float r = rumble.LowPass(n.White(), 250) * 1.5f;
    // The last two arguments are the release and the time it starts. Here they are 0.15 s and 0.75
    // s, which add up to the 0.9 s length, so the sound reaches silence as the render ends. Other
    // envelopes here follow the same sum; change one and the other must follow.
    return (engine + r) * Adsr(t, 0.04f, 0.1f, 0.9f, 0.15f, length - 0.15f);
  }));
}

Signal Die(Noise& n) {
  const float length = 0.75f;
  Oscillator o(Wave::Square);
  Filter f;
  Signal s = Render(length, [&, length](float t) {
    const float hz = Sweep(t, 0, 0.7f, 520, 130) * (1.0f + 0.03f * std::sin(2 * kPi * 9 * t));
    // The falling ramp starts at full level, so the last factor brings the tone up from zero over
    // the first 5 ms. Without it the square wave would start with a click.
    return f.LowPass(o.Next(hz), 2500) * Lerp(t, 0.005f, length, 1, 0) * std::min(1.0f, t / 0.005f);
  });
  Add(s, NoiseLow(0.12f, n, 1500, 0.001f, 0.1f), 0, 0.5f);
  return Finished(s);
}

Signal DoubleBlockAppear() {
  Signal s;
  const std::pair<float, float> pops[] = {{0.0f, 700.0f}, {0.09f, 1050.0f}};
  for (auto [at, hz] : pops) {
    Oscillator o(Wave::Sine);
    // `hz = hz` makes a real variable out of the structured binding, which a C++17 lambda cannot
    // capture directly. Each pop slides up from 0.6 of its pitch in 20 ms: 420 to 700 Hz, then 630
    // to 1050 Hz.
    Add(s,
        Render(0.2f,
               [&o, hz = hz](float t) { return o.Next(Sweep(t, 0, 0.02f, hz * 0.6f, hz)) * Hit(t, 0.001f, 0.12f); }),
        at);
    Add(s, Partial(0.1f, hz * 2, hz * 2, 0, 0.001f, 0.05f), at, 0.3f);
  }
  return Finished(s);
}

// On hard ground the variant raises both the cutoff (800 to 1100 Hz) and the thump (95 to 110 Hz)
// over its four steps. On gravel both are fixed, so the variants differ just by their noise seed.
Signal FootStep(Noise& n, bool gravel, int variant) {
  const float cut = 800.0f + 100.0f * static_cast<float>(variant);
  Signal s = NoiseLow(0.15f, n, gravel ? 2400.0f : cut, 0.002f, 0.09f);
  if (gravel) {
    for (int g = 0; g < 3; ++g) {
      // Both draw from n: in one call's arguments the order would be the compiler's choice
      // (x86-64 and arm64 differ), so the start is drawn first.
      const float at = n.Uniform(0.005f, 0.05f);
      Add(s, NoiseBand(0.03f, n, 2600, 2200, 0.03f, 1.5f, 0.0005f, 0.02f), at, 0.6f);
    }
  }
  Add(s, Partial(0.12f, gravel ? 130.0f : 95.0f + 5.0f * variant, 70.0f, 0.08f, 0.002f, 0.09f), 0, 0.8f);
  return Finished(s);
}

// Higher variants have a brighter crack over a deeper thump: variant 0 uses 1500 and 110 Hz,
// variant 2 uses 2100 and 94 Hz. The low noise tail starts 10 ms late so that it follows the
// crack.
Signal Gun(Noise& n, int variant) {
  Signal s = NoiseHigh(0.2f, n, 1500 + 300.0f * variant, 0.0005f, 0.12f);
  Add(s, Partial(0.3f, 110.0f - 8.0f * variant, 45.0f, 0.12f, 0.001f, 0.25f), 0, 1.2f);
  Add(s, NoiseLow(0.5f, n, 800, 0.01f, 0.45f), 0.01f, 0.35f);
  for (float& x : s) x = Drive(x, 1.5f);
  return Finished(s);
}

Signal Thwack(Noise& n, int variant) {
  Signal s = NoiseBand(0.2f, n, 1400.0f + 150.0f * variant, 1000, 0.1f, 2.0f, 0.0005f, 0.12f);
  Add(s, Partial(0.2f, 200.0f + 20.0f * variant, 120.0f, 0.08f, 0.001f, 0.16f), 0, 0.9f);
  Add(s, NoiseHigh(0.01f, n, 4000, 0.0002f, 0.008f), 0, 0.5f);
  // Drive depends on the level going in, so the peak is set to 1 first; otherwise the amount of
  // distortion would vary with the noise of each variant.
  Normalize(s, 1.0f);
  for (float& x : s) x = Drive(x, 2.0f);
  return Finished(s);
}

Signal Jump(Noise& n) {
  Signal s = Whoosh(0.35f, n, 350, 2600, 3.0f);
  Oscillator o(Wave::Sine);
  Add(s, Render(0.3f, [&o](float t) { return o.Next(Sweep(t, 0, 0.3f, 280, 720)) * Bell(t, 0.3f); }), 0, 0.12f);
  return Finished(s);
}

// A small voice: a buzzing tone through two formants per syllable.
struct Syllable {
  // `at` and `length` are seconds, the rest Hz: a pitch glide and two formant centres. {0.15,
  // 0.18, 620, 700, 450, 1900} starts at 0.15 s, lasts 0.18 s and glides from 620 to 700 Hz
  // through bands at 450 and 1900 Hz.
  float at, length, fromHz, toHz, f1, f2;
};
Signal Voice(std::initializer_list<Syllable> syllables) {
  Signal s;
  for (const Syllable& y : syllables) {
    // A fresh oscillator and filters for each syllable, so none starts with the phase or the
    // ringing of the one before.
    Oscillator o(Wave::Saw);
    Filter a, b;
    Add(s,
        Render(y.length,
               [&, y](float t) {
                 const float hz = Sweep(t, 0, y.length, y.fromHz, y.toHz) * (1.0f + 0.02f * std::sin(2 * kPi * 6 * t));
                 // The oscillator is stepped once and its sample is shared by both formants. A
                 // Next call for each filter would advance the phase twice per sample and raise
                 // the pitch an octave.
                 const float x = o.Next(hz);
                 return (a.BandPass(x, y.f1, 4.0f) + 0.7f * b.BandPass(x, y.f2, 5.0f)) *
                        Adsr(t, 0.015f, 0.05f, 0.8f, 0.05f, y.length - 0.05f);
               }),
        y.at);
  }
  return Finished(s);
}

Signal Lose() {
  Signal s;
  // Four notes falling by semitones. They start 0.32 s apart and the first three last 0.3 s,
  // leaving a 20 ms gap; the last is held for 0.85 s and gets vibrato and a droop of 6 percent,
  // about one more semitone.
  const float notes[] = {330.0f, 311.1f, 293.7f, 277.2f};
  for (int i = 0; i < 4; ++i) {
    const bool last = i == 3;
    const float length = last ? 0.85f : 0.3f;
    const float hz = notes[i];
    Oscillator o(Wave::Saw);
    Filter f;
    Add(s,
        Render(length,
               [&, hz, length, last](float t) {
                 const float vib = last ? 1.0f + 0.015f * std::sin(2 * kPi * 5 * t) : 1.0f;
                 const float fall = last ? Sweep(t, 0.45f, length, 1.0f, 0.94f) : 1.0f;
                 // The two ramps meet at 0.08 s and rely on Lerp holding its end values outside
                 // its range. The cutoff opens from 400 to 1800 Hz in 80 ms, then closes to 0.35
                 // of that, 630 Hz, by the end of the note.
                 const float wah = Lerp(t, 0, 0.08f, 400, 1800) * Lerp(t, 0.08f, length, 1.0f, 0.35f);
                 return f.LowPass(o.Next(hz * vib * fall), wah, 1.5f) *
                        Adsr(t, 0.02f, 0.1f, 0.7f, last ? 0.3f : 0.05f, length - (last ? 0.3f : 0.05f));
               }),
        0.32f * static_cast<float>(i));
  }
  return Finished(s);
}

Signal Scroll(Noise& n, float hz) {
  Signal s = Partial(0.025f, hz, hz, 0, 0.0003f, 0.012f);
  Add(s, NoiseHigh(0.01f, n, 5000, 0.0002f, 0.006f), 0, 0.6f);
  return Finished(s);
}

Signal Transformer(Noise& n) {
  Signal s;
  float at = 0;
  for (int i = 0; i < 8; ++i) {
    Add(s, NoiseBand(0.02f, n, 3000, 3000, 0.02f, 3.0f, 0.0003f, 0.015f), at, 0.7f);
    Add(s, Partial(0.03f, 1900, 1900, 0, 0.0003f, 0.025f), at, 0.25f);
    // The ratchet speeds up: the gaps shrink by 5 ms a tick, from 60 to 25 ms, so the eighth tick
    // falls at 0.315 s, well inside the 0.6 s rising whirr.
    at += Lerp(static_cast<float>(i), 0, 7, 0.06f, 0.025f);
  }
  Oscillator o(Wave::Square, 0.3f);
  Filter f;
  Add(s,
      Render(0.6f,
             [&](float t) {
               return f.LowPass(o.Next(Sweep(t, 0, 0.6f, 180, 720)), 2000) * Lerp(t, 0, 0.6f, 0.05f, 0.35f);
             }),
      0);
  // The thud and the three clanging partials land at 0.6 s, exactly where the whirr stops, so the
  // motion ends in a lock. Change the whirr's length and these offsets must move with it.
  Add(s, Partial(0.3f, 90, 60, 0.1f, 0.001f, 0.25f), 0.6f, 1.0f);
  for (float ratio : {1.0f, 1.71f, 2.63f})
    Add(s, Partial(0.3f, 600 * ratio, 600 * ratio, 0, 0.001f, 0.2f), 0.6f, 0.25f);
  return Finished(s);
}

Signal WarningBeeps() {
  Signal s;
  for (float at : {0.0f, 0.16f}) {
    Oscillator o(Wave::Square);
    Filter f;
    Add(s,
        Render(0.09f,
               [&](float t) { return f.LowPass(o.Next(880), 4000) * Adsr(t, 0.003f, 0.01f, 0.9f, 0.01f, 0.08f); }),
        at);
  }
  return Finished(s);
}

Signal WaterCloset(Noise& n) {
  const float length = 1.0f;
  Filter f, swirl;
  Signal s = Render(length, [&, length](float t) {
    // One draw feeds both filters, so the wash and the swirl are two views of the same noise. The
    // swirl's centre swings between 100 and 900 Hz three times a second.
    const float x = n.White();
    const float water = f.LowPass(x, 1200) * 0.6f + swirl.BandPass(x, 500 + 400 * std::sin(2 * kPi * 3 * t), 3.0f);
    return water * Adsr(t, 0.03f, 0.2f, 0.6f, 0.6f, length - 0.6f);
  });
  for (int i = 0; i < 14; ++i) {
    // The pitch is drawn in a statement of its own, which leaves a single draw, the start time,
    // among the arguments of Add. Two draws there would have no fixed order.
    const float hz = n.Uniform(400, 900);
    Oscillator o(Wave::Sine);
    Add(s,
        Render(0.06f, [&o, hz](float t) { return o.Next(Sweep(t, 0, 0.03f, hz, hz * 1.5f)) * Hit(t, 0.002f, 0.05f); }),
        n.Uniform(0.05f, 0.8f), 0.4f);
  }
  return Finished(s);
}

Signal WheelAttack(Noise& n) {
  const float length = 0.65f;
  Oscillator o(Wave::Saw);
  Filter f, g;
  float rot = 0;
  return Finished(Render(length, [&, length](float t) mutable {
    // `rot` counts turns by adding up the speed, 18 rising to 30 turns a second, one sample at a
    // time. Multiplying the changing speed by `t` instead would make the beat run faster than
    // intended. The level derived from it swings between 0.4 and 1.0.
    rot += Lerp(t, 0, length, 18, 30) / kRate;
    const float am = 0.4f + 0.6f * (0.5f + 0.5f * std::sin(2 * kPi * rot));
    const float whir = f.LowPass(o.Next(Lerp(t, 0, length, 120, 260)), 1800) + g.BandPass(n.White(), 900, 2.0f) * 0.8f;
    return whir * am * Adsr(t, 0.04f, 0.1f, 0.9f, 0.12f, length - 0.12f);
  }));
}

// A bright note of the jingles: a narrow pulse with a triangle under it.
Signal Chime(float hz, float seconds, float decay) {
  // Returned without the edge fade, because it is a part that the jingles mix into a longer signal
  // and finish there.
  Signal s = Pluck(seconds, Wave::Square, hz, 5000, decay, 0.25f);
  Add(s, Pluck(seconds, Wave::Triangle, hz, 3000, decay * 1.2f), 0, 0.8f);
  return s;
}

Signal Win(Noise& n) {
  Signal s;
  const float arp[] = {523.25f, 659.26f, 783.99f, 1046.5f};
  for (int i = 0; i < 4; ++i) Add(s, Chime(arp[i], 0.4f, 0.3f), 0.1f * static_cast<float>(i), 0.8f);
  // The chord enters at 0.45 s, after the arpeggio's last note at 0.3 s, and ends at 1.55 s. The
  // sparkles below end by 0.45 + 0.8 + 0.12 = 1.37 s, so they do not lengthen the sound.
  const float chord = 0.45f, hold = 1.1f;
  for (float hz : {523.25f, 1046.5f, 1318.5f, 1568.0f}) {
    Oscillator a(Wave::Square, 0.3f), b(Wave::Triangle);
    Filter f;
    Add(s,
        Render(hold,
               [&, hz, hold](float t) {
                 const float vib = 1.0f + 0.006f * std::sin(2 * kPi * 5.5f * t);
                 const float x = f.LowPass(a.Next(hz * vib) * 0.5f + b.Next(hz * vib), 4000);
                 return x * Adsr(t, 0.01f, 0.2f, 0.6f, 0.5f, hold - 0.5f);
               }),
        chord, hz < 600 ? 0.5f : 0.35f);
  }
  for (int i = 0; i < 10; ++i) {
    const float hz = n.Uniform(2000, 4000);
    Add(s, Partial(0.12f, hz, hz, 0, 0.001f, 0.1f), chord + n.Uniform(0.0f, 0.8f), 0.12f);
  }
  return Finished(s);
}

Signal Coin(float semitones) {
  // Equal-tempered shift: 2 semitones give 1.122, which takes the first note from 987.77 to about
  // 1108.7 Hz. Both notes use the factor, so the interval between them is kept.
  const float k = std::pow(2.0f, semitones / 12.0f);
  Signal s = Chime(987.77f * k, 0.08f, 0.08f);
  // The first note is cut at 0.08 s while still ringing. It has to be faded before the second is
  // mixed in, because by the time Finished runs this cut lies in the middle of the signal.
  FadeEdges(s, 0.0005f, 0.005f);
  Add(s, Chime(1318.5f * k, 0.4f, 0.35f), 0.07f);
  return Finished(s);
}

Signal CarUseSkill(Noise& n) {
  const float length = 0.7f;
  Oscillator a(Wave::Saw), b(Wave::Saw);
  Filter f;
  Signal s = Render(length, [&, length](float t) {
    const float hz = Sweep(t, 0, 0.6f, 220, 1300);
    const float trem = 0.7f + 0.3f * std::sin(2 * kPi * 14 * t);
    const float x = a.Next(hz) + 0.4f * b.Next(hz * 1.5f);
    return f.LowPass(x, Sweep(t, 0, 0.6f, 800, 6000)) * trem * Adsr(t, 0.02f, 0.1f, 0.8f, 0.15f, length - 0.15f);
  });
  for (int i = 0; i < 8; ++i) {
    const float hz = n.Uniform(2500, 5000);
    Add(s, Partial(0.08f, hz, hz, 0, 0.001f, 0.07f), n.Uniform(0.2f, 0.6f), 0.15f);
  }
  return Finished(s);
}

Signal AttackEnemy(Noise& n, int variant) {
  Signal s = Whoosh(0.13f, n, 700.0f + 100.0f * variant, 2000, 1.5f);
  // The blow lands at 0.1 s, before the 0.13 s swoosh has ended, so the two are heard as one
  // movement.
  Add(s, NoiseBand(0.12f, n, 1000, 800, 0.05f, 1.5f, 0.0005f, 0.07f), 0.1f, 1.0f);
  Add(s, Partial(0.18f, 160.0f - 15.0f * variant, 90.0f, 0.06f, 0.001f, 0.15f), 0.1f, 1.0f);
  Normalize(s, 1.0f);
  for (float& x : s) x = Drive(x, 2.0f);
  return Finished(s);
}

Signal AttackBoss(Noise& n) {
  Signal s = Partial(0.6f, 80, 38, 0.2f, 0.002f, 0.5f);
  const std::pair<float, float> clang[] = {{311.0f, 1.0f}, {547.0f, 0.7f}, {859.0f, 0.5f}, {1237.0f, 0.35f}};
  for (auto [hz, gain] : clang) {
    Add(s, Partial(0.8f, hz, hz, 0, 0.001f, 0.6f), 0.005f, 0.35f * gain);
  }
  Add(s, NoiseHigh(0.08f, n, 2000, 0.0003f, 0.06f), 0, 0.6f);
  for (float& x : s) x = Drive(x, 1.3f);
  return Finished(s);
}

Signal PreWin(Noise& n) {
  Signal s;
  float at = 0;
  bool high = false;
  while (at < 0.9f) {
    // Two alternating notes speed up and swell towards the end: each step shrinks from 90 to 40 ms
    // while its gain grows from 0.35 to 0.8. A step never falls below 40 ms, so the loop ends.
    // Each note rings 0.1 s past its step and overlaps the next.
    const float len = Lerp(at, 0, 0.9f, 0.09f, 0.04f);
    Add(s, Chime(high ? 880.0f : 784.0f, len + 0.1f, 0.12f), at, Lerp(at, 0, 0.9f, 0.35f, 0.8f));
    high = !high;
    at += len;
  }
  Filter f;
  Add(s,
      Render(1.0f,
             [&](float t) {
               return f.BandPass(n.White(), Sweep(t, 0, 1.0f, 1000, 5000), 2.0f) * Lerp(t, 0, 1.0f, 0, 0.5f);
             }),
      0);
  return Finished(s);
}

// --- music -------------------------------------------------------------------------------

struct Note {
  // `beat` counts from the start of the loop and `length` is in beats too, not seconds; `midi` is
  // a note number. {1.5, .5, 76} starts halfway through the second beat, lasts half a beat and
  // plays E5.
  float beat, length, midi;
};

// Notes, drums and chords on a loop of whole bars: every note rings out and what passes the
// loop's end comes back in at its start.
class Loop {
 public:
  // `_beat` is the number of samples in a beat: 28800 at 100 bpm and 22500 at 128. Eight bars are
  // 32 beats, so the loops hold 921600 samples (19.2 s) and 720000 samples (15 s).
  Loop(int bpm, int bars) : _beat(kRate * 60 / bpm), _signal(static_cast<size_t>(_beat) * 4 * bars, 0.0f) {
    // 48000 * 60 / bpm must be whole for beats to fall on samples: 100 and 128 bpm do.
  }
  float BeatSeconds() const { return static_cast<float>(_beat) / kRate; }
  // The position is in beats, while the signal was rendered in seconds; note lengths go through
  // BeatSeconds first. Beat 1.5 at 128 bpm lands on sample 33750.
  void Put(const Signal& s, float beat, float gain) {
    MixIntoLooped(_signal, s, static_cast<int>(std::lround(beat * static_cast<float>(_beat))), gain);
  }
  // Moves the samples out, so it must be the last call on a loop.
  Signal Take() { return std::move(_signal); }

 private:
  // Must stay declared before `_signal`: members are initialised in this order, and the buffer's
  // size is computed from the beat.
  int _beat;
  Signal _signal;
};

Signal Kick(float gain = 1.0f) {
  Oscillator o(Wave::Sine);
  return Render(0.3f,
                [&o, gain](float t) { return o.Next(Sweep(t, 0, 0.08f, 150, 48)) * Hit(t, 0.001f, 0.28f) * gain; });
}

Signal Clap(Noise& n) {
  Filter f;
  return Render(0.25f, [&](float t) {
    // Two short bursts and a longer one, 10 ms apart, imitate several hands. The later two are
    // asked for negative times until they start, so this relies on Hit being silent there.
    const float bursts = Hit(t, 0.0005f, 0.012f) + Hit(t - 0.01f, 0.0005f, 0.012f) + Hit(t - 0.02f, 0.0005f, 0.2f);
    return f.BandPass(n.White(), 1500, 1.2f) * bursts;
  });
}

Signal Hat(Noise& n, float decay) { return NoiseHigh(decay + 0.02f, n, 7000, 0.0005f, decay); }

Signal Shaker(Noise& n) {
  Filter f;
  return Render(
      0.06f, [&](float t) { return f.BandPass(n.White(), 6000, 1.5f) * Adsr(t, 0.008f, 0.02f, 0.0f, 0.01f, 0.05f); });
}

Signal Rim() {
  Signal s = Partial(0.03f, 1700, 1700, 0, 0.0003f, 0.02f);
  return s;
}

Signal Marimba(float hz, float seconds) {
  // The note is rendered half a second longer than written so that it rings on over the next ones.
  // The overtones at 4 and 10 times the pitch fade quickly and leave a nearly pure tone.
  Signal s = Partial(seconds + 0.5f, hz, hz, 0, 0.002f, 0.5f + seconds);
  Add(s, Partial(0.15f, hz * 4, hz * 4, 0, 0.001f, 0.12f), 0, 0.25f);
  Add(s, Partial(0.05f, hz * 10, hz * 10, 0, 0.0005f, 0.03f), 0, 0.08f);
  return s;
}

Signal Lead(float hz, float seconds) {
  Oscillator o(Wave::Square, 0.3f);
  Filter f;
  // Held for 90 percent of the written length, which separates repeated notes. The 0.06 s release
  // fits in the extra 0.1 s of the render.
  const float gate = seconds * 0.9f;
  return Render(seconds + 0.1f, [=](float t) mutable {
    const float vib = 1.0f + (t > 0.15f ? 0.006f * std::sin(2 * kPi * 5.5f * t) : 0.0f);
    const float env = Adsr(t, 0.005f, 0.08f, 0.6f, 0.06f, gate);
    return f.LowPass(o.Next(hz * vib), 1200 + 2400 * env, 0.9f) * env;
  });
}

Signal Bass(float hz, float seconds, Wave wave) {
  Oscillator o(wave), sub(Wave::Sine);
  Filter f;
  const float gate = seconds * 0.85f;
  return Render(seconds + 0.05f, [=](float t) mutable {
    const float env = Adsr(t, 0.004f, 0.1f, 0.7f, 0.04f, gate);
    // The low-pass dulls the main wave, and a sine at the same pitch puts back a solid
    // fundamental.
    return (f.LowPass(o.Next(hz), 700, 0.9f) + 0.6f * sub.Next(hz)) * env;
  });
}

Signal ChordPluck(const std::vector<float>& midis, float seconds) {
  Signal s;
  for (float m : midis) Add(s, Pluck(seconds + 0.3f, Wave::Triangle, MidiToHz(m), 2500, seconds + 0.25f), 0, 0.5f);
  return s;
}

// Chord tones (root position, octave 4) of the bars of a loop.
std::vector<float> Triad(float root, bool minor) { return {root, root + (minor ? 3.0f : 4.0f), root + 7.0f}; }

Signal MenuLoop() {
  Noise n(SeedOf("SBG_Menu", 0));
  Loop loop(100, 8);
  const float beat = loop.BeatSeconds();
  // C Am F G, twice.
  const std::pair<float, bool> chords[] = {{60, false}, {57, true}, {53, false}, {55, false},
                                           {60, false}, {57, true}, {53, false}, {55, false}};
  for (int bar = 0; bar < 8; ++bar) {
    const float b0 = 4.0f * static_cast<float>(bar);
    const auto [root, minor] = chords[bar];
    const std::vector<float> triad = Triad(root, minor);
    loop.Put(ChordPluck(triad, beat * 1.5f), b0, 0.5f);
    for (float off : {1.5f, 2.5f, 3.5f}) loop.Put(ChordPluck(triad, beat * 0.4f), b0 + off, 0.3f);
    // 24 semitones down is two octaves: a root of 60 gives note 36, about 65 Hz.
    const float bassRoot = MidiToHz(root - 24);
    loop.Put(Bass(bassRoot, beat * 1.5f, Wave::Triangle), b0, 0.9f);
    // 1.4983 is 2^(7/12), an equal-tempered fifth above the root. It suits major and minor bars
    // alike, since Triad uses the same fifth for both.
    loop.Put(Bass(bassRoot * 1.4983f, beat * 1.0f, Wave::Triangle), b0 + 2, 0.8f);
    loop.Put(Bass(bassRoot * 2.0f, beat * 0.5f, Wave::Triangle), b0 + 3.5f, 0.6f);
    for (float k : {0.0f, 2.0f}) loop.Put(Kick(), b0 + k, 0.5f);
    for (float k : {1.0f, 3.0f}) loop.Put(Rim(), b0 + k, 0.3f);
    for (int e = 0; e < 8; ++e) loop.Put(Shaker(n), b0 + 0.5f * static_cast<float>(e), e % 2 ? 0.25f : 0.12f);
  }
  const Note melody[] = {
      {0, 1, 76},    {1, .5, 79},    {1.5, .5, 76},  {2, 1, 72},     {3, 1, 74},                                   // C
      {4, 1.5, 76},  {5.5, .5, 72},  {6, 1.5, 69},                                                                 // Am
      {8, 1, 77},    {9, .5, 81},    {9.5, .5, 77},  {10, 1, 72},    {11, 1, 77},                                  // F
      {12, 1.5, 79}, {13.5, .5, 77}, {14, .5, 76},   {14.5, .5, 74}, {15, 1, 71},                                  // G
      {16, 1, 76},   {17, .5, 79},   {17.5, .5, 84}, {18, .5, 83},   {18.5, .5, 79}, {19, 1, 76},                  // C
      {20, 1, 81},   {21, .5, 79},   {21.5, .5, 76}, {22, 1, 72},    {23, 1, 76},                                  // Am
      {24, .5, 77},  {24.5, .5, 76}, {25, .5, 77},   {25.5, .5, 81}, {26, 1, 84},    {27, 1, 81},                  // F
      {28, 1, 79},   {29, .5, 74},   {29.5, .5, 76}, {30, .5, 77},   {30.5, .5, 74}, {31, .5, 71}, {31.5, .5, 74}  // G
  };
  // The length is turned into seconds for the instrument, while the position stays in beats for
  // Put.
  for (const Note& m : melody) loop.Put(Marimba(MidiToHz(m.midi), m.length * beat), m.beat, 0.8f);
  return loop.Take();
}

Signal InGameLoop() {
  Noise n(SeedOf("SBG_InGame", 0));
  Loop loop(128, 8);
  const float beat = loop.BeatSeconds();
  // G D Em C, G D C D.
  const std::pair<float, bool> chords[] = {{55, false}, {62, false}, {52, true},  {60, false},
                                           {55, false}, {62, false}, {60, false}, {62, false}};
  for (int bar = 0; bar < 8; ++bar) {
    const float b0 = 4.0f * static_cast<float>(bar);
    const auto [root, minor] = chords[bar];
    const std::vector<float> triad = Triad(root, minor);
    // Bass: eighth notes bouncing between the root and its octave.
    const float bassHz = MidiToHz(root - 24.0f);
    for (int e = 0; e < 8; ++e) {
      loop.Put(Bass(bassHz * (e % 2 ? 2.0f : 1.0f), beat * 0.5f, Wave::Saw), b0 + 0.5f * static_cast<float>(e), 0.55f);
    }
    // A quiet arpeggio of sixteenths over the chord.
    const float arp[] = {triad[0], triad[1], triad[2], triad[0] + 12};
    for (int s = 0; s < 16; ++s) {
      loop.Put(Pluck(beat * 0.3f, Wave::Square, MidiToHz(arp[s % 4]), 1800, beat * 0.25f, 0.4f),
               b0 + 0.25f * static_cast<float>(s), 0.12f);
    }
    for (float off : {0.5f, 1.5f, 2.5f, 3.5f}) loop.Put(ChordPluck(triad, beat * 0.3f), b0 + off, 0.22f);
    for (int k = 0; k < 4; ++k) loop.Put(Kick(), b0 + static_cast<float>(k), 0.8f);
    // The claps and hats share one generator, so each hit gets its own stretch of noise. Adding a
    // hit changes the noise of those that follow, though not their timing.
    for (float k : {1.0f, 3.0f}) loop.Put(Clap(n), b0 + k, 0.5f);
    for (int e = 0; e < 4; ++e) loop.Put(Hat(n, 0.03f), b0 + static_cast<float>(e) + 0.5f, 0.18f);
    // Every second bar ends with a longer hat on top of the short one already placed on the same
    // half beat, marking the end of a two-bar phrase.
    if (bar % 2 == 1) loop.Put(Hat(n, 0.15f), b0 + 3.5f, 0.14f);
  }
  const Note melody[] = {
      {0, .5, 83},  {.5, .5, 86},   {1, .5, 83},    {1.5, .5, 79},  {2, 1, 81},   {3, .5, 79},    {3.5, .5, 74},   // G
      {4, .5, 78},  {4.5, .5, 81},  {5, .5, 78},    {5.5, .5, 74},  {6, 1, 76},   {7, 1, 78},                      // D
      {8, .5, 79},  {8.5, .5, 83},  {9, .5, 79},    {9.5, .5, 76},  {10, 1, 78},  {11, .5, 79},   {11.5, .5, 83},  // Em
      {12, 1, 84},  {13, .5, 83},   {13.5, .5, 81}, {14, 1, 79},    {15, .5, 76}, {15.5, .5, 78},                  // C
      {16, .5, 86}, {16.5, .5, 83}, {17, .5, 86},   {17.5, .5, 91}, {18, .5, 90}, {18.5, .5, 86}, {19, 1, 83},     // G
      {20, .5, 81}, {20.5, .5, 78}, {21, .5, 81},   {21.5, .5, 86}, {22, .5, 83}, {22.5, .5, 81}, {23, 1, 78},     // D
      {24, .5, 76}, {24.5, .5, 79}, {25, .5, 84},   {25.5, .5, 88}, {26, 1, 86},  {27, .5, 84},   {27.5, .5, 83},  // C
      {28, 1, 81},  {29, .5, 78},   {29.5, .5, 81}, {30, 1, 86},    {31, .5, 84}, {31.5, .5, 81}                   // D
  };
  for (const Note& m : melody) loop.Put(Lead(MidiToHz(m.midi), m.length * beat), m.beat, 0.45f);
  return loop.Take();
}

// --- the cues ----------------------------------------------------------------------------

struct Layer {
  std::string name;  // empty for the only layer
  SequenceMode mode = SequenceMode::RandomNoImmediateRepeat;
  // Needs at least one entry: BuildSounds mixes the first variant of every layer before it looks
  // at how many there are.
  std::vector<Signal> variants;
  float share = 1.0f;  // of the cue's peak
};

struct Recipe {
  // Used as the lookup key. BuildSounds takes the first recipe that matches, so a second one for
  // the same sound would be ignored.
  TypeSound sound;
  float loudness = kEffectLoudness;  // dBFS of the loudest 100 ms
  std::vector<Layer> layers;
};

template <class F>
std::vector<Signal> Variants(const std::string& sound, int count, F make) {
  std::vector<Signal> out;
  for (int v = 0; v < count; ++v) {
    // A new generator for each variant, seeded by its index, so raising `count` adds variants
    // without altering the earlier ones.
    Noise n(SeedOf(sound, v));
    out.push_back(make(n, v));
  }
  return out;
}

// A cue with one unnamed layer. The enum's name is also the noise seed, so renaming an enumerator
// changes the sound as well as its file names.
Recipe Effect(TypeSound sound, float loudness, SequenceMode mode, int count,
              const std::function<Signal(Noise&, int)>& make) {
  return {sound, loudness, {{"", mode, Variants(vd::EnumName(sound), count, make)}}};
}

std::vector<Recipe> Recipes() {
  using S = TypeSound;
  using M = SequenceMode;
  const auto one = M::RandomNoImmediateRepeat;
  // The order of this list does not reach the output, because BuildSounds walks the enum and looks
  // recipes up. Every effect is rendered while the list is being built.
  std::vector<Recipe> r;
  r.push_back(
      Effect(S::SFX_Click, kInterfaceLoudness, one, 3, [](Noise& n, int v) { return Click(1500.0f + 150.0f * v, n); }));
  // The layers play together: three crunches over one thump, with the peak split 65 to 35 between
  // them.
  r.push_back({S::SFX_Break,
               kEffectLoudness,
               {{"crunch", one, Variants("SFX_Break", 3, [](Noise& n, int) { return Crunch(n); }), 0.65f},
                {"thump", one, {Thump(140)}, 0.35f}}});
  r.push_back(Effect(S::SFX_Buy, kEffectLoudness, one, 1, [](Noise& n, int) { return Buy(n); }));
  r.push_back(Effect(S::SFX_CarStartMove, kEffectLoudness, one, 1, [](Noise& n, int) { return CarStartMove(n); }));
  r.push_back(Effect(S::SFX_Die, kEffectLoudness, one, 1, [](Noise& n, int) { return Die(n); }));
  r.push_back(
      Effect(S::SFX_DoubleBlockAppear, kEffectLoudness, one, 1, [](Noise&, int) { return DoubleBlockAppear(); }));
  r.push_back(Effect(S::SFX_FootStep_1, kStepLoudness, M::Sequential, 4,
                     [](Noise& n, int v) { return FootStep(n, false, v); }));
  r.push_back(Effect(S::SFX_Gun, kEffectLoudness, one, 3, [](Noise& n, int v) { return Gun(n, v); }));
  r.push_back(Effect(S::SFX_HitInOtherShape, kEffectLoudness, one, 3, [](Noise& n, int v) { return Thwack(n, v); }));
  r.push_back(Effect(S::SFX_Jump, kEffectLoudness, one, 1, [](Noise& n, int) { return Jump(n); }));
  r.push_back({S::SFX_KirbyVoice,
               kEffectLoudness,
               {{"",
                 one,
                 {Voice({{0, 0.28f, 520, 640, 900, 1400}}),
                  Voice({{0, 0.12f, 560, 600, 500, 900}, {0.15f, 0.18f, 620, 700, 450, 1900}})}}}});
  r.push_back(Effect(S::SFX_Lose, kEffectLoudness, one, 1, [](Noise&, int) { return Lose(); }));
  r.push_back(
      {S::SFX_MoveLeftRight, kInterfaceLoudness, {{"", one, Variants("SFX_MoveLeftRight", 2, [](Noise& n, int v) {
                                                     return Finished(v == 0 ? Whoosh(0.28f, n, 1800, 600, 1.5f)
                                                                            : Whoosh(0.28f, n, 900, 2000, 1.5f));
                                                   })}}});
  r.push_back(Effect(S::SFX_Scroll, kStepLoudness, M::Random, 3,
                     [](Noise& n, int v) { return Scroll(n, 3200.0f + 300.0f * v); }));
  r.push_back(Effect(S::SFX_Transfomer, kEffectLoudness, one, 1, [](Noise& n, int) { return Transformer(n); }));
  r.push_back(Effect(S::SFX_WarningBoxJump, kEffectLoudness, one, 1, [](Noise&, int) { return WarningBeeps(); }));
  r.push_back(Effect(S::SFX_WaterClosetAttack, kEffectLoudness, one, 1, [](Noise& n, int) { return WaterCloset(n); }));
  r.push_back(Effect(S::SFX_WheelAttack, kEffectLoudness, one, 1, [](Noise& n, int) { return WheelAttack(n); }));
  r.push_back(Effect(S::SFX_Win, kEffectLoudness, one, 1, [](Noise& n, int) { return Win(n); }));
  r.push_back(
      Effect(S::SFX_FootStep_2, kStepLoudness, M::Sequential, 4, [](Noise& n, int v) { return FootStep(n, true, v); }));
  r.push_back(Effect(S::SFX_CollectCoin, kEffectLoudness, one, 2, [](Noise&, int v) { return Coin(2.0f * v); }));
  r.push_back(Effect(S::SFX_CarUseSkill, kEffectLoudness, one, 1, [](Noise& n, int) { return CarUseSkill(n); }));
  r.push_back(Effect(S::SFX_AttackEnemy, kEffectLoudness, one, 2, [](Noise& n, int v) { return AttackEnemy(n, v); }));
  r.push_back(Effect(S::SFX_AttackBoss, kEffectLoudness, one, 1, [](Noise& n, int) { return AttackBoss(n); }));
  r.push_back(Effect(S::SFX_PreWin, kEffectLoudness, one, 1, [](Noise& n, int) { return PreWin(n); }));
  return r;
}

// A number is added when there are several variants, counted from 1. Three unnamed clicks end in
// _1 to _3, the crunch layer of SFX_Break ends in _crunch1 to _crunch3, and its single thump ends
// in _thump. Cues refer to clips by these paths, so they must be unique.
std::string ClipPath(TypeSound sound, const std::string& layer, int variant, int variants) {
  std::string name = vd::EnumName(sound);
  if (!layer.empty()) name += "_" + layer;
  if (variants > 1) name += (layer.empty() ? "_" : "") + std::to_string(variant + 1);
  return "audio/sfx/" + name + ".wav";
}

}  // namespace

// Sounds named here skip the recipes. BuildSounds gives SBG_Menu its own loop and any other music
// the in-game one, so a new piece needs a branch there as well.
bool IsMusic(TypeSound sound) { return sound == TypeSound::SBG_InGame || sound == TypeSound::SBG_Menu; }

std::string CuePath(TypeSound sound) { return "assets/audio/cues/" + vd::EnumName(sound) + ".json"; }

std::vector<SoundCue> BuildSounds() {
  std::vector<SoundCue> cues;
  std::vector<Recipe> recipes = Recipes();
  for (TypeSound sound : vd::EnumValues<TypeSound>()) {
    SoundCue cue{sound, false, {}};
    if (IsMusic(sound)) {
      Signal loop = sound == TypeSound::SBG_Menu ? MenuLoop() : InGameLoop();
      // Music is set by its peak alone; the loudness target and the recipe levels apply to
      // effects.
      Normalize(loop, kMusicPeak);
      cue.looping = true;
      cue.groups.push_back(
          {SequenceMode::Sequential, {{"audio/music/" + vd::EnumName(sound) + ".wav", std::move(loop)}}});
      cues.push_back(std::move(cue));
      continue;
    }
    auto it = std::find_if(recipes.begin(), recipes.end(), [&](const Recipe& r) { return r.sound == sound; });
    // A sound without a recipe is logged and left out of the result, and the remaining sounds are
    // still built.
    if (it == recipes.end()) {
      vd::Log::Error("contentgen: the sound {} has no recipe", vd::EnumName(sound));
      continue;
    }
    // Each layer peaks at its share; then the whole cue is brought to its loudness, as
    // far as the peak of its layers together allows.
    float shares = 0;
    // Dividing by the sum means shares need not add up to 1. It also makes the layer peaks add up
    // to 1, so no mix of them can peak above that before the gain is applied.
    for (const Layer& l : it->layers) shares += l.share;
    for (Layer& l : it->layers) {
      for (Signal& v : l.variants) Normalize(v, l.share / shares);
    }
    // The layers start together: every combination of their variants is heard.
    float loudest = 0, peak = 0;
    std::vector<size_t> pick(it->layers.size(), 0);
    // Counts through the combinations like an odometer: the first layer's index advances, and when
    // it wraps the next one does. With 3 crunches and 1 thump the picks are (0,0), (1,0), (2,0);
    // then both wrap, `k` reaches 2 and the loop stops.
    for (bool more = true; more;) {
      Signal together;
      for (size_t k = 0; k < pick.size(); ++k) MixInto(together, it->layers[k].variants[pick[k]], 0);
      loudest = std::max(loudest, LoudestRms(together));
      peak = std::max(peak, Peak(together));
      size_t k = 0;
      while (k < pick.size() && ++pick[k] == it->layers[k].variants.size()) pick[k++] = 0;
      more = k < pick.size();
    }
    // The smaller of two gains: the one that reaches the target loudness and the one that keeps
    // the highest peak at kEffectPeak. A target of -20 dBFS is a level of 0.1, so a loudest part
    // of 0.25 asks for 0.4. Both measures are divisors, so a recipe must not render silence. One
    // gain for the whole cue keeps the balance between layers and variants.
    const float gain = std::min(std::pow(10.0f, it->loudness / 20.0f) / loudest, kEffectPeak / peak);
    for (Layer& l : it->layers) {
      SoundGroup group{l.mode, {}};
      const int count = static_cast<int>(l.variants.size());
      for (int v = 0; v < count; ++v) {
        // Takes the samples out of the recipe instead of copying them. That works because each
        // enum value is visited once and the recipes are not read again.
        Signal s = std::move(l.variants[static_cast<size_t>(v)]);
        for (float& x : s) x *= gain;
        group.clips.push_back({ClipPath(sound, l.name, v, count), std::move(s)});
      }
      cue.groups.push_back(std::move(group));
    }
    cues.push_back(std::move(cue));
  }
  return cues;
}

// Stores the clips' paths, not their samples. The ordered JSON type keeps keys in the order
// written here, and the explicit arrays make an empty list come out as [] rather than null.
nlohmann::ordered_json CueToJson(const SoundCue& cue) {
  nlohmann::ordered_json groups = nlohmann::ordered_json::array();
  for (const SoundGroup& g : cue.groups) {
    nlohmann::ordered_json clips = nlohmann::ordered_json::array();
    for (const SoundClip& c : g.clips) clips.push_back(c.path);
    groups.push_back({{"sequenceMode", vd::EnumName(g.mode)}, {"audioClips", clips}});
  }
  return {{"type", "AudioCueSO"}, {"looping", cue.looping}, {"_audioClipGroups", groups}};
}

bool WriteSounds(const std::string& outDir) {
  const std::filesystem::path root(outDir);
  bool ok = true;
  // The whole set of sounds is built in memory before the first file is written.
  for (const SoundCue& cue : BuildSounds()) {
    for (const SoundGroup& g : cue.groups) {
      for (const SoundClip& c : g.clips) {
        vd::ClipData data;
        data.sampleRate = kRate;
        data.channels = 1;
        data.samples = c.samples;
        const std::vector<uint8_t> bytes = vd::EncodeWavPcm16(data);
        // `&=` does not short-circuit, so a failed write is remembered while the remaining files
        // are still attempted. The string is built from an iterator range because WAV data
        // contains zero bytes, which would end a C string early.
        ok &= WriteFile(root / c.path, std::string(bytes.begin(), bytes.end()));
      }
    }
    ok &= WriteFile(root / CuePath(cue.sound), CueToJson(cue).dump(1) + "\n");
  }
  return ok;
}

}  // namespace contentgen
