// ParticleSystem: camera-facing particles emitted in bursts and over time, with a lifetime,
// start speed, size and colour (each a number or a [min, max] range), colour and size over
// their life, and gravity. It plays when enabled unless told otherwise; the drawing pass moves
// the particles each frame on the game clock (or the real one).
//
//   {"type": "ParticleSystem", "duration": 1, "looping": false, "playOnEnable": true,
//    "startLifetime": [0.6, 1.2], "startSpeed": [2, 5], "startSize": [0.05, 0.12],
//    "startColor": [1, 0.8, 0.2, 1], "colorOverLife": [[1, 1, 1, 1], [1, 1, 1, 0]],
//    "sizeOverLife": [1, 0.2], "gravity": 1, "rateOverTime": 0,
//    "bursts": [{"time": 0, "count": 40}], "shape": "Sphere", "shapeRadius": 0.1,
//    "coneAngle": 25, "maxParticles": 500, "simulateInWorld": true, "useRealTime": false,
//    "sprite": null, "sortingOrder": 0}
#pragma once

#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/serial/codec.h"

#include <random>
#include <vector>

namespace vd {

// A value picked between two bounds; one number in JSON means both.
struct FloatRange {
  float min = 0, max = 0;
  FloatRange() = default;
  FloatRange(float v) : min(v), max(v) {}
  FloatRange(float a, float b) : min(a), max(b) {}
};

template <>
struct Codec<FloatRange> {
  static void Read(FloatRange& r, const Json& j, LoadContext& ctx);
  static Json Write(const FloatRange& r, SaveContext&);
};

struct ParticleBurst {
  VD_STRUCT(ParticleBurst)
 public:
  static void Describe(TypeBuilder<ParticleBurst>& t);
  float time = 0;
  int count = 10;
};

VD_ENUM(ParticleShape, int, Sphere, Hemisphere, Cone, Point)

class ParticleSystem : public Renderer {
  VD_TYPE(ParticleSystem, Renderer)
 public:
  static void Describe(TypeBuilder<ParticleSystem>& t);
  ParticleSystem();

  struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age;
    float lifetime;
    float size;
    Color color;
  };

  // Starts (or restarts) a cycle of emission.
  void Play();
  // Stops emitting; living particles fade out their lives unless `clear`.
  void Stop(bool clear = false);
  void Clear();
  // Emits `count` particles now.
  void Emit(int count);
  // From Play until stopped, or until a non-looping cycle has ended and its particles died.
  bool IsPlaying() const { return _playing; }
  bool IsEmitting() const { return _playing && _emitting; }
  int ParticleCount() const { return static_cast<int>(_particles.size()); }
  const std::vector<Particle>& Particles() const { return _particles; }

  // Moves the particles on by dt seconds; the drawing pass calls it once per frame.
  void Simulate(float dt);
  bool UsesRealTime() const { return _useRealTime; }
  bool SimulatesInWorld() const { return _simulateInWorld; }
  Sprite* GetSprite() const { return _sprite.Get(); }
  int SortingOrder() const { return _sortingOrder; }
  // Colour and size of a particle now.
  Color ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;

  bool WorldBounds(Vec3& center, float& radius) const override;

  // Fields, open for code that builds effects.
  float duration = 1;
  bool looping = false;
  bool playOnEnable = true;
  FloatRange startLifetime{1};
  FloatRange startSpeed{5};
  FloatRange startSize{0.1f};
  Color startColor = Color::White();
  std::vector<Color> colorOverLife;  // keys spread evenly over the life; empty: constant
  std::vector<float> sizeOverLife;   // multipliers spread evenly; empty: constant
  float gravity = 0;                 // times 9.81 down
  float rateOverTime = 0;
  std::vector<ParticleBurst> bursts;
  ParticleShape shape = ParticleShape::Cone;
  float shapeRadius = 0;
  float coneAngle = 25;
  int maxParticles = 1000;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  float Pick(const FloatRange& r);
  void EmitOne();

  bool _simulateInWorld = true;
  bool _useRealTime = false;
  Ref<Sprite> _sprite;
  int _sortingOrder = 0;

  std::vector<Particle> _particles;
  std::minstd_rand _rng;
  float _time = 0;
  float _emitCarry = 0;
  size_t _nextBurst = 0;
  bool _playing = false;
  bool _emitting = false;
  Vec3 _boundsMin{0}, _boundsMax{0};
};

}  // namespace vd
