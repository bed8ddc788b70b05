/*
 * Decides when and in what order components get their per-frame hooks. An enabled component passes
 * through the first-frame queue once, then sits in one sorted list for each per-frame kind it
 * overrides until it is disabled. Hooks may change these containers while they run, so each pass
 * works on its own copy and checks every component again just before calling it.
 */
#include "engine/object/object_system.h"

#include "engine/object/object_system_detail.h"

#include <algorithm>

namespace vd {

using detail::Guarded;
using detail::HooksOf;
using detail::RankOf;

// Dispatch: the per-frame hook lists in rank-then-creation order, first-frame hooks, and the
// application events sent to every live component.

void ObjectSystem::QueueFirstFrame(Component& c) {
  // Keeps a single entry for a component that is disabled and enabled again before its first
  // frame.
  if (c._startQueued) return;
  if (HooksOf(c) == 0) {
    c._started = true;  // nothing to dispatch: no need to wait for phase 4
    return;
  }
  c._startQueued = true;
  _firstFrameQueue.push_back(&c);
}

void ObjectSystem::AddToLists(Component& c) {
  if (c._inLists) return;
  c._inLists = true;
  uint32_t h = HooksOf(c);
  // The entry copies rank and sequence, so a later Resequence does not move a component that is
  // already listed.
  Entry e{RankOf(c), c._sequence, &c};
  auto insert = [&](DispatchList& list) {
    // Lower ranks come first, then older components. With (0,5), (0,9), (10,2) in the list, (0,7)
    // goes in between the first two.
    auto it = std::upper_bound(list.begin(), list.end(), e, [](const Entry& a, const Entry& b) {
      return a.rank != b.rank ? a.rank < b.rank : a.sequence < b.sequence;
    });
    list.insert(it, e);
  };
  if (h & kHookFrame) insert(_frame);
  if (h & kHookAfterFrame) insert(_afterFrame);
  if (h & kHookPhysicsStep) insert(_physicsStep);
  if (h & kHookOverlay) insert(_overlay);
}

void ObjectSystem::RemoveFromLists(Component& c) {
  if (!c._inLists) return;
  c._inLists = false;
  auto remove = [&](DispatchList& list) { std::erase_if(list, [&](const Entry& e) { return e.component == &c; }); };
  // Relies on HooksOf giving the same kinds as when the component was added; otherwise a stale
  // entry would stay behind.
  uint32_t h = HooksOf(c);
  if (h & kHookFrame) remove(_frame);
  if (h & kHookAfterFrame) remove(_afterFrame);
  if (h & kHookPhysicsStep) remove(_physicsStep);
  if (h & kHookOverlay) remove(_overlay);
}

void ObjectSystem::RunFirstFrames() {
  if (_firstFrameQueue.empty()) return;
  // Components enabled by the hooks below go into the emptied queue and wait for the next call.
  auto batch = std::move(_firstFrameQueue);
  _firstFrameQueue.clear();
  std::stable_sort(batch.begin(), batch.end(), [](Component* a, Component* b) {
    int ra = RankOf(*a), rb = RankOf(*b);
    return ra != rb ? ra < rb : a->_sequence < b->_sequence;
  });
  // Cleared for the whole batch before any hook, so that one disabled by an earlier hook can queue
  // again when it is re-enabled. If that happens before its turn it is in both the batch and the
  // queue, and the _started test drops the second entry.
  for (Component* c : batch) c->_startQueued = false;
  for (size_t i = 0; i < batch.size(); ++i) {
    Component* c = batch[i];
    if (c->_dead || c->_started || c->_object->_destroyRequested) continue;
    if (!c->_live) continue;  // disabled meanwhile: queued again when enabled
    // Set before the hook, so that a component that disables and re-enables itself there goes
    // straight to the lists instead of queueing again.
    c->_started = true;
    Guarded(*c, "First frame", [&] { c->OnFirstFrame(); });
    if (c->_live && !c->_dead) AddToLists(*c);
  }
}

// A component that joins the list during the pass is first called in the next one; one disabled
// during it is skipped. The snapshot holds plain pointers, so the graveyard must not be freed
// until the pass ends.
void ObjectSystem::RunHooks(DispatchList& list, void (Component::*hook)()) {
  if (list.empty()) return;
  std::vector<Component*> snapshot;
  snapshot.reserve(list.size());
  for (auto& e : list) snapshot.push_back(e.component);
  for (Component* c : snapshot) {
    if (!c->_live || c->_dead || c->_object->_destroyRequested) continue;
    Guarded(*c, "Frame hook", [&] { (c->*hook)(); });
  }
}

void ObjectSystem::RunPhysicsStepHooks() { RunHooks(_physicsStep, &Component::OnPhysicsStep); }

void ObjectSystem::RunFrameHooks() { RunHooks(_frame, &Component::OnFrame); }

void ObjectSystem::RunAfterFrameHooks() { RunHooks(_afterFrame, &Component::OnAfterFrame); }

void ObjectSystem::RunOverlayHooks() { RunHooks(_overlay, &Component::OnOverlay); }

namespace {
// Collects the live components first and calls them afterwards, through weak handles, so that one
// destroyed by an earlier call reads as none. The order is that of the object registry, not of
// rank.
template <class F>
void ForEachLive(const std::vector<SceneObject*>& objects, F&& f) {
  std::vector<Ref<Component>> live;
  for (SceneObject* o : objects) {
    if (o->IsDestroyRequested()) continue;
    for (auto& c : o->Components()) {
      if (c->IsActiveAndEnabled()) live.emplace_back(c.get());
    }
  }
  for (auto& r : live) {
    if (Component* c = r.Get(); c && c->IsActiveAndEnabled() && !c->GetObject().IsDestroyRequested()) f(*c);
  }
}
}  // namespace

void ObjectSystem::BroadcastPause(bool paused) {
  ForEachLive(AllObjects(), [&](Component& c) { Guarded(c, "Pause", [&] { c.OnAppPause(paused); }); });
}

void ObjectSystem::BroadcastFocus(bool focused) {
  ForEachLive(AllObjects(), [&](Component& c) { Guarded(c, "Focus", [&] { c.OnAppFocus(focused); }); });
}

void ObjectSystem::BroadcastQuit() {
  ForEachLive(AllObjects(), [&](Component& c) { Guarded(c, "Quit", [&] { c.OnAppQuit(); }); });
}

}  // namespace vd
