/*
 * Emits particles and moves them on the CPU. Play resets the emission clock; each Simulate call
 * then fires due bursts, emits at the steady rate, ages and moves the particles, and refreshes the
 * bounds that WorldBounds reads. _emitting says whether new particles are made, while _playing
 * lasts until the remaining ones have died. Particles are kept in world space or in the object's
 * own space, and EmitOne and WorldBounds must agree on which.
 */
#include "engine/render/particle_system.h"

#include "engine/core/random.h"

#include "engine/object/scene_object.h"
#include "engine/object/type_builder.h"

#include <algorithm>
#include <atomic>

namespace vd {

void Codec<FloatRange>::Read(FloatRange& r, const Json& j, LoadContext& ctx) {
  if (j.is_number()) {
    r.min = r.max = j.get<float>();
    return;
  }
  // A pair may come in either order: [5, 2] is stored as min 2, max 5, as the distribution in Pick
  // needs min not above max.
  float v[2];
  int n;
  detail::ReadFloats(j, ctx, v, 2, 2, n);
  r.min = std::min(v[0], v[1]);
  r.max = std::max(v[0], v[1]);
}

Json Codec<FloatRange>::Write(const FloatRange& r, SaveContext&) {
  if (r.min == r.max) return r.min;
  return Json::array({r.min, r.max});
}

void ParticleBurst::Describe(TypeBuilder<ParticleBurst>& t) {
  t.Field("time", &ParticleBurst::time);
  t.Field("count", &ParticleBurst::count);
}

VD_REGISTER(ParticleBurst)

void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& t) {
  t.Field("duration", &ParticleSystem::duration);
  t.Field("looping", &ParticleSystem::looping);
  t.Field("playOnEnable", &ParticleSystem::playOnEnable);
  t.Field("startLifetime", &ParticleSystem::startLifetime);
  t.Field("startSpeed", &ParticleSystem::startSpeed);
  t.Field("startSize", &ParticleSystem::startSize);
  t.Field("startColor", &ParticleSystem::startColor);
  t.Field("colorOverLife", &ParticleSystem::colorOverLife);
  t.Field("sizeOverLife", &ParticleSystem::sizeOverLife);
  t.Field("gravity", &ParticleSystem::gravity);
  t.Field("rateOverTime", &ParticleSystem::rateOverTime);
  t.Field("bursts", &ParticleSystem::bursts);
  t.Field("shape", &ParticleSystem::shape);
  t.Field("shapeRadius", &ParticleSystem::shapeRadius);
  t.Field("coneAngle", &ParticleSystem::coneAngle);
  t.Field("maxParticles", &ParticleSystem::maxParticles);
  t.Field("simulateInWorld", &ParticleSystem::_simulateInWorld);
  t.Field("useRealTime", &ParticleSystem::_useRealTime);
  t.Field("sprite", &ParticleSystem::_sprite);
  t.Field("sortingOrder", &ParticleSystem::_sortingOrder);
  t.Method("Play", &ParticleSystem::Play);
  t.Method("Clear", &ParticleSystem::Clear);
}

VD_REGISTER(ParticleSystem)

// Effects draw their own random numbers: they must not disturb the shared generator that game
// rules (and their tests) depend on, and the same run seed gives the same effects.
ParticleSystem::ParticleSystem() : Renderer(RendererKind::Particles), _rng(Random::NextStreamSeed()) {}

void ParticleSystem::OnEnable() {
  Renderer::OnEnable();
  if (playOnEnable) Play();
}

void ParticleSystem::OnDisable() {
  Renderer::OnDisable();
  Stop(true);
}

