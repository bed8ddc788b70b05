// Event channels: data assets between senders and listeners. A sender raises the channel it
// references; every component that subscribed to the same asset is called, in the order the
// handlers were added. Listeners add their handler when enabled and remove it when disabled.
#pragma once

#include "engine/asset/asset.h"
#include "engine/core/math.h"
#include "engine/core/multicast.h"
#include "engine/object/type_info.h"

#include <string>

namespace vd {
// The channels pass these types on by pointer or reference, so declarations are enough here.
class SceneObject;
class Transform;
struct SceneReference;
}  // namespace vd

namespace game {

class GameSceneSO;

VD_ENUM(TypeInput, int, None, Tap, Up, Right, Left, Down, Hold, End)

class SerializableSO : public vd::DataAsset {
  VD_TYPE(SerializableSO, vd::DataAsset)
 public:
  static void Describe(vd::TypeBuilder<SerializableSO>& t);
  const std::string& Guid() const { return _guid; }

 protected:
  // Filled through the field that Describe names; the class offers no setter, and Guid() returns a
  // reference that is valid no longer than the asset.
  std::string _guid;
};

class DescriptionBaseSO : public SerializableSO {
  VD_TYPE(DescriptionBaseSO, SerializableSO)
 public:
  static void Describe(vd::TypeBuilder<DescriptionBaseSO>& t);
  std::string description;
};

// Gives a channel its description but no guid. The bool, object, input and fade channels derive
// from vd::DataAsset directly and have neither.
class EventChannelBaseSO : public vd::DataAsset {
  VD_TYPE(EventChannelBaseSO, vd::DataAsset)
 public:
  static void Describe(vd::TypeBuilder<EventChannelBaseSO>& t);
  std::string description;
};

class VoidEventChannelSO : public EventChannelBaseSO {
  VD_TYPE(VoidEventChannelSO, EventChannelBaseSO)
 public:
  vd::Multicast<> OnEventRaised;
  void RaiseEvent() { OnEventRaised.Invoke(); }
};

class BoolEventChannelSO : public vd::DataAsset {
  VD_TYPE(BoolEventChannelSO, vd::DataAsset)
 public:
  vd::Multicast<bool> OnEventRaised;
  void RaiseEvent(bool value) { OnEventRaised.Invoke(value); }
  // Clears the handlers of all subscribers, so a listener that wants to leave alone should remove
  // its own handler instead.
  void UnsubscribeAll();
};

class IntEventChannelSO : public EventChannelBaseSO {
  VD_TYPE(IntEventChannelSO, EventChannelBaseSO)
 public:
  vd::Multicast<int> OnEventRaised;
  void RaiseEvent(int value) { OnEventRaised.Invoke(value); }
};

class ObjectEventChannelSO : public vd::DataAsset {
  VD_TYPE(ObjectEventChannelSO, vd::DataAsset)
 public:
  // The pointer is passed on unchecked, null included, so handlers have to test it before use.
  vd::Multicast<vd::SceneObject*> OnEventRaised;
  void RaiseEvent(vd::SceneObject* value) { OnEventRaised.Invoke(value); }
};

class TransformEventChannelSO : public EventChannelBaseSO {
  VD_TYPE(TransformEventChannelSO, EventChannelBaseSO)
 public:
  // Null is passed on here too, as in ObjectEventChannelSO.
  vd::Multicast<vd::Transform*> OnEventRaised;
  void RaiseEvent(vd::Transform* value) { OnEventRaised.Invoke(value); }
};

class InputEventChannelSO : public vd::DataAsset {
  VD_TYPE(InputEventChannelSO, vd::DataAsset)
 public:
  vd::Multicast<TypeInput> OnEventRaised;
  void RaiseEvent(TypeInput value) { OnEventRaised.Invoke(value); }
};

class LoadEventChannelSO : public EventChannelBaseSO {
  VD_TYPE(LoadEventChannelSO, EventChannelBaseSO)
 public:
  // Handlers receive the scene to load, then whether to show the loading screen.
  vd::Multicast<GameSceneSO*, bool> OnLoadingRequested;
  void RaiseEvent(GameSceneSO* locationToLoad, bool showLoadingScreen);
};

class LoadSceneAssetEventChannelSO : public EventChannelBaseSO {
  VD_TYPE(LoadSceneAssetEventChannelSO, EventChannelBaseSO)
 public:
  // The scene arrives by reference to the sender's object. A handler that finishes the load after
  // the call returns needs its own copy.
  vd::Multicast<const vd::SceneReference&, bool> OnLoadingRequested;
  void RaiseEvent(const vd::SceneReference& levelToLoad, bool showLoadingScreen);
};

class FadeChannelSO : public vd::DataAsset {
  VD_TYPE(FadeChannelSO, vd::DataAsset)
 public:
  // The arguments are the direction (true for a fade in), the duration and the colour. Both
  // directions share this one event, so a handler has to look at the first argument.
  vd::Multicast<bool, float, vd::Color> OnEventRaised;
  void Fade(bool fadeIn, float duration, vd::Color color);
  // An all-zero colour becomes opaque black.
  void FadeIn(float duration, vd::Color color);
  // Unlike FadeIn, this passes the colour on as given, even when all four components are zero.
  void FadeOut(float duration, vd::Color color) { Fade(false, duration, color); }
};

}  // namespace game
