// The enemies' stances. Each reads in profile, as the duel camera sees the fighters: the
// weapon hand is the right one, the front foot mostly the left.
#include "contentgen/posing.h"

namespace contentgen {
namespace {

using vd::Vec3;

Limb L(Vec3 upper, Vec3 lower, Vec3 end = Vec3(0)) { return {upper, lower, end}; }

std::vector<Stance> Build() {
  std::vector<Stance> s;
  auto add = [&](const char* name) -> Stance& {
    s.push_back({});
    s.back().name = name;
    return s.back();
  };
  {  // arms bent in front, weapon hand up, feet apart front and back
    Stance& t = add("Guard");
    t.spine = {6, 10, 0};
    t.head = {0, 0, 0};
    t.armRight = L({0.35f, -0.85f, 0.4f}, {0.9f, 0.55f, 0.1f}, {0.6f, 0.8f, 0});
    t.armLeft = L({0.3f, -0.9f, 0.35f}, {0.85f, 0.35f, -0.3f});
    t.legLeft = L({0.4f, -0.9f, 0.15f}, {0.1f, -1, 0});
    t.legRight = L({-0.35f, -0.9f, 0.15f}, {-0.5f, -0.85f, 0});
  }
  {  // weapon raised above the head, ready to come down
    Stance& t = add("HighGuard");
    t.spine = {-4, 15, 0};
    t.armRight = L({0.35f, 0.65f, 0.45f}, {0.3f, 0.95f, -0.1f}, {0.5f, 0.8f, 0});
    t.armLeft = L({0.45f, -0.55f, 0.4f}, {0.9f, 0.2f, -0.2f});
    t.legLeft = L({0.35f, -0.92f, 0.12f}, {0.05f, -1, 0});
    t.legRight = L({-0.3f, -0.95f, 0.12f}, {-0.45f, -0.9f, 0});
  }
  {  // crouched a little, points low and forward
    Stance& t = add("LowGuard");
    t.spine = {18, 0, 0};
    t.head = {-5, 0, 0};
    t.armRight = L({0.55f, -0.8f, 0.25f}, {0.95f, -0.3f, 0}, {1, -0.2f, 0});
    t.armLeft = L({0.3f, -0.95f, 0.3f}, {0.8f, -0.5f, -0.2f});
    t.legLeft = L({0.7f, -0.7f, 0.1f}, {-0.1f, -1, 0});
    t.legRight = L({-0.2f, -0.95f, 0.1f}, {-0.7f, -0.7f, 0});
  }
  {  // long step forward, arm straight out at the enemy
    Stance& t = add("Lunge");
    t.spine = {22, -10, 0};
    t.head = {-5, 0, 0};
    t.armRight = L({1, 0.05f, 0.15f}, {1, 0.05f, 0}, {1, 0, 0});
    t.armLeft = L({-0.6f, -0.75f, 0.35f}, {-0.3f, -0.95f, 0.1f});
    t.legLeft = L({0.8f, -0.6f, 0.05f}, {0.05f, -1, 0});
    t.legRight = L({-0.7f, -0.7f, 0.05f}, {-0.75f, -0.65f, 0});
  }
  {  // weapon swung back over the shoulder for a blow from above
    Stance& t = add("Overhead");
    t.spine = {-10, 20, 0};
    t.chest = {-5, 0, 0};
    t.head = {0, 0, 0};
    t.armRight = L({-0.15f, 0.95f, 0.3f}, {-0.7f, 0.7f, 0}, {-0.6f, 0.3f, 0});
    t.armLeft = L({0.75f, -0.2f, 0.4f}, {0.9f, 0.35f, -0.1f});
    t.legLeft = L({0.4f, -0.9f, 0.1f}, {0, -1, 0});
    t.legRight = L({-0.35f, -0.92f, 0.1f}, {-0.4f, -0.9f, 0});
  }
  {  // deep knee bend, weapon held across the front
    Stance& t = add("Crouch");
    t.spine = {28, 0, 0};
    t.chest = {6, 0, 0};
    t.head = {-8, 0, 0};
    t.armRight = L({0.6f, -0.75f, 0.3f}, {0.8f, 0.6f, -0.1f}, {0.7f, 0.7f, 0});
    t.armLeft = L({0.55f, -0.8f, 0.3f}, {0.7f, 0.2f, -0.4f});
    t.legLeft = L({0.85f, -0.5f, 0.2f}, {-0.2f, -1, 0});
    t.legRight = L({0.6f, -0.75f, 0.2f}, {-0.6f, -0.8f, 0});
  }
  {  // one knee on the ground, weapon planted up and forward
    Stance& t = add("Kneel");
    t.spine = {8, 0, 0};
    t.armRight = L({0.5f, -0.6f, 0.4f}, {0.75f, 0.65f, 0}, {0.4f, 0.9f, 0});
    t.armLeft = L({0.5f, -0.85f, 0.3f}, {0.8f, -0.3f, -0.3f});
    t.legLeft = L({0.95f, -0.3f, 0.05f}, {0, -1, 0});
    t.legRight = L({0.05f, -1, 0.05f}, {-1, -0.05f, 0}, {-0.3f, -1, 0});
  }
  {  // in the air, knees tucked, weapon up for a falling blow
    Stance& t = add("Leap");
    t.spine = {12, 0, 0};
    t.lift = 0.3f;
    t.armRight = L({0.4f, 0.9f, 0.3f}, {0.85f, 0.55f, 0}, {0.7f, 0.5f, 0});
    t.armLeft = L({-0.4f, 0.3f, 0.85f}, {-0.2f, 0.2f, 1});
    t.legLeft = L({0.85f, -0.5f, 0.1f}, {0.05f, -1, 0});
    t.legRight = L({0.2f, -0.95f, 0.1f}, {-0.9f, -0.45f, 0}, {-0.3f, -0.9f, 0});
  }
  {  // running at the enemy, leaning in, weapon low in front
    Stance& t = add("Charge");
    t.spine = {25, -8, 0};
    t.head = {-12, 0, 0};
    t.armRight = L({0.85f, -0.45f, 0.25f}, {1, -0.05f, 0}, {1, 0.15f, 0});
    t.armLeft = L({-0.7f, -0.55f, 0.3f}, {0.3f, -0.95f, 0});
    t.legLeft = L({0.75f, -0.65f, 0.05f}, {-0.1f, -1, 0});
    t.legRight = L({-0.6f, -0.8f, 0.05f}, {-0.95f, -0.3f, 0}, {-0.4f, -0.9f, 0});
  }
  {  // straight stab at chest height, the other hand pulled back
    Stance& t = add("Thrust");
    t.spine = {10, -25, 0};
    t.armRight = L({0.95f, 0.2f, 0.05f}, {1, 0.15f, -0.1f}, {1, 0.1f, 0});
    t.armLeft = L({-0.5f, -0.3f, 0.8f}, {0.4f, 0.3f, 0.85f});
    t.legLeft = L({0.6f, -0.8f, 0.05f}, {0, -1, 0});
    t.legRight = L({-0.55f, -0.83f, 0.05f}, {-0.6f, -0.8f, 0});
  }
  {  // low arm swinging upward from beside the knee
    Stance& t = add("Uppercut");
    t.spine = {15, 25, 0};
    t.chest = {0, 10, 0};
    t.armRight = L({0.3f, -0.95f, 0.1f}, {0.75f, 0.65f, 0}, {0.5f, 0.85f, 0});
    t.armLeft = L({0.3f, -0.4f, 0.85f}, {0.7f, 0.5f, -0.2f});
    t.legLeft = L({0.55f, -0.8f, 0.15f}, {-0.15f, -1, 0});
    t.legRight = L({-0.45f, -0.88f, 0.15f}, {-0.5f, -0.85f, 0});
  }
  {  // a flat swing: the weapon arm out to the side, the body wound up
    Stance& t = add("SideSwing");
    t.spine = {6, -35, 0};
    t.chest = {0, -10, 0};
    t.head = {0, 0, 0};
    t.armRight = L({0.3f, 0.1f, 0.95f}, {0.65f, 0.15f, 0.75f}, {0.9f, 0.1f, 0.3f});
    t.armLeft = L({0.6f, -0.4f, 0.6f}, {0.9f, 0.1f, -0.3f});
    t.legLeft = L({0.45f, -0.85f, 0.2f}, {0, -1, 0});
    t.legRight = L({-0.35f, -0.9f, 0.25f}, {-0.4f, -0.9f, 0});
  }
  {  // turning on the spot, both arms thrown wide
    Stance& t = add("Spin");
    t.hips = {0, 30, 0};
    t.spine = {0, 25, -8};
    t.chest = {0, 15, 0};
    t.head = {0, 0, 0};
    t.armRight = L({0.1f, 0.35f, 1}, {0.2f, 0.45f, 1}, {0.3f, 0.6f, 0.8f});
    t.armLeft = L({-0.1f, 0.1f, 1}, {-0.1f, -0.1f, 1});
    t.legLeft = L({0.2f, -0.95f, 0.3f}, {-0.05f, -1, 0.1f});
    t.legRight = L({-0.15f, -0.95f, 0.45f}, {-0.3f, -0.9f, 0.2f});
  }
  {  // feet wide apart and low, arms wide, like a wrestler
    Stance& t = add("Sprawl");
    t.spine = {24, 0, 0};
    t.head = {-15, 0, 0};
    t.armRight = L({0.55f, -0.35f, 0.75f}, {0.85f, 0.45f, 0.2f}, {0.8f, 0.55f, 0});
    t.armLeft = L({0.55f, -0.35f, 0.75f}, {0.85f, 0.45f, 0.2f});
    t.legLeft = L({0.3f, -0.65f, 0.7f}, {0, -1, 0.15f});
    t.legRight = L({-0.2f, -0.65f, 0.7f}, {0, -1, 0.15f});
  }
  {  // up on the front foot, stretching the weapon arm high and far
    Stance& t = add("Reach");
    t.spine = {12, -12, 0};
    t.head = {-15, 0, 0};
    t.armRight = L({0.8f, 0.6f, 0.15f}, {0.85f, 0.55f, 0}, {0.8f, 0.6f, 0});
    t.armLeft = L({-0.75f, -0.5f, 0.3f}, {-0.9f, -0.3f, 0.1f});
    t.legLeft = L({0.3f, -0.95f, 0.05f}, {0.15f, -1, 0});
    t.legRight = L({-0.5f, -0.86f, 0.05f}, {-0.35f, -0.95f, 0}, {0.6f, -0.8f, 0});
  }
  {  // leaning away from a blow, weapon kept up in front
    Stance& t = add("BackLean");
    t.spine = {-16, 10, 0};
    t.chest = {-6, 0, 0};
    t.head = {8, 0, 0};
    t.armRight = L({0.45f, -0.3f, 0.4f}, {0.7f, 0.7f, 0}, {0.5f, 0.85f, 0});
    t.armLeft = L({-0.3f, -0.2f, 0.95f}, {-0.2f, -0.7f, 0.6f});
    t.legLeft = L({0.65f, -0.75f, 0.1f}, {0.3f, -0.95f, 0});
    t.legRight = L({-0.15f, -0.98f, 0.1f}, {-0.2f, -0.98f, 0});
  }
  {  // a bow held out at arm's length, the string drawn to the chin
    Stance& t = add("DrawBow");
    t.spine = {0, -70, 0};
    t.head = {0, 0, 0};
    t.armLeft = L({0.98f, 0.15f, 0.1f}, {1, 0.12f, 0}, {1, 0.1f, 0});
    t.armRight = L({-0.75f, 0.1f, 0.65f}, {0.85f, 0.2f, -0.5f}, {0.9f, 0, -0.4f});
    t.legLeft = L({0.35f, -0.93f, 0.05f}, {0, -1, 0});
    t.legRight = L({-0.35f, -0.93f, 0.05f}, {0, -1, 0});
  }
  {  // both arms straight out together, aiming
    Stance& t = add("Aim");
    t.spine = {4, 0, 0};
    t.armRight = L({1, 0.1f, -0.1f}, {1, 0.08f, -0.12f}, {1, 0.05f, 0});
    t.armLeft = L({1, 0.1f, -0.1f}, {1, 0.08f, -0.12f}, {1, 0.05f, 0});
    t.legLeft = L({0.3f, -0.95f, 0.15f}, {0, -1, 0});
    t.legRight = L({-0.3f, -0.95f, 0.15f}, {-0.2f, -0.98f, 0});
  }
  {  // two blades crossed before the chest
    Stance& t = add("DualCross");
    t.spine = {10, 0, 0};
    t.head = {-5, 0, 0};
    t.armRight = L({0.45f, -0.6f, 0.6f}, {0.55f, 0.55f, -0.65f}, {0.3f, 0.9f, -0.3f});
    t.armLeft = L({0.45f, -0.6f, 0.6f}, {0.55f, 0.55f, -0.65f}, {0.3f, 0.9f, -0.3f});
    t.legLeft = L({0.45f, -0.87f, 0.15f}, {-0.05f, -1, 0});
    t.legRight = L({-0.4f, -0.9f, 0.15f}, {-0.5f, -0.86f, 0});
  }
  {  // a shield arm up in front, the weapon drawn back above it
    Stance& t = add("ShieldWall");
    t.spine = {16, 12, 0};
    t.head = {-5, 0, 0};
    t.armLeft = L({0.65f, -0.55f, 0.35f}, {0.25f, 0.95f, -0.15f}, {0.3f, 0.95f, 0});
    t.armRight = L({-0.35f, 0.55f, 0.6f}, {0.9f, 0.35f, 0}, {1, 0.1f, 0});
    t.legLeft = L({0.6f, -0.8f, 0.15f}, {0, -1, 0});
    t.legRight = L({-0.45f, -0.88f, 0.15f}, {-0.55f, -0.83f, 0});
  }
  return s;
}

}  // namespace

const std::vector<Stance>& EnemyStances() {
  static const std::vector<Stance> stances = Build();
  return stances;
}

}  // namespace contentgen