void ParticleSystem::Play() {
  // Simulate walks the bursts with a single index, so they must be in time order; the stable sort
  // keeps bursts of equal time in their listed order. Particles still alive from an earlier cycle
  // are kept.
  std::stable_sort(bursts.begin(), bursts.end(),
                   [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
  _playing = true;
  _emitting = true;
  _time = 0;
  _emitCarry = 0;
  _nextBurst = 0;
}

void ParticleSystem::Stop(bool clear) {
  _emitting = false;
  if (clear) Clear();
  // With particles left, _playing stays true and Simulate clears it once the last one has died.
  if (_particles.empty()) _playing = false;
}

void ParticleSystem::Clear() { _particles.clear(); }

float ParticleSystem::Pick(const FloatRange& r) {
  // A fixed value uses up no random number.
  if (r.min == r.max) return r.min;
  return std::uniform_real_distribution<float>(r.min, r.max)(_rng);
}

void ParticleSystem::EmitOne() {
  // At the limit the particle is dropped, not queued; a limit of zero or less allows none.
  if (static_cast<int>(_particles.size()) >= std::max(0, maxParticles)) return;
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  Vec3 dir;
  // Points are drawn in a cube and kept only inside the unit ball, so that directions are not
  // biased towards the cube's corners. Points very near the centre are redrawn because they cannot
  // be normalised reliably.
  do {
    dir = {u(_rng), u(_rng), u(_rng)};
  } while (glm::dot(dir, dir) > 1.0f || glm::dot(dir, dir) < 1e-6f);
  dir = glm::normalize(dir);
  Vec3 offset = dir * shapeRadius * std::sqrt(std::abs(u(_rng)));
  switch (shape) {
    case ParticleShape::Sphere:
      break;
    case ParticleShape::Hemisphere:
      // Directions pointing backwards are mirrored to +z. The offset was built from the old
      // direction, so it is rebuilt along the new one with the same length.
      if (dir.z < 0) dir.z = -dir.z;
      offset = dir * glm::length(offset);
      break;
    case ParticleShape::Cone: {
      // A direction inside the cone around +z, spread evenly over the cap.
      float cosMax = std::cos(std::clamp(coneAngle, 0.0f, 180.0f) * math::kDeg2Rad);
      // Equal steps of the cosine cover equal areas of a sphere. At 25 degrees cosMax is about
      // 0.906, so cz is picked evenly between 0.906 and 1.
      float cz = 1.0f - (1.0f - cosMax) * (u(_rng) * 0.5f + 0.5f);
      float sz = std::sqrt(std::max(0.0f, 1.0f - cz * cz));
      float a = (u(_rng) + 1.0f) * math::kPi;
      dir = {sz * std::cos(a), sz * std::sin(a), cz};
      offset = Vec3(offset.x, offset.y, 0);
      break;
    }
    case ParticleShape::Point:
      dir = {0, 0, 1};
      offset = Vec3(0);
      break;
  }
  Particle p;
  p.position = offset;
  p.velocity = dir * Pick(startSpeed);
  // The transform is applied once, at birth, so a world-space particle does not follow the object
  // when it moves later.
  if (_simulateInWorld) {
    const Transform& t = GetTransform();
    p.position = t.TransformPoint(offset);
    p.velocity = t.Rotation() * p.velocity;
  }
  p.age = 0;
  // The floor keeps age / lifetime defined in ColorOf and SizeOf.
  p.lifetime = std::max(1e-3f, Pick(startLifetime));
  p.size = Pick(startSize);
  p.color = startColor;
  _particles.push_back(p);
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne();
  // _emitting is left as it was: on a stopped system this gives a single puff, and Simulate ends
  // the playing state when it has died.
  if (count > 0) _playing = true;
}

void ParticleSystem::Simulate(float dt) {
  if (_playing && _emitting) {
    _time += dt;
    while (_nextBurst < bursts.size() && bursts[_nextBurst].time <= _time) {
      for (int i = 0; i < bursts[_nextBurst].count; ++i) EmitOne();
      ++_nextBurst;
    }
    // The fraction of a particle is carried between calls. At 25 per second and steps of 0.016 s
    // each call adds 0.4, so the third reaches 1.2, emits one and keeps 0.2.
    _emitCarry += std::max(0.0f, rateOverTime) * dt;
    while (_emitCarry >= 1.0f) {
      EmitOne();
      _emitCarry -= 1.0f;
    }
    if (_time >= duration) {
      // Wrapping keeps the overshoot: with a duration of 1, a time of 1.05 becomes 0.05. A
      // duration of zero must not enter the loop, which would never end, so emission stops even
      // when looping is set.
      if (looping && duration > 0) {
        while (_time >= duration) _time -= duration;
        _nextBurst = 0;
      } else {
        _emitting = false;
      }
    }
  }
  Vec3 g(0, -9.81f * gravity, 0);
  for (size_t i = 0; i < _particles.size();) {
    Particle& p = _particles[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last particle fills the gap and i stays put, so the moved one is handled next. Removal
      // is cheap but does not keep the particles in order.
      p = _particles.back();
      _particles.pop_back();
      continue;
    }
    p.velocity += g * dt;
    p.position += p.velocity * dt;
    ++i;
  }
  if (!_particles.empty()) {
    _boundsMin = _boundsMax = _particles[0].position;
    for (auto& p : _particles) {
      _boundsMin = glm::min(_boundsMin, p.position - Vec3(p.size));
      _boundsMax = glm::max(_boundsMax, p.position + Vec3(p.size));
    }
  }
  if (_playing && !_emitting && _particles.empty()) _playing = false;
}

namespace {
// Interpolates between evenly spaced keys. With three keys, t = 0.75 gives x = 1.5, halfway
// between keys 1 and 2. At t = 1 the index is held at the last pair and f becomes 1, which yields
// the last key. The early returns guarantee two keys, so size() - 2 cannot wrap.
template <class T>
T Evaluate(const std::vector<T>& keys, float t, T fallback) {
  if (keys.empty()) return fallback;
  if (keys.size() == 1) return keys[0];
  float x = math::Clamp01(t) * static_cast<float>(keys.size() - 1);
  size_t i = std::min(static_cast<size_t>(x), keys.size() - 2);
  float f = x - static_cast<float>(i);
  if constexpr (std::is_same_v<T, Color>) {
    return Lerp(keys[i], keys[i + 1], f);
  } else {
    return keys[i] + (keys[i + 1] - keys[i]) * f;
  }
}
}  // namespace

Color ParticleSystem::ColorOf(const Particle& p) const {
  Color over = Evaluate(colorOverLife, p.age / p.lifetime, Color::White());
  return {p.color.r * over.r, p.color.g * over.g, p.color.b * over.b, p.color.a * over.a};
}

float ParticleSystem::SizeOf(const Particle& p) const {
  return p.size * Evaluate(sizeOverLife, p.age / p.lifetime, 1.0f);
}

bool ParticleSystem::WorldBounds(Vec3& center, float& radius) const {
  if (_particles.empty()) return false;
  Vec3 lo = _boundsMin, hi = _boundsMax;
  // Local particles need the object's matrix, with the radius multiplied by its longest axis;
  // world-space bounds are used as they are.
  if (!_simulateInWorld) {
    const Mat4& m = GetTransform().LocalToWorld();
    Vec3 c = Vec3(m * Vec4((lo + hi) * 0.5f, 1));
    float s2 = std::max(
        {glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])), glm::dot(Vec3(m[2]), Vec3(m[2]))});
    center = c;
    radius = glm::length(hi - lo) * 0.5f * std::sqrt(s2);
    return true;
  }
  center = (lo + hi) * 0.5f;
  radius = glm::length(hi - lo) * 0.5f;
  return true;
}

}  // namespace vd
