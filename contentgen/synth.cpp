/*
 * Makes mono sound as vectors of float samples: recipes compute one sample at a time, and the
 * buffer functions then mix, shape, level and measure the result. Noise, Oscillator and Filter
 * carry state from one call to the next, so a voice needs its own instances, stepped once per
 * sample in time order. The envelopes depend on their arguments alone and can be asked for times
 * in any order. Render ties the two together by calling a function with each sample's time.
 */
#include "contentgen/synth.h"

#include <algorithm>
#include <cmath>

namespace contentgen::synth {

int SamplesFor(double seconds) { return static_cast<int>(std::lround(std::max(0.0, seconds) * kRate)); }

float MidiToHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

float Tan(float x) { return static_cast<float>(std::tan(static_cast<double>(x))); }
float Tanh(float x) { return static_cast<float>(std::tanh(static_cast<double>(x))); }

// --- noise -------------------------------------------------------------------------------

Noise::Noise(uint64_t seed) : _state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}

// The top 53 bits divided by 2^53 give a double in 0..1, stretched to -1..1. The cast to float may
// round the largest values up to exactly 1.
float Noise::White() {
  // splitmix64
  uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<float>(static_cast<double>(z >> 11) / 9007199254740992.0 * 2.0 - 1.0);
}

float Noise::Uniform(float lo, float hi) { return lo + (White() * 0.5f + 0.5f) * (hi - lo); }

// --- oscillator --------------------------------------------------------------------------

