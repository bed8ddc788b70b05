// The animation kinds: the drivers that write each kind of value, and the functions that
// create them.
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/object/scene_object.h"
#include "engine/tween/tween_system.h"

#include <algorithm>
#include <cmath>

namespace vd {
namespace {

using detail::TweenDriver;
using detail::TweenRecord;

// (1 - e) a + e b gives exactly a at 0 and exactly b at 1, unlike a + (b - a) e.
float Mix(float a, float b, float e) { return (1 - e) * a + e * b; }
// The weights are taken in double because a float cannot hold every int above 2^24, so large whole
// numbers would drift. The result is rounded to the nearest int, halves away from zero: 0 to 3 at
// 0.5 gives 1.5 and so 2.
int Mix(int a, int b, float e) {
  return static_cast<int>(std::lround((1 - static_cast<double>(e)) * a + static_cast<double>(e) * b));
}
Vec2 Mix(Vec2 a, Vec2 b, float e) { return (1 - e) * a + e * b; }
Vec3 Mix(Vec3 a, Vec3 b, float e) { return (1 - e) * a + e * b; }
Color Mix(Color a, Color b, float e) {
  return {Mix(a.r, b.r, e), Mix(a.g, b.g, e), Mix(a.b, b.b, e), Mix(a.a, b.a, e)};
}

template <class T>
T Plus(const T& a, const T& b) {
  return a + b;
}
// Color gets its own version, which sums the channels one by one, alpha included. RangeDriver
// calls it for relative animations.
template <>
Color Plus(const Color& a, const Color& b) {
  return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}

// A value between a start and an end, read and written through callbacks.
template <class T>
struct RangeDriver final : TweenDriver {
  std::function<T()> get;
  std::function<void(const T&)> set;
  // Until Begin has run with `relative` set, `to` holds an offset; after that it holds the
  // absolute end value.
  T from{};
  T to{};
  bool fromSet = false;
  bool relative = false;

  void Begin() override {
    // A start given by the caller or by SetRange wins over the getter. Float and Int pass no
    // getter at all, so they must set `fromSet` themselves.
    if (!fromSet && get) from = get();
    // This changes `to` in place and is right only because Begin runs once per record. A restart
    // or a further loop does not come back here, so the offset is not added twice: from 2 with
    // offset 3 gives 5, and it stays 5.
    if (relative) to = Plus(from, to);
  }
  void Apply(float e) override { set(e >= 1 ? to : e <= 0 ? from : Mix(from, to, e)); }

  using TweenDriver::SetRange;
  // Both ends are absolute from here on. Called before Begin, the flags keep Begin from reading
  // the getter or adding an offset; called later, the new range shows at the next Apply.
  bool SetRange(T a, T b) override {
    from = a;
    to = b;
    fromSet = true;
    relative = false;
    return true;
  }
};

// Turns a transform between two quaternions, in world or local space. The raw pointer is also the
// record's target, and the timeline checks that target before it calls the driver.
struct RotateDriver final : TweenDriver {
  Transform* t = nullptr;
  bool world = false;
  Quat from{1, 0, 0, 0};
  Quat to{1, 0, 0, 0};
  bool fromSet = false;
  bool relative = false;

  Quat Read() const { return world ? t->Rotation() : t->LocalRotation(); }
  void Write(Quat q) const { world ? t->SetRotation(q) : t->SetLocalRotation(q); }

  void Begin() override {
    if (!fromSet) from = Read();
    if (relative) to = from * to;  // the start turned by the angles
  }
  // Slerp takes the shorter arc, so 350 degrees to 10 passes through 0.
  void Apply(float e) override { Write(e >= 1 ? to : e <= 0 ? from : math::Slerp(from, to, e)); }

  using TweenDriver::SetRange;
  // The vectors are Euler angles, so this driver answers the same Vec3 overload of SetRange as a
  // move or a scale does. They are converted once here and then kept as quaternions.
  bool SetRange(Vec3 a, Vec3 b) override {
    from = math::FromEuler(a);
    to = math::FromEuler(b);
    fromSet = true;
    relative = false;
    return true;
  }
};

// Linear segments at constant speed: the eased progress is a fraction of the arc length.
struct PathDriver final : TweenDriver {
  Transform* t = nullptr;
  bool world = true;
  bool relative = false;
  std::vector<Vec3> points;   // as given
  std::vector<Vec3> path;     // the start, then the points
  std::vector<double> along;  // arc length at each path point

  Vec3 Read() const { return world ? t->Position() : t->LocalPosition(); }
  void Write(Vec3 p) const { world ? t->SetPosition(p) : t->SetLocalPosition(p); }

