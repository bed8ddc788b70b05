// Posing as a player poses, with the pointer only: every handle on show can be taken where it
// is drawn (no part of the interface lies over it) and follows the finger; a drag that ends
// over the push button poses and does not push; the push button itself never takes a handle;
// the rings stand apart on the fighter, whatever it holds, and the first duel's hand points at
// one without covering any; a drag of each handle swings its bone after the finger and leaves
// it there.
#include "fixtures/game_flow.h"

#include "engine/app/engine.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/serial/codec.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_module.h"
#include "game/fighters/character_dummy_point.h"
#include "game/fighters/dummy_point_hand_leg.h"
#include "game/fighters/dummy_point_head.h"
#include "game/fighters/dummy_point_hip.h"
#include "game/fighters/dummy_point_pelvic.h"
#include "game/fighters/dummy_point_weapon.h"
#include "game/fighters/player_controller.h"
#include "game/gameflow/game_play_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using fixtures::GameFlowSession;

// From the session's start to the first wave's pose: the first weapon card taken and `settle`
// frames run. The player's handles; null, with the step that failed, when it did not get there.
game::CharacterDummyPoint* ToThePose(GameFlowSession& s, int settle) {
  s.Start();
  if (!s.FastForwardUntil([&] { return s.gameReady > 0; })) {
    ADD_FAILURE() << "the game never got ready";
    return nullptr;
  }
  if (!s.RunUntil([&] { return s.IsShown("WeaponRow"); }, 400)) {
    ADD_FAILURE() << "no weapon row";
    return nullptr;
  }
  if (!s.Tap("Card0")) {
    ADD_FAILURE() << "the first card could not be tapped";
    return nullptr;
  }
  s.Frames(settle);
  return game::GamePlayController::I()->Player()->CurrentSkin()->CharacterDummyPoint();
}

// A fresh save whose chosen weapon is `weapon`.
void SeedHeld(const std::filesystem::path& data, game::TypeWeapon weapon) {
  fixtures::SeedProgress(data, [&](game::SaveData& d) {
    d.WeaponSelected = weapon;
    d.DataWeapons.push_back(weapon);
  });
}

class Posing : public ::testing::Test {
 protected:
  Posing() : data("posing"), s(data.Path()) {}

  void ToThePose() {
    handles = ::ToThePose(s, 30);
    ASSERT_NE(handles, nullptr);
  }
  vd::Vec2 OnScreen(const game::DummyPoint& h) {
    const vd::Vec3 p = vd::Camera::Active()->WorldToScreenPoint(h.GetTransform().Position());
    return {p.x, p.y};
  }
  // Down on `from`, ten moves to `to`, held there `hold` frames; the handle's screen point
  // just before the release.
  vd::Vec2 Drag(const game::DummyPoint& h, vd::Vec2 from, vd::Vec2 to, int hold = 20) {
    vd::Input& in = s.GetEngine().GetInput();
    in.PointerDown(0, from);
    s.Frame();
    for (int i = 1; i <= 10; ++i) {
      in.PointerMove(0, from + (to - from) * (static_cast<float>(i) / 10));
      s.Frame();
    }
    s.Frames(hold);
    const vd::Vec2 held = OnScreen(h);
    in.PointerUp(0, to);
    s.Frame();
    return held;
  }

  fixtures::TempDir data;
  GameFlowSession s;
  game::CharacterDummyPoint* handles = nullptr;
};