namespace {
// The polyBLEP correction around a step at phase 0 (t and dt in cycles).
double Blep(double t, double dt) {
  // At the step itself t = 0 gives -1, which lifts the saw's -1 to 0, the middle of its jump. With
  // dt = 0 neither branch is taken, so nothing is divided by zero.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}
}  // namespace

float Oscillator::Next(float hz) {
  // Holding dt under half a cycle keeps Blep's two windows apart and lets one subtraction wrap the
  // phase.
  const double dt = std::clamp(static_cast<double>(hz) / kRate, 0.0, 0.49);
  const double p = _phase;
  double v = 0.0;
  switch (_wave) {
    case Wave::Sine:
      v = std::sin(2.0 * 3.14159265358979323846 * p);
      break;
    case Wave::Triangle:
      v = p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
      break;
    case Wave::Square: {
      const double pw = std::clamp(static_cast<double>(_pulseWidth), 0.05, 0.95);
      v = p < pw ? 1.0 : -1.0;
      v += Blep(p, dt);
      // The falling edge sits at pw, so the phase is shifted to put it at 0 for Blep; the sign
      // flips because this step goes down.
      v -= Blep(std::fmod(p + 1.0 - pw, 1.0), dt);
      break;
    }
    case Wave::Saw:
      v = 2.0 * p - 1.0 - Blep(p, dt);
      break;
  }
  _phase += dt;
  if (_phase >= 1.0) _phase -= 1.0;
  return static_cast<float>(v);
}

// --- filter ------------------------------------------------------------------------------

Filter::Out Filter::Process(float x, float cutoffHz, float q) {
  const float fc = std::clamp(cutoffHz, 10.0f, 0.45f * kRate);
  const float g = Tan(kPi * fc / kRate);
  const float k = 1.0f / std::max(q, 0.05f);
  const float a1 = 1.0f / (1.0f + g * (g + k));
  const float a2 = g * a1;
  const float a3 = g * a2;
  // Solves for band and low in the same sample from the two integrator states, then moves the
  // states on. A second call for the same input, even through another output, would advance them
  // twice.
  const float v3 = x - _ic2;
  const float v1 = a1 * _ic1 + a2 * v3;
  const float v2 = _ic2 + a2 * _ic1 + a3 * v3;
  _ic1 = 2.0f * v1 - _ic1;
  _ic2 = 2.0f * v2 - _ic2;
  return {v2, v1, x - k * v1 - v2};
}

// --- envelopes ---------------------------------------------------------------------------

float Adsr(float t, float attack, float decay, float sustain, float release, float gate) {
  auto held = [&](float u) {
    if (u < 0.0f) return 0.0f;
    if (u < attack) return u / attack;
    u -= attack;
    if (u < decay) return 1.0f + (sustain - 1.0f) * (u / decay);
    return sustain;
  };
  if (t < gate) return held(t);
  // The release starts from the level reached at the gate: with attack 0.1 and gate 0.05 it falls
  // from 0.5, not from sustain.
  const float level = held(gate);
  const float r = t - gate;
  return r >= release ? 0.0f : level * (1.0f - r / release);
}

float Hit(float t, float attack, float decay) {
  if (t < 0.0f) return 0.0f;
  if (t < attack) return t / attack;
  return std::exp(-6.9078f * (t - attack) / decay);  // ln(1000): -60 dB at `decay`
}

float Lerp(float t, float t0, float t1, float a, float b) {
  // When t0 equals t1 one of these tests matches, so the division is not reached.
  if (t <= t0) return a;
  if (t >= t1) return b;
  return a + (b - a) * (t - t0) / (t1 - t0);
}

// Both ends must be above zero for the logarithm. Halfway from 100 to 1600 gives 400, two octaves
// from either end.
float Sweep(float t, float t0, float t1, float a, float b) {
  return std::exp(Lerp(t, t0, t1, std::log(a), std::log(b)));
}

float Bell(float t, float length) {
  if (t <= 0.0f || t >= length) return 0.0f;
  const float s = std::sin(kPi * t / length);
  return s * s;
}

// --- signals -----------------------------------------------------------------------------

Signal Render(float seconds, const std::function<float(float t)>& f) {
  Signal s(static_cast<size_t>(SamplesFor(seconds)));
  for (size_t i = 0; i < s.size(); ++i) s[i] = f(static_cast<float>(i) / kRate);
  return s;
}

void MixInto(Signal& dst, const Signal& src, int offset, float gain) {
  if (offset < 0) offset = 0;
  const size_t need = static_cast<size_t>(offset) + src.size();
  if (dst.size() < need) dst.resize(need, 0.0f);
  for (size_t i = 0; i < src.size(); ++i) dst[static_cast<size_t>(offset) + i] += src[i] * gain;
}

void MixIntoLooped(Signal& dst, const Signal& src, int offset, float gain) {
  if (dst.empty()) return;
  const long n = static_cast<long>(dst.size());
  // The remainder keeps the offset's sign, so n is added: -30 in a loop of 100 lands at 70.
  long at = ((offset % n) + n) % n;
  for (float x : src) {
    dst[static_cast<size_t>(at)] += x * gain;
    if (++at == n) at = 0;
  }
}

float Drive(float x, float amount) {
  if (amount <= 0.0f) return x;
  // Dividing by amount keeps the slope at 1 near zero and caps the output at 1/amount, 0.25 for an
  // amount of 4.
  return Tanh(x * amount) / amount;
}

void FadeEdges(Signal& s, float inSeconds, float outSeconds) {
  const size_t in = std::min(s.size(), static_cast<size_t>(SamplesFor(inSeconds)));
  const size_t out = std::min(s.size(), static_cast<size_t>(SamplesFor(outSeconds)));
  for (size_t i = 0; i < in; ++i) s[i] *= static_cast<float>(i) / static_cast<float>(in);
  for (size_t i = 0; i < out; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

void Normalize(Signal& s, float peak) {
  const float p = Peak(s);
  if (p <= 0.0f) return;
  const float g = peak / p;
  for (float& x : s) x *= g;
}

float Peak(const Signal& s) {
  float p = 0.0f;
  for (float x : s) p = std::max(p, std::fabs(x));
  return p;
}

float Rms(const Signal& s, size_t begin, size_t end) {
  end = std::min(end, s.size());
  if (begin >= end) return 0.0f;
  double sum = 0.0;
  for (size_t i = begin; i < end; ++i) sum += static_cast<double>(s[i]) * s[i];
  return static_cast<float>(std::sqrt(sum / static_cast<double>(end - begin)));
}

float ActiveRms(const Signal& s) {
  const float floor = Peak(s) * 0.01f;
  size_t first = s.size(), last = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (std::fabs(s[i]) >= floor) {
      first = std::min(first, i);
      last = i;
    }
  }
  return first > last ? 0.0f : Rms(s, first, last + 1);
}

float LoudestRms(const Signal& s, float window) {
  const size_t w = static_cast<size_t>(SamplesFor(window));
  if (s.size() <= w) return Rms(s);
  float best = 0.0f;
  for (size_t i = 0; i + w <= s.size(); i += std::max<size_t>(1, w / 4)) best = std::max(best, Rms(s, i, i + w));
  return best;
}

float Decibels(float level) { return level > 1e-9f ? 20.0f * std::log10(level) : -180.0f; }

}  // namespace contentgen::synth