  void Begin() override {
    const Vec3 start = Read();
    path.assign(1, start);
    // Relative points are offsets from the start, not from each other. From x = 1, the relative
    // points 2 and 4 give a path through 1, 3 and 5, with arc lengths 0, 2 and 4.
    for (Vec3 p : points) path.push_back(relative ? start + p : p);
    // `along` keeps one entry per path point and never decreases, which the binary search in Apply
    // depends on.
    along.assign(1, 0.0);
    for (size_t i = 1; i < path.size(); ++i) {
      along.push_back(along.back() + static_cast<double>(glm::length(path[i] - path[i - 1])));
    }
  }
  void Apply(float e) override {
    const double length = along.back();
    if (e >= 1) return Write(path.back());
    // A path whose points all coincide has length zero; it stays at its first point, and the
    // search below is not needed.
    if (e <= 0 || length <= 0) return Write(path.front());
    const double s = static_cast<double>(e) * length;
    // First point at or beyond s; zero-length segments are skipped by the search.
    size_t i = static_cast<size_t>(std::lower_bound(along.begin(), along.end(), s) - along.begin());
    // The segment runs from point i - 1 to point i, so i must be at least 1 and must be a valid
    // index. Path() refuses an empty list, so there are two points or more and the bounds of the
    // clamp are in order.
    i = std::clamp<size_t>(i, 1, path.size() - 1);
    // With arc lengths 0, 3 and 4 and e = 0.875, s is 3.5, the search gives i = 2, the segment is
    // 1 long and u is 0.5, halfway along the second segment.
    const double seg = along[i] - along[i - 1];
    const float u = seg > 0 ? static_cast<float>((s - along[i - 1]) / seg) : 1.0f;
    Write(Mix(path[i - 1], path[i], u));
  }
};

// Swings of the local rotation around its start, through keys evenly spread in time; the
// first and last keys are the start itself.
struct ShakeDriver final : TweenDriver {
  Transform* t = nullptr;
  Quat start{1, 0, 0, 0};
  std::vector<Vec3> keys;  // Euler offsets in degrees