TEST_F(Posing, EveryHandleOnShowIsFreeOfTheInterfaceAndFollowsTheFinger) {
  ToThePose();
  auto shown = handles->GetObject().GetComponentsInChildren<game::DummyPoint>(false);
  ASSERT_GE(shown.size(), 6u) << "hands, feet, head and hips at least";
  auto* ui = s.GetEngine().Module<vd::UiModule>();
  const auto& config = s.GetEngine().Config();
  // Each is drawn outward from the hips (the hips down, the feet along the floor), so that none
  // is left on another.
  vd::Vec2 middle;
  ASSERT_TRUE(s.HandleOnScreen("Hip", middle));
  for (game::DummyPoint* h : shown) {
    SCOPED_TRACE(h->GetObject().Name());
    const vd::Vec2 at = OnScreen(*h);
    ASSERT_GT(at.x, 0);
    ASSERT_LT(at.x, config.screenWidth);
    ASSERT_GT(at.y, 0);
    ASSERT_LT(at.y, config.screenHeight);
    EXPECT_FALSE(ui->IsPointOverWidget(at)) << "something of the interface covers it";
    vd::Vec2 out = glm::length(at - middle) > 1 ? at - middle : vd::Vec2(0, -1);
    if (dynamic_cast<game::DummyPointLeg*>(h)) out.y = 0;
    out = glm::normalize(out);
    const vd::Vec2 to = at + out * 50.0f;
    const vd::Vec2 held = Drag(*h, at, to);
    EXPECT_LT(glm::length(held - to), 6.0f) << "held at (" << held.x << ", " << held.y << ")";
    s.Frames(20);
  }
}

TEST_F(Posing, ADragEndingOnThePushButtonDoesNotPushAndAPressOnItTakesNoHandle) {
  ToThePose();
  vd::Vec2 push;
  ASSERT_TRUE(s.CentreOf("Push", push));
  auto shown = handles->GetObject().GetComponentsInChildren<game::DummyPoint>(false);
  ASSERT_FALSE(shown.empty());
  game::DummyPoint& hand = *shown.front();
  Drag(hand, OnScreen(hand), push, 2);
  s.Frames(10);
  EXPECT_TRUE(s.IsShown("Push")) << "no push: the press began on the fighter";
  EXPECT_EQ(s.CurrentView(), "CamFocusPlayer");
  EXPECT_EQ(handles->_curDummyPoint.Get(), nullptr) << "let go at the release";
  // A handle drawn under the button would still not be taken by a press on the button.
  s.GetEngine().GetInput().PointerDown(0, push);
  s.Frame();
  EXPECT_EQ(handles->_curDummyPoint.Get(), nullptr);
  s.GetEngine().GetInput().PointerUp(0, push);
  s.Frame();
}

// The rings as the pose view draws them: centre and radius on the screen.
struct Ring {
  std::string name;
  vd::Vec2 centre;
  float radius;
};
std::vector<Ring> RingsOnScreen(game::CharacterDummyPoint& handles) {
  vd::Camera* cam = vd::Camera::Active();
  const vd::Quat view = cam->GetTransform().Rotation();
  std::vector<Ring> out;
  for (game::DummyPoint* h : handles.GetObject().GetComponentsInChildren<game::DummyPoint>(false)) {
    vd::Vec3 c[4];
    if (!h->_render || !h->_render->DrawnCorners(view * vd::Vec3(1, 0, 0), view * vd::Vec3(0, 1, 0), c)) continue;
    const vd::Vec3 a = cam->WorldToScreenPoint(c[0]), b = cam->WorldToScreenPoint(c[2]);
    out.push_back({h->GetObject().Name(), (vd::Vec2(a) + vd::Vec2(b)) * 0.5f, std::abs(b.x - a.x) * 0.5f});
  }
  return out;
}

struct Held {
  game::TypeWeapon weapon;
};
void PrintTo(const Held& h, std::ostream* os) { *os << vd::EnumName(h.weapon); }

class PoseLayout : public ::testing::TestWithParam<Held> {
 protected:
  fixtures::TempDir data{"pose-layout"};
};

