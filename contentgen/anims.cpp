/*
 * Turns a few hand-written stances into keyframed clips, and builds the JSON of the clips and of
 * the controller that plays them. The stance functions return plain values that others copy and
 * adjust; Make runs each through Solve to get one pose per key, and ClipToJson regroups those
 * poses into curves per bone. The rig given to ClipToJson must list its bones in the order of the
 * rig the clip was built with. Controller and clips meet only by name: a state's path is built
 * from its name, so renaming a clip means changing both functions.
 */
#include "contentgen/anims.h"

#include <fmt/format.h>

#include <charconv>

namespace contentgen {
namespace {

using nlohmann::ordered_json;
using vd::Vec3;

double Num(float f) {
  const std::string text = fmt::format("{}", f + 0.0f);
  double d = 0;
  std::from_chars(text.data(), text.data() + text.size(), d);
  return d;
}

Limb L(Vec3 upper, Vec3 lower, Vec3 end = Vec3(0)) { return {upper, lower, end}; }

// As `breath` goes from 0 to 1, the spine bends from 3 to 5 and the chest from -1 to -2, while the
// arms drift slightly.
Stance Relaxed(float breath) {
  Stance s;
  s.spine = {3 + 2 * breath, 0, 0};
  s.chest = {-1 - breath, 0, 0};
  s.armLeft = L({0.12f, -1, 0.25f + 0.03f * breath}, {0.35f, -0.95f, 0.05f});
  s.armRight = L({0.12f, -1, 0.25f + 0.03f * breath}, {0.35f, -0.95f, 0.05f});
  s.legLeft = L({0.02f, -1, 0.1f}, {0, -1, 0});
  s.legRight = L({-0.02f, -1, 0.1f}, {0, -1, 0});
  return s;
}

// One stride of a run; `phase` +1 has the left foot forward, -1 the right one.
Stance Stride(float phase) {
  Stance s;
  s.spine = {16, -6 * phase, 0};
  s.head = {-10, 0, 0};
  const float f = phase;
  // A leg's upper x follows the phase: at +1 the left one gets 0.6 and the right -0.6, and the
  // trailing leg's lower part is bent back to -0.9. The arms take the opposite sign to the leg on
  // their side.
  s.legLeft = L({0.6f * f, -0.8f, 0.05f}, {f > 0 ? 0.2f : -0.9f, -1, 0});
  s.legRight = L({-0.6f * f, -0.8f, 0.05f}, {f > 0 ? -0.9f : 0.2f, -1, 0});
  s.armLeft = L({-0.5f * f, -0.85f, 0.25f}, {0.6f - 0.3f * f, 0.3f, -0.1f});
  s.armRight = L({0.5f * f, -0.85f, 0.25f}, {0.6f + 0.3f * f, 0.3f, -0.1f});
  s.lift = 0.04f;
  return s;
}

Stance Passing(float phase) {
  // Of Stride(0) only the head survives; the spine, limbs and lift are replaced below.
  Stance s = Stride(0);
  s.spine = {16, 0, 0};
  s.legLeft = L({0.15f, -1, 0.05f}, {phase > 0 ? -0.6f : 0.05f, -1, 0});
  s.legRight = L({0.15f, -1, 0.05f}, {phase > 0 ? 0.05f : -0.6f, -1, 0});
  s.armLeft = L({0, -1, 0.25f}, {0.7f, 0.2f, -0.1f});
  s.armRight = L({0, -1, 0.25f}, {0.7f, 0.2f, -0.1f});
  s.lift = 0.1f;
  return s;
}

// `side` scales the turns, but its sign alone picks the raised arm, the bent leg and the lift, so
// 0 would count as the negative side.
Stance DanceBeat(float side) {
  Stance s;
  s.hips = {0, 15 * side, 4 * side};
  s.spine = {0, 10 * side, -6 * side};
  s.head = {0, -10 * side, 8 * side};
  const Limb up = L({0.1f, 0.95f, 0.3f}, {0.1f, 1, -0.2f});
  const Limb out = L({0.1f, 0.2f, 1}, {0.2f, 0.9f, 0.4f});
  s.armLeft = side > 0 ? up : out;
  s.armRight = side > 0 ? out : up;
  s.legLeft = L({0.1f, -1, 0.3f}, {side > 0 ? -0.3f : 0, -1, 0});
  s.legRight = L({0.1f, -1, 0.3f}, {side > 0 ? 0 : -0.3f, -1, 0});
  s.lift = side > 0 ? 0.05f : 0;
  return s;
}

// `keys` must hold at least one entry and run in ascending time, because the length is taken from
// the last one: keys at 0, 0.25 and 0.6 give 0.6. A looping clip has to end on the stance it
// starts with, as Idle, Run and Dance do, or it jumps where it wraps.
ClipDef Make(const Rig& rig, std::string name, bool loop, std::vector<std::pair<float, Stance>> keys) {
  ClipDef c;
  c.name = std::move(name);
  c.loop = loop;
  for (auto& [t, s] : keys) c.keys.push_back({t, Solve(rig, s)});
  c.length = c.keys.back().time;
  return c;
}

}  // namespace

// Also the base that the wind-up of Pose and the swing of IdleAction3 copy, `inDuelPlane`
// included, so a change here alters both clips.
Stance ReadyStance() {
  Stance t;
  t.spine = {8, 12, 0};
  t.armRight = L({0.35f, -0.85f, 0}, {0.9f, 0.55f, 0}, {0.6f, 0.8f, 0});
  t.armLeft = L({0.3f, -0.9f, 0}, {0.85f, 0.35f, 0});
  t.legLeft = L({0.4f, -0.9f, 0}, {0.1f, -1, 0});
  t.legRight = L({-0.35f, -0.9f, 0}, {-0.5f, -0.85f, 0});
  // The stance the player poses from.
  t.inDuelPlane = true;
  return t;
}

std::vector<ClipDef> FighterClips(const Rig& rig) {
  std::vector<ClipDef> clips;
  clips.push_back(Make(rig, "Idle", true, {{0, Relaxed(0)}, {1.0f, Relaxed(1)}, {2.0f, Relaxed(0)}}));

  Stance windUp = ReadyStance();
  windUp.spine = {-6, 30, 0};
  // L is called without an end, so the wind-up drops the one ReadyStance gives this arm.
  windUp.armRight = L({-0.2f, 0.9f, 0.4f}, {-0.5f, 0.85f, 0});
  clips.push_back(Make(rig, "Pose", false, {{0, Relaxed(0)}, {0.25f, windUp}, {0.6f, ReadyStance()}}));

  clips.push_back(
      Make(rig, "Run", true,
           {{0, Stride(1)}, {0.15f, Passing(1)}, {0.3f, Stride(-1)}, {0.45f, Passing(-1)}, {0.6f, Stride(1)}}));

  clips.push_back(Make(rig, "Dance", true, {{0, DanceBeat(1)}, {0.5f, DanceBeat(-1)}, {1.0f, DanceBeat(1)}}));

  {  // a stretch with both arms up
    Stance up = Relaxed(0);
    up.spine = {-8, 0, 0};
    up.head = {-15, 0, 0};
    up.armLeft = L({0.05f, 1, 0.2f}, {0, 1, -0.1f});
    up.armRight = L({0.05f, 1, 0.2f}, {0, 1, -0.1f});
    up.lift = 0.05f;
    // Repeating the stance at 0.7 and 1.4 holds the stretch in between.
    clips.push_back(Make(rig, "IdleAction0", false, {{0, Relaxed(0)}, {0.7f, up}, {1.4f, up}, {2.0f, Relaxed(0)}}));
  }
  {  // a wave of the right hand
    auto wave = [](float side) {
      Stance s = Relaxed(0);
      s.armRight = L({0.2f, 0.35f, 0.9f}, {0.3f * side, 1, 0.2f});
      s.head = {0, 10, 0};
      return s;
    };
    clips.push_back(Make(
        rig, "IdleAction1", false,
        {{0, Relaxed(0)}, {0.4f, wave(1)}, {0.7f, wave(-1)}, {1.0f, wave(1)}, {1.3f, wave(-1)}, {1.8f, Relaxed(0)}}));
  }
  {  // a look around
    auto look = [](float yaw) {
      Stance s = Relaxed(0);
      s.head = {0, yaw, 0};
      // The spine follows with a quarter of the head's turn: -55 gives -13.75. The 3 is the pitch
      // of Relaxed(0), which this would otherwise overwrite.
      s.spine = {3, yaw * 0.25f, 0};
      return s;
    };
    clips.push_back(Make(
        rig, "IdleAction2", false,
        {{0, look(0)}, {0.5f, look(-55)}, {1.1f, look(-55)}, {1.6f, look(50)}, {2.2f, look(50)}, {2.6f, look(0)}}));
  }
  {  // a swing of the weapon hand round the shoulder
    auto swing = [](Vec3 upper, Vec3 lower) {
      Stance s = ReadyStance();
      s.armRight = L(upper, lower);
      return s;
    };
    clips.push_back(Make(rig, "IdleAction3", false,
                         {{0, Relaxed(0)},
                          {0.35f, swing({0.3f, 0.9f, 0.3f}, {0.4f, 0.9f, 0})},
                          {0.7f, swing({0.9f, 0.3f, 0.3f}, {1, 0, 0})},
                          {1.0f, swing({0.4f, -0.9f, 0.3f}, {0.8f, -0.5f, 0})},
                          {1.3f, swing({-0.5f, -0.7f, 0.4f}, {-0.3f, -0.8f, 0})},
                          {1.8f, Relaxed(0)}}));
  }
  return clips;
}

ordered_json ClipToJson(const Rig& rig, const ClipDef& clip) {
  ordered_json curves = ordered_json::array();
  for (size_t b = 0; b < rig.bones.size(); ++b) {
    ordered_json curve = {{"bone", rig.bones[b].name}};
    // Only the hips get a position curve, with keys of time, x, y, z; the other bones carry
    // rotation alone, as time, x, y, z, w.
    if (b == static_cast<size_t>(Index(Bone::Hips))) {
      ordered_json keys = ordered_json::array();
      for (const ClipKey& k : clip.keys) {
        const Vec3 p = k.pose.position[b];
        keys.push_back({Num(k.time), Num(p.x), Num(p.y), Num(p.z)});
      }
      curve["position"] = std::move(keys);
    }
    ordered_json keys = ordered_json::array();
    for (const ClipKey& k : clip.keys) {
      const vd::Quat q = k.pose.rotation[b];
      keys.push_back({Num(k.time), Num(q.x), Num(q.y), Num(q.z), Num(q.w)});
    }
    curve["rotation"] = std::move(keys);
    curves.push_back(std::move(curve));
  }
  return {{"type", "AnimClip"}, {"length", Num(clip.length)}, {"loop", clip.loop}, {"curves", std::move(curves)}};
}

ordered_json FighterControllerJson() {
  auto clip = [](const char* name) { return fmt::format("assets/anims/{}.json", name); };
  ordered_json states = ordered_json::array();
  for (const char* name : {"Idle", "Pose", "Run", "Dance"}) {
    states.push_back({{"name", name}, {"clip", clip(name)}});
  }
  ordered_json transitions = {
      {{"from", "*"},
       {"to", "Idle"},
       {"conditions", {{{"parameter", "idle_actions"}}}},
       {"duration", 0.25},
       {"toSelf", true}},
      {{"from", "*"}, {"to", "Pose"}, {"conditions", {{{"parameter", "pose"}}}}, {"duration", 0.1}},
      {{"from", "*"}, {"to", "Run"}, {"conditions", {{{"parameter", "run"}}}}, {"duration", 0.15}},
      {{"from", "*"}, {"to", "Dance"}, {"conditions", {{{"parameter", "dance"}}}}, {"duration", 0.3}},
  };
  // The count has to match the IdleAction clips that FighterClips makes, and `i` is both the
  // name's suffix and the index value tested.
  for (int i = 0; i < 4; ++i) {
    const std::string name = fmt::format("IdleAction{}", i);
    states.push_back({{"name", name}, {"clip", clip(name.c_str())}});
    transitions.push_back(
        {{"from", "Idle"},
         {"to", name},
         {"conditions",
          {{{"parameter", "idle_action"}}, {{"parameter", "idle_action_index"}, {"test", "Equal"}, {"value", i}}}},
         {"duration", 0.25}});
    transitions.push_back({{"from", name}, {"to", "Idle"}, {"hasExitTime", true}, {"exitTime", 1}, {"duration", 0.25}});
  }
  ordered_json parameters = ordered_json::array();
  // A parameter named in a condition above has to be declared here with the same spelling.
  for (const char* trigger : {"idle_actions", "pose", "run", "dance", "idle_action"}) {
    parameters.push_back({{"name", trigger}, {"type", "Trigger"}});
  }
  parameters.push_back({{"name", "idle_action_index"}, {"type", "Int"}, {"default", 0}});
  return {{"type", "AnimatorController"},
          {"parameters", std::move(parameters)},
          {"entry", "Idle"},
          {"states", std::move(states)},
          {"transitions", std::move(transitions)}};
}

}  // namespace contentgen
