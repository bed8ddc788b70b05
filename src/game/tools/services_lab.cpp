/*
 * Sends advertising requests through the services bridge and records the answers. A routine
 * started at the first frame sends the rewarded ones in turn, and the overlay buttons call the
 * same request methods. Both ways share _waiting, which allows one open rewarded request at a
 * time, and _inRequest, which is set while the bridge call runs and so tells an immediate answer
 * from a later one.
 */
#include "game/tools/services_lab.h"

#include "engine/core/log.h"
#include "engine/time/time.h"
#include "game/services/max_manager.h"
#include "game/services/tavlo_bridge.h"
#include "sdk/ads/ad_mediation.h"

#include <imgui.h>

namespace game {

void ServicesLab::Describe(vd::TypeBuilder<ServicesLab>& t) {
  t.Field("_requests", &ServicesLab::_requests);
  t.Field("_firstDelay", &ServicesLab::_firstDelay);
  t.Field("_interval", &ServicesLab::_interval);
}
VD_REGISTER(ServicesLab)

void ServicesLab::OnFirstFrame() { StartRoutine(IE_Requests()); }

vd::Routine ServicesLab::IE_Requests() {
  // Both are looked up again at each check, since either may come up after this component.
  co_await vd::WaitUntil([] {
    auto* ads = vd::sdk::AdMediation::Current();
    return TavloBridge::instance() && ads && ads->IsInitialized();
  });
  co_await vd::WaitRealSeconds(_firstDelay);
  for (int i = 0; i < _requests; ++i) {
    RequestRewarded();
    // An answer given inside the call has already cleared _waiting, and this wait ends at once. If
    // a button's request was still open, this pass asked nothing and waits for that answer
    // instead.
    co_await vd::WaitWhile([this] { return _waiting; });
    co_await vd::WaitRealSeconds(_interval);
  }
  _done = true;
  vd::Log::Info("ServicesLab: {} rewarded requests, {} granted", _asked, _granted);
}

void ServicesLab::RequestRewarded() {
  TavloBridge* bridge = TavloBridge::instance();
  if (!bridge || _waiting) return;
  int n = ++_asked;
  double asked = vd::Time::RealNow();
  // Both flags are set before the call because the callback may run inside it; set afterwards,
  // _waiting would stay true and block later requests.
  _waiting = true;
  _inRequest = true;
  bridge->ShowRewarded(RewardedCallback(this, [this, n, asked](RewardedResult result) {
    std::string line =
        fmt::format("rewarded request {} answered {} {}", n, RewardedResultName(result),
                    _inRequest ? std::string("at once") : fmt::format("after {:.1f} s", vd::Time::RealNow() - asked));
    if (result == RewardedResult::Granted) ++_granted;
    _answers.push_back(line);
    _waiting = false;
    vd::Log::Info("ServicesLab: {}; granted so far {}", line, _granted);
  }));
  _inRequest = false;
}

void ServicesLab::RequestInterstitial() {
  TavloBridge* bridge = TavloBridge::instance();
  if (!bridge) return;
  _inRequest = true;
  bridge->ShowInterstitial(ServiceCallback(this, [this] {
    std::string line = std::string("interstitial answered ") + (_inRequest ? "at once" : "when it closed");
    // Interstitials go on the same list, so Answered() can exceed Asked(), which counts rewarded
    // requests.
    _answers.push_back(line);
    vd::Log::Info("ServicesLab: {}", line);
  }));
  _inRequest = false;
}

void ServicesLab::OnOverlay() {
  auto* ads = vd::sdk::AdMediation::Current();
  TavloBridge* bridge = TavloBridge::instance();
  // An advertisement covers everything, this window too.
  if (!ads || !bridge || ads->IsShowingFullScreen()) return;
  ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(300, 320), ImGuiCond_FirstUseEver);
  if (!ImGui::Begin("Services lab")) {
    ImGui::End();
    return;
  }
  ImGui::Text("ads: %s, %s", vd::sdk::AdsModeName(ads->Mode()), ads->IsInitialized() ? "started" : "starting");
  if (ImGui::Button("Rewarded")) RequestRewarded();
  ImGui::SameLine();
  if (ImGui::Button("Interstitial")) RequestInterstitial();
  ImGui::SameLine();
  if (ImGui::Button("App open") && bridge->MaxManager()) bridge->MaxManager()->ShowAOA();
  if (ImGui::Button("Banner on")) bridge->ShowBanner();
  ImGui::SameLine();
  if (ImGui::Button("Banner off")) bridge->HideBanner();
  ImGui::SameLine();
  if (ImGui::Button("Review")) bridge->ShowReviewInApp();
  ImGui::Text("granted %d of %d", _granted, _asked);
  ImGui::Separator();
  // Newest first, at most 8: of 11 answers, the 11th down to the 4th are shown.
  for (auto it = _answers.rbegin(); it != _answers.rend() && it - _answers.rbegin() < 8; ++it) {
    ImGui::TextWrapped("%s", it->c_str());
  }
  ImGui::End();
}

}  // namespace game
