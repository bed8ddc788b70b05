/*
 * Puts counting hooks into game::screen_flow, so that a start, a reload or a hidden in-game screen
 * only raises a counter and the scene under test lives on. The hooks are global and point at the
 * current run, so one run must end before the next begins. Find resolves the slash paths on which
 * IsShown, Tap and TextOf rest. Tap sends real touches through the runner, so an object lying
 * above a button can take them.
 */
#include "screens_fixture.h"

#include "engine/time/time.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/services/max_manager.h"
#include "game/services/tavlo_bridge.h"
#include "game/ui/screen_flow.h"
#include "sdk/analytics/analytics.h"

#include <gtest/gtest.h>

namespace screenstest {

namespace {
metatest::MetaOptions WithAudio(const ScreensOptions& options) {
  metatest::MetaOptions o = options;
  o.moreManagers.push_back("AudioManager");
  o.moreManagers.push_back("SoundManager");
  return o;
}
}  // namespace

ScreensRun::ScreensRun(ScreensOptions options) : MetaRun(WithAudio(options)) {
  game::screen_flow::Hooks hooks;
  hooks.startGame = [this] { ++starts; };
  hooks.reloadGame = [this] {
    ++reloads;
    reloadAt = vd::Time::Now();
  };
  hooks.coinBonus = [bonus = options.coinBonus] { return bonus; };
  hooks.hideInGame = [this] { ++inGameHidden; };
  game::screen_flow::SetHooks(std::move(hooks));
}

// The hooks hold this object's address, so they are emptied before it goes.
ScreensRun::~ScreensRun() { game::screen_flow::SetHooks({}); }

void ScreensRun::NextRewarded(vd::sdk::ShowOutcome outcome) {
  game::TavloBridge* bridge = game::TavloBridge::instance();
  if (!bridge || !bridge->MaxManager()) {
    ADD_FAILURE() << "no services bridge";
    return;
  }
  vd::sdk::ShowStep step;
  step.outcome = outcome;
  step.closeAfter = 0.2;
  Ads().Script(bridge->MaxManager()->RewardedUnit()).shows.push_back(step);
}

int ScreensRun::Logged(const std::string& event) const {
  vd::sdk::Analytics* analytics = vd::sdk::Analytics::Current();
  return analytics ? analytics->CountEvents(event) : 0;
}

vd::SceneObject* ScreensRun::Find(const std::string& name) const {
  // For "A/b/c" the base class finds A, then each part is sought at any depth below the one
  // before. A missing part ends the walk with null.
  size_t slash = name.find('/');
  vd::SceneObject* found = MetaRun::Find(name.substr(0, slash));
  while (found && slash != std::string::npos) {
    size_t next = name.find('/', slash + 1);
    std::string part = name.substr(slash + 1, next == std::string::npos ? std::string::npos : next - slash - 1);
    vd::Transform* child = found->GetTransform().FindDeep(part);
    found = child ? &child->GetObject() : nullptr;
    slash = next;
  }
  return found;
}

bool ScreensRun::IsShown(const std::string& name) const {
  vd::SceneObject* o = Find(name);
  return o && o->ActiveInHierarchy();
}

bool ScreensRun::Tap(const std::string& name) {
  vd::SceneObject* o = Find(name);
  auto* rect = o ? dynamic_cast<vd::RectTransform*>(&o->GetTransform()) : nullptr;
  if (!rect || !o->ActiveInHierarchy()) return false;
  vd::Vec3 c[4];
  rect->GetWorldCorners(c);
  // Corners 0 and 2 are opposite, so their mean is the centre: (0, 0) and (200, 120) give (100,
  // 60).
  vd::Vec2 at{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
  // Down and up fall in separate frames. True means that the touch was sent, not that this object
  // received it.
  Runner().TouchDown(at);
  Frames(1);
  Runner().TouchUp(at);
  Frames(1);
  return true;
}

std::string ScreensRun::TextOf(const std::string& name) const {
  vd::SceneObject* o = Find(name);
  vd::Text* t = o ? o->GetComponent<vd::Text>() : nullptr;
  if (!t && o) t = o->GetComponentInChildren<vd::Text>(true);
  return t ? t->GetText() : std::string("<no text '" + name + "'>");
}

}  // namespace screenstest
