// A small synthesiser for the game's sounds: band-limited oscillators, seeded noise,
// envelopes, a state-variable filter and the signal sums, levels and loops the sound recipes
// are made of. Mono, at the mixer's rate; deterministic for a given seed.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace contentgen::synth {

inline constexpr int kRate = 48000;
inline constexpr float kPi = 3.14159265358979f;

using Signal = std::vector<float>;

int SamplesFor(double seconds);
float MidiToHz(float note);

// tan and tanh of floats, worked out in double: glibc's float tanf and tanhf round some
// inputs differently on arm64 and x86-64 (its double ones agree), and the generated sounds
// must be the same bytes whichever machine made them.
float Tan(float x);
float Tanh(float x);

// White noise in -1..1 from a 64-bit seed.
class Noise {
 public:
  explicit Noise(uint64_t seed);
  float White();
  float Uniform(float lo, float hi);  // lo..hi

 private:
  uint64_t _state;
};

enum class Wave { Sine, Triangle, Square, Saw };

// Frequency may change every sample; square and saw are band-limited (polyBLEP).
class Oscillator {
 public:
  explicit Oscillator(Wave wave, float pulseWidth = 0.5f, float phase = 0.0f)
      : _wave(wave), _pulseWidth(pulseWidth), _phase(phase) {}
  float Next(float hz);

 private:
  Wave _wave;
  float _pulseWidth;
  double _phase;
};

// Zero-delay state-variable filter; the cutoff may change every sample.
class Filter {
 public:
  struct Out {
    float low, band, high;
  };
  Out Process(float x, float cutoffHz, float q = 0.707f);
  float LowPass(float x, float cutoffHz, float q = 0.707f) { return Process(x, cutoffHz, q).low; }
  float BandPass(float x, float cutoffHz, float q = 0.707f) { return Process(x, cutoffHz, q).band; }
  float HighPass(float x, float cutoffHz, float q = 0.707f) { return Process(x, cutoffHz, q).high; }

 private:
  float _ic1 = 0.0f, _ic2 = 0.0f;
};

// --- envelopes (t in seconds) ----------------------------------------------------------
// Attack, decay to the sustain level, release after the gate closes.
float Adsr(float t, float attack, float decay, float sustain, float release, float gate);
// A short linear attack, then an exponential fall reaching -60 dB after `decay` seconds.
float Hit(float t, float attack, float decay);
// From a to b between t0 and t1, held outside.
float Lerp(float t, float t0, float t1, float a, float b);
// The same, moving on a log scale (frequency sweeps).
float Sweep(float t, float t0, float t1, float a, float b);
// sin^2 hump over [0, length]: 0 at both ends, 1 in the middle.
float Bell(float t, float length);

// --- signals -----------------------------------------------------------------------------
// `seconds` of samples from f(t).
Signal Render(float seconds, const std::function<float(float t)>& f);
// Adds `src` times `gain` from `offset` on, growing `dst` as needed.
void MixInto(Signal& dst, const Signal& src, int offset, float gain = 1.0f);
// Adds `src` times `gain` from `offset` on, wrapping past the end to the start: notes that
// ring over the loop's end sound at its beginning, so the loop joins without a seam.
void MixIntoLooped(Signal& dst, const Signal& src, int offset, float gain = 1.0f);
// A soft saturation for grit; unit gain for small signals.
float Drive(float x, float amount);
// Short fades at the edges so a clip never starts or stops on a step.
void FadeEdges(Signal& s, float inSeconds, float outSeconds);
// Scaled so that its largest sample is `peak`.
void Normalize(Signal& s, float peak);

float Peak(const Signal& s);
float Rms(const Signal& s, size_t begin = 0, size_t end = SIZE_MAX);
// RMS over the part that sounds: from the first to the last sample within 40 dB of the peak.
float ActiveRms(const Signal& s);
// RMS of the loudest `window` seconds (hop a quarter window); the whole signal when shorter.
float LoudestRms(const Signal& s, float window = 0.1f);
float Decibels(float level);

}  // namespace contentgen::synth
