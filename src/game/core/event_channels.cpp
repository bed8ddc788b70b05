/*
 * Passes requests for scene loads and screen fades to the handlers subscribed to a channel asset,
 * and registers the asset types with their configured fields. The two load channels log a warning
 * when nobody listens, since the request would otherwise be lost unnoticed, while a fade without
 * listeners is dropped silently. FadeIn settles its colour first and then goes through Fade.
 */
#include "game/core/event_channels.h"

#include "engine/core/log.h"
#include "engine/object/type_builder.h"
#include "engine/scene/scene_reference.h"

namespace game {

void SerializableSO::Describe(vd::TypeBuilder<SerializableSO>& t) { t.Field("_guid", &SerializableSO::_guid); }
void DescriptionBaseSO::Describe(vd::TypeBuilder<DescriptionBaseSO>& t) {
  t.Field("description", &DescriptionBaseSO::description);
}
void EventChannelBaseSO::Describe(vd::TypeBuilder<EventChannelBaseSO>& t) {
  t.Field("description", &EventChannelBaseSO::description);
}

VD_REGISTER(SerializableSO)
VD_REGISTER(DescriptionBaseSO)
VD_REGISTER(EventChannelBaseSO)
VD_REGISTER(VoidEventChannelSO)
VD_REGISTER(BoolEventChannelSO)
VD_REGISTER(IntEventChannelSO)
VD_REGISTER(ObjectEventChannelSO)
VD_REGISTER(TransformEventChannelSO)
VD_REGISTER(InputEventChannelSO)
VD_REGISTER(LoadEventChannelSO)
VD_REGISTER(LoadSceneAssetEventChannelSO)
VD_REGISTER(FadeChannelSO)

namespace {
constexpr const char* kNobodyLoads =
    "A Scene loading was requested, but nobody picked it up. Check why there is no SceneLoader already "
    "present, and make sure it's listening on this Load Event channel.";
}

void BoolEventChannelSO::UnsubscribeAll() {
  // Goes by handler id, so it also removes handlers that the caller did not add.
  for (auto id : OnEventRaised.Ids()) OnEventRaised.Remove(id);
}

void LoadEventChannelSO::RaiseEvent(GameSceneSO* locationToLoad, bool showLoadingScreen) {
  if (OnLoadingRequested.HasHandlers()) {
    OnLoadingRequested.Invoke(locationToLoad, showLoadingScreen);
  } else {
    vd::Log::Warning("{}", kNobodyLoads);
  }
}

void LoadSceneAssetEventChannelSO::RaiseEvent(const vd::SceneReference& levelToLoad, bool showLoadingScreen) {
  if (OnLoadingRequested.HasHandlers()) {
    OnLoadingRequested.Invoke(levelToLoad, showLoadingScreen);
  } else {
    vd::Log::Warning("{}", kNobodyLoads);
  }
}

void FadeChannelSO::Fade(bool fadeIn, float duration, vd::Color color) {
  if (OnEventRaised.HasHandlers()) OnEventRaised.Invoke(fadeIn, duration, color);
}

void FadeChannelSO::FadeIn(float duration, vd::Color color) {
  // Summed in this order, in single precision.
  float sq = color.r * color.r;
  sq += color.g * color.g;
  sq += color.b * color.b;
  sq += color.a * color.a;
  // The sum is the squared length over all four components, alpha included: (0, 0, 0, 0) gives 0
  // and is replaced, while (0, 0, 0, 0.5) gives 0.25 and is kept.
  if (sq < 1e-10f) color = vd::Color(0, 0, 0, 1);
  Fade(true, duration, color);
}

}  // namespace game