// Every ring clear of every other and of the interface, in the view the player poses in, for
// one hand's weapon, both hands', the bow's and two guns'; in the first duel the hint's
// fingertip rests beside the sword hand's ring, no ring lies under the hand while it shows the
// drag, and the hand goes once the player takes a ring.
TEST_P(PoseLayout, TheRingsStandApartAndTheHintCoversNone) {
  SeedHeld(data.Path(), GetParam().weapon);
  GameFlowSession s(data.Path());
  game::CharacterDummyPoint* handles = ToThePose(s, 2);
  ASSERT_NE(handles, nullptr);
  auto* ui = s.GetEngine().Module<vd::UiModule>();
  const std::vector<Ring> rings = RingsOnScreen(*handles);
  ASSERT_GE(rings.size(), 8u) << "hands, feet, head, pelvis, hips and a weapon";
  for (size_t i = 0; i < rings.size(); ++i) {
    SCOPED_TRACE(rings[i].name);
    EXPECT_GT(rings[i].radius, 15.0f) << "big enough to see and take";
    EXPECT_FALSE(ui->IsPointOverWidget(rings[i].centre)) << "under the interface";
    for (size_t j = i + 1; j < rings.size(); ++j) {
      EXPECT_GT(glm::distance(rings[i].centre, rings[j].centre), rings[i].radius + rings[j].radius)
          << "overlaps " << rings[j].name;
    }
  }
  vd::SceneObject* hint = s.Find("HintDrag/Content/Hand");
  ASSERT_NE(hint, nullptr);
  ASSERT_TRUE(hint->ActiveInHierarchy()) << "the first duel shows the drag";
  const Ring* sword = nullptr;
  for (const Ring& r : rings) sword = r.name == "HandR" ? &r : sword;
  ASSERT_NE(sword, nullptr);
  for (int frame = 0; frame < 100; frame += 4) {
    vd::Vec3 c[4];
    static_cast<vd::RectTransform&>(hint->GetTransform()).GetWorldCorners(c);
    const vd::Vec2 lo(std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y));
    const vd::Vec2 hi(std::max(c[0].x, c[2].x), std::max(c[0].y, c[2].y));
    for (const Ring& r : rings) {
      const vd::Vec2 nearest = glm::clamp(r.centre, lo, hi);
      EXPECT_GT(glm::distance(nearest, r.centre), 0.5f * r.radius) << r.name << " under the hint at frame " << frame;
    }
    if (frame == 0) {
      const vd::Vec2 tip(hint->GetTransform().Position());
      EXPECT_LT(glm::distance(tip, sword->centre), 2.5f * sword->radius) << "the fingertip points at the sword hand";
    }
    s.Frames(4);
  }
  // Once a ring is taken the hand has made its point and goes.
  s.GetEngine().GetInput().PointerDown(0, sword->centre);
  s.Frames(2);
  EXPECT_FALSE(hint->ActiveInHierarchy());
  s.GetEngine().GetInput().PointerUp(0, sword->centre);
  s.Frames(2);
  EXPECT_FALSE(hint->ActiveInHierarchy()) << "for the rest of the duel";
}

INSTANTIATE_TEST_SUITE_P(Weapons, PoseLayout,
                         ::testing::Values(Held{game::TypeWeapon::Sword}, Held{game::TypeWeapon::Sword_Pair},
                                           Held{game::TypeWeapon::Bow}, Held{game::TypeWeapon::Double_Gun}),
                         [](const auto& info) { return vd::EnumName(info.param.weapon); });

// What a handle rests on when idle, and the joint it swings its bone about (none for the hips,
// which carry the whole body).
struct Bones {
  vd::Transform* rest = nullptr;
  vd::Transform* pivot = nullptr;
};
Bones BonesOf(game::DummyPoint& h) {
  if (auto* k = dynamic_cast<game::DummyPointHandLeg*>(&h)) return {k->_ik.Get(), k->_upParentIK.Get()};
  if (auto* k = dynamic_cast<game::DummyPointHead*>(&h)) return {k->_ik.Get(), k->_upParentIK.Get()};
  if (auto* k = dynamic_cast<game::DummyPointPelvic*>(&h)) return {k->_ik.Get(), k->_upParentIK.Get()};
  if (auto* k = dynamic_cast<game::DummyPointWeapon*>(&h)) return {k->_ik.Get(), k->_parentIK.Get()};
  if (auto* k = dynamic_cast<game::DummyPointHip*>(&h)) return {k->_ik.Get(), nullptr};
  return {};
}

struct DragCase {
  const char* handle;
  game::TypeWeapon weapon;
  float sense;  // +1 one way across the line from the joint, -1 the other
};
void PrintTo(const DragCase& c, std::ostream* os) {
  *os << c.handle << (c.sense > 0 ? " forward" : " back") << " with " << vd::EnumName(c.weapon);
}

class PoseDrag : public ::testing::TestWithParam<DragCase> {
 protected:
  static constexpr float kDrag = 48;  // screen pixels, a short swing of the finger

