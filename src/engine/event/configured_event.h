// ConfiguredEvent<A>: an event whose targets are set in scene data: a list of (object,
// component type, method name, fixed argument) calls, invoked in order, plus handlers added by
// code. With a payload type A, a target method that takes one argument and names no fixed
// argument receives the payload.
//
//   "onClick": [{"target": "panel", "component": "PanelHome", "method": "Play_OnClick"},
//               {"target": "fx", "method": "SetActive", "arg": false}]
//
// A method on the object itself (no "component") is one of: SetActive(bool).
#pragma once

#include "engine/core/multicast.h"
#include "engine/object/scene_object.h"
#include "engine/serial/codec.h"

#include <string>
#include <type_traits>
#include <vector>

namespace vd {

struct ConfiguredCall {
  Ref<SceneObject> target;
  std::string component;  // type name; empty for the object itself
  std::string method;
  MethodArg arg;  // monostate: none given
};

namespace detail {
void InvokeConfiguredCall(const ConfiguredCall& call, const MethodArg& payload);
void ReadConfiguredCalls(std::vector<ConfiguredCall>& calls, const Json& j, LoadContext& ctx);
Json WriteConfiguredCalls(const std::vector<ConfiguredCall>& calls, SaveContext& ctx);

template <class A>
MethodArg ToArg(const A& a) {
  if constexpr (std::is_same_v<A, bool>) {
    return a;
  } else if constexpr (std::is_integral_v<A>) {
    return static_cast<int>(a);
  } else if constexpr (std::is_floating_point_v<A>) {
    return static_cast<float>(a);
  } else if constexpr (std::is_convertible_v<A, std::string>) {
    return std::string(a);
  } else {
    return {};
  }
}
}  // namespace detail

template <class... A>
class ConfiguredEvent {
  static_assert(sizeof...(A) <= 1, "a configured event carries at most one value");

 public:
  std::vector<ConfiguredCall> calls;
  Multicast<A...> listeners;

  void Invoke(A... args) {
    MethodArg payload;
    if constexpr (sizeof...(A) == 1) payload = detail::ToArg(args...);
    auto snapshot = calls;
    for (auto& c : snapshot) detail::InvokeConfiguredCall(c, payload);
    listeners.Invoke(args...);
  }
  bool HasTargets() const { return !calls.empty() || listeners.HasHandlers(); }
};

template <class... A>
struct Codec<ConfiguredEvent<A...>> {
  static void Read(ConfiguredEvent<A...>& e, const Json& j, LoadContext& ctx) {
    detail::ReadConfiguredCalls(e.calls, j, ctx);
  }
  static Json Write(const ConfiguredEvent<A...>& e, SaveContext& ctx) {
    return detail::WriteConfiguredCalls(e.calls, ctx);
  }
};

}  // namespace vd