  // The start is read once, so each loop and each restart swings around the same rotation and
  // returns to it.
  void Begin() override { start = t->LocalRotation(); }
  void Apply(float e) override {
    if (e >= 1 || e <= 0) return t->SetLocalRotation(start);
    const float x = e * static_cast<float>(keys.size() - 1);
    // With four keys and e = 0.5, x is 1.5, so the value lies halfway between keys 1 and 2. The
    // limit keeps i + 1 inside the list if x rounds up to the last index; it needs at least two
    // keys, and ShakeRotation makes three or more.
    const size_t i = std::min(static_cast<size_t>(x), keys.size() - 2);
    const Vec3 offset = Mix(keys[i], keys[i + 1], x - static_cast<float>(i));
    t->SetLocalRotation(start * math::FromEuler(offset));
  }
};

// The common last step of the creating functions: it checks the settings, builds the record and
// hands it to the system. Nothing is read from or written to the target here; the driver begins at
// the first advance that gets past the delay. Without a running system the driver is dropped and
// an empty handle comes back.
TweenHandle Start(const char* kind, EngineObject* target, float duration, TweenSettings settings,
                  std::unique_ptr<TweenDriver> driver) {
  auto* system = TweenSystem::Current(kind);
  if (!system) return {};
  auto r = std::make_shared<TweenRecord>();
  r->duration = duration;
  // This may correct both the settings and the duration, so it has to run before the settings are
  // moved into the record.
  detail::CheckSettings(kind, settings, r->duration);
  r->settings = std::move(settings);
  r->target = Ref<EngineObject>(target);
  // Kept apart from the reference so that an animation made without a target can be told from one
  // whose target has since gone. Only the latter is ended by TargetGone().
  r->hasTarget = target != nullptr;
  r->driver = std::move(driver);
  return system->Add(std::move(r));
}

template <class T>
std::unique_ptr<RangeDriver<T>> Range(std::function<T()> get, std::function<void(const T&)> set, T to, bool relative) {
  auto d = std::make_unique<RangeDriver<T>>();
  d->get = std::move(get);
  d->set = std::move(set);
  d->to = to;
  d->relative = relative;
  return d;
}

TweenHandle Move(const char* kind, Transform* t, Vec3 to, float duration, TweenSettings s, bool world) {
  if (!t) {
    Log::Warning("{}: no target transform", kind);
    return {};
  }
  auto get = [t, world] { return world ? t->Position() : t->LocalPosition(); };
  auto set = [t, world](const Vec3& p) { world ? t->SetPosition(p) : t->SetLocalPosition(p); };
  // Copied out first because `s` is moved from in the call below, and the order in which arguments
  // are evaluated is not fixed.
  bool relative = s.relative;
  return Start(kind, t, duration, std::move(s), Range<Vec3>(get, set, to, relative));
}

TweenHandle MoveAxis(const char* kind, Transform* t, Axis axis, float to, float duration, TweenSettings s, bool world) {
  if (!t) {
    Log::Warning("{}: no target transform", kind);
    return {};
  }
  // The axis is used directly as the index into the vector, so its values must match the component
  // order x, y, z.
  const int a = static_cast<int>(axis);
  auto get = [t, world, a] { return (world ? t->Position() : t->LocalPosition())[a]; };
  // The position is read afresh for each write and one component is replaced. The other two axes
  // therefore stay free for other code or for a second animation on the same transform.
  auto set = [t, world, a](const float& v) {
    Vec3 p = world ? t->Position() : t->LocalPosition();
    p[a] = v;
    world ? t->SetPosition(p) : t->SetLocalPosition(p);
  };
  bool relative = s.relative;
  return Start(kind, t, duration, std::move(s), Range<float>(get, set, to, relative));
}

TweenHandle Path(const char* kind, Transform* t, std::vector<Vec3> points, float duration, TweenSettings s,
                 bool world) {
  if (!t) {
    Log::Warning("{}: no target transform", kind);
    return {};
  }
  if (points.empty()) {
    Log::Warning("{}: the path of '{}' has no points", kind, t->GetObject().Name());
    return {};
  }
  auto d = std::make_unique<PathDriver>();
  d->t = t;
  d->world = world;
  d->relative = s.relative;
  d->points = std::move(points);
  return Start(kind, t, duration, std::move(s), std::move(d));
}

TweenHandle Rotate(const char* kind, Transform* t, Vec3 euler, float duration, TweenSettings s, bool world) {
  if (!t) {
    Log::Warning("{}: no target transform", kind);
    return {};
  }
  auto d = std::make_unique<RotateDriver>();
  d->t = t;
  d->world = world;
  d->to = math::FromEuler(euler);
  d->relative = s.relative;
  return Start(kind, t, duration, std::move(s), std::move(d));
}

}  // namespace

namespace tween {

TweenHandle MoveTo(Transform* target, Vec3 to, float duration, TweenSettings settings) {
  return Move("MoveTo", target, to, duration, std::move(settings), true);
}
TweenHandle MoveLocalTo(Transform* target, Vec3 to, float duration, TweenSettings settings) {
  return Move("MoveLocalTo", target, to, duration, std::move(settings), false);
}
TweenHandle MoveAxisTo(Transform* target, Axis axis, float to, float duration, TweenSettings settings) {
  return MoveAxis("MoveAxisTo", target, axis, to, duration, std::move(settings), true);
}
TweenHandle MoveLocalAxisTo(Transform* target, Axis axis, float to, float duration, TweenSettings settings) {
  return MoveAxis("MoveLocalAxisTo", target, axis, to, duration, std::move(settings), false);
}

TweenHandle MovePath(Transform* target, std::vector<Vec3> points, float duration, TweenSettings settings,
                     int resolution) {
  (void)resolution;
  return Path("MovePath", target, std::move(points), duration, std::move(settings), true);
}
TweenHandle MoveLocalPath(Transform* target, std::vector<Vec3> points, float duration, TweenSettings settings,
                          int resolution) {
  (void)resolution;
  return Path("MoveLocalPath", target, std::move(points), duration, std::move(settings), false);
}

TweenHandle RotateTo(Transform* target, Vec3 eulerDegrees, float duration, TweenSettings settings) {
  return Rotate("RotateTo", target, eulerDegrees, duration, std::move(settings), true);
}
TweenHandle RotateLocalTo(Transform* target, Vec3 eulerDegrees, float duration, TweenSettings settings) {
  return Rotate("RotateLocalTo", target, eulerDegrees, duration, std::move(settings), false);
}

TweenHandle ScaleTo(Transform* target, Vec3 to, float duration, TweenSettings settings) {
  if (!target) {
    Log::Warning("ScaleTo: no target transform");
    return {};
  }
  auto get = [target] { return target->LocalScale(); };
  auto set = [target](const Vec3& s) { target->SetLocalScale(s); };
  // Relative scales are added, not multiplied: a start of 2 with a target value of 1 ends at 3.
  bool relative = settings.relative;
  return Start("ScaleTo", target, duration, std::move(settings), Range<Vec3>(get, set, to, relative));
}
TweenHandle ScaleTo(Transform* target, float uniform, float duration, TweenSettings settings) {
  return ScaleTo(target, Vec3(uniform), duration, std::move(settings));
}

TweenHandle ShakeRotation(Transform* target, float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut,
                          TweenSettings settings) {
  if (!target) {
    Log::Warning("ShakeRotation: no target transform");
    return {};
  }
  // The comparison also turns NaN into 0, so the swing count below is worked out from a usable
  // number. Start still gets the original duration and logs the warning about it.
  const float d = duration > 0 ? duration : 0;
  // `vibrato` is swings per second: 10 over 0.5 s gives 5 swings and, with the rest key at each
  // end, 7 keys. At least one swing is made, so the driver has a segment to work with.
  const int swings = std::max(1, static_cast<int>(std::lround(static_cast<double>(vibrato) * d)));
  const float spread = std::clamp(randomness, 0.0f, 180.0f) / 180.0f;
  auto driver = std::make_unique<ShakeDriver>();
  driver->t = target;
  driver->keys.push_back(Vec3(0));
  // The random sizes are drawn here, at creation, so loops and restarts repeat the same shake.
  for (int i = 0; i < swings; ++i) {
    const float side = i % 2 == 0 ? 1.0f : -1.0f;
    // With 5 swings the factors are 1, 0.8, 0.6, 0.4 and 0.2; the closing zero key brings the
    // rotation to rest.
    const float fade = fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(swings) : 1.0f;
    Vec3 size;
    // Each axis draws its own share of the strength. A randomness of 90 gives a spread of 0.5 and
    // sizes between 0.5 and 1; at 0 every swing has full size.
    for (int a = 0; a < 3; ++a) size[a] = 1.0f - spread * Random::Range(0.0f, 1.0f);
    driver->keys.push_back(strength * size * (side * fade));
  }
  driver->keys.push_back(Vec3(0));
  return Start("ShakeRotation", target, duration, std::move(settings), std::move(driver));
}

// The caller supplies the start, so there is no getter. With the relative setting, `to` is an
// offset from `from`: 2 and 3 run from 2 to 5. Without a target, nothing ends the animation when
// an object used by the callback goes away.
TweenHandle Float(float from, float to, float duration, std::function<void(float)> apply, TweenSettings settings,
                  EngineObject* target) {
  if (!apply) {
    Log::Warning("Float: no callback to apply the value");
    return {};
  }
  auto d = Range<float>(
      nullptr, [apply = std::move(apply)](const float& v) { apply(v); }, to, settings.relative);
  d->from = from;
  d->fromSet = true;
  return Start("Float", target, duration, std::move(settings), std::move(d));
}

// Works as Float does, with rounded steps. The callback runs at every rendered step, so it can get
// the same number several times in a row.
TweenHandle Int(int from, int to, float duration, std::function<void(int)> apply, TweenSettings settings,
                EngineObject* target) {
  if (!apply) {
    Log::Warning("Int: no callback to apply the value");
    return {};
  }
  auto d = Range<int>(
      nullptr, [apply = std::move(apply)](const int& v) { apply(v); }, to, settings.relative);
  d->from = from;
  d->fromSet = true;
  return Start("Int", target, duration, std::move(settings), std::move(d));
}

template <class T>
TweenHandle Value(EngineObject* target, std::function<T()> get, std::function<void(const T&)> set, T to, float duration,
                  TweenSettings settings) {
  if (!get || !set) {
    Log::Warning("Value: a getter and a setter are needed");
    return {};
  }
  bool relative = settings.relative;
  return Start("Value", target, duration, std::move(settings), Range<T>(std::move(get), std::move(set), to, relative));
}

// The template body lives in this file, so other files can link only the types listed here. A new
// type also needs a Mix overload, a working Plus and a SetRange overload in TweenDriver for
// RangeDriver to override.
template TweenHandle Value<float>(EngineObject*, std::function<float()>, std::function<void(const float&)>, float,
                                  float, TweenSettings);
template TweenHandle Value<Vec2>(EngineObject*, std::function<Vec2()>, std::function<void(const Vec2&)>, Vec2, float,
                                 TweenSettings);
template TweenHandle Value<Vec3>(EngineObject*, std::function<Vec3()>, std::function<void(const Vec3&)>, Vec3, float,
                                 TweenSettings);
template TweenHandle Value<Color>(EngineObject*, std::function<Color()>, std::function<void(const Color&)>, Color,
                                  float, TweenSettings);

}  // namespace tween
}  // namespace vd