  vd::Vec2 OnScreen(vd::Vec3 world) {
    const vd::Vec3 p = vd::Camera::Active()->WorldToScreenPoint(world);
    return {p.x, p.y};
  }
  fixtures::TempDir data{"pose-drag"};
};

// The finger takes the handle where it is drawn and rests a third of a second (nothing moves),
// swings it kDrag pixels across the line from its joint (the hips forward or back) for a fifth
// of a second, rests a third of a second and lifts; then the handle has slid back onto its
// bone, and that bone has gone most of the way the finger went, on the screen of the view the
// player poses in.
TEST_P(PoseDrag, TheBoneGoesMostOfTheWayTheFingerWentAndStaysThere) {
  SeedHeld(data.Path(), GetParam().weapon);
  GameFlowSession s(data.Path());
  game::CharacterDummyPoint* handles = ToThePose(s, 30);
  ASSERT_NE(handles, nullptr);
  game::DummyPoint* h = nullptr;
  for (game::DummyPoint* d : handles->GetObject().GetComponentsInChildren<game::DummyPoint>(false)) {
    if (d->GetObject().Name() == GetParam().handle) h = d;
  }
  ASSERT_NE(h, nullptr) << "not on show";
  const Bones bones = BonesOf(*h);
  ASSERT_NE(bones.rest, nullptr);
  vd::Input& in = s.GetEngine().GetInput();
  const float sense = GetParam().sense;
  {
    const vd::Vec2 from = OnScreen(h->GetTransform().Position());
    vd::Vec2 dir(sense, 0);
    if (bones.pivot) {
      const vd::Vec2 arm = from - OnScreen(bones.pivot->Position());
      dir = glm::normalize(vd::Vec2(arm.y, -arm.x)) * sense;
    }
    const vd::Vec2 to = from + dir * kDrag;
    const vd::Vec2 before = OnScreen(bones.rest->Position());
    in.PointerDown(0, from);
    s.Frame();
    ASSERT_EQ(handles->_curDummyPoint.Get(), h) << "taken where it is drawn";
    // A finger resting on the ring leaves the body as it stands.
    for (int i = 0; i < 20; ++i) {
      s.Frame();
      ASSERT_LT(glm::distance(OnScreen(bones.rest->Position()), before), 3.0f)
          << "moved with the finger still, frame " << i;
    }
    for (int i = 1; i <= 12; ++i) {
      in.PointerMove(0, from + (to - from) * (static_cast<float>(i) / 12));
      s.Frame();
    }
    s.Frames(20);
    in.PointerUp(0, to);
    s.Frame();
    s.Frames(30);
    const vd::Vec2 moved = OnScreen(bones.rest->Position()) - before;
    const float along = glm::dot(moved, dir);
    const float across = std::abs(moved.x * dir.y - moved.y * dir.x);
    EXPECT_GT(along, 0.5f * kDrag) << "moved (" << moved.x << ", " << moved.y << ") for (" << dir.x << ", " << dir.y
                                   << ")";
    EXPECT_LT(across, 0.75f * kDrag) << "toward the finger, not off to a side";
    EXPECT_LT(glm::length(OnScreen(h->GetTransform().Position()) - OnScreen(bones.rest->Position())), 2.0f)
        << "back on its bone";
  }
}

std::vector<DragCase> EveryHandleBothWays() {
  const std::pair<const char*, game::TypeWeapon> handles[] = {
      {"HandR", game::TypeWeapon::Sword},       {"HandL", game::TypeWeapon::Sword},
      {"LegR", game::TypeWeapon::Sword},        {"LegL", game::TypeWeapon::Sword},
      {"Head", game::TypeWeapon::Sword},        {"Pelvic", game::TypeWeapon::Sword},
      {"Hip", game::TypeWeapon::Sword},         {"WeaponR", game::TypeWeapon::Sword},
      {"WeaponL", game::TypeWeapon::Sword_Pair}};
  std::vector<DragCase> out;
  for (auto [handle, weapon] : handles) {
    out.push_back({handle, weapon, 1});
    out.push_back({handle, weapon, -1});
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(EveryHandle, PoseDrag, ::testing::ValuesIn(EveryHandleBothWays()), [](const auto& info) {
  return std::string(info.param.handle) + (info.param.sense > 0 ? "Forward" : "Back");
});

}  // namespace
