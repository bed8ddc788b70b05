/*
 * Runs, reads and writes the method calls that scene data attaches to an event. Reading checks the
 * shape of each call and its method name, and for components the type too, so mistakes surface at
 * load. Invoking looks the target and component up anew each time, since either may be missing by
 * then.
 */
#include "engine/event/configured_event.h"

#include "engine/core/log.h"

namespace vd::detail {

void InvokeConfiguredCall(const ConfiguredCall& call, const MethodArg& payload) {
  SceneObject* o = call.target.Get();
  if (!o) return;  // its object is gone: nothing to call
  // A fixed argument wins over the event's value: with "arg": false, an event that carries true
  // still passes false.
  const MethodArg& arg = std::holds_alternative<std::monostate>(call.arg) ? payload : call.arg;
  if (call.component.empty()) {
    if (call.method == "SetActive") {
      // Anything but a bool counts as false, so a call with neither an argument nor a bool payload
      // deactivates the object.
      o->SetActive(std::holds_alternative<bool>(arg) ? std::get<bool>(arg) : false);
    } else {
      Log::Warning("Configured call '{}' on '{}': unknown object method", call.method, o->Name());
    }
    return;
  }
  Component* c = o->GetComponentByTypeName(call.component);
  if (!c) {
    Log::Warning("Configured call '{}': '{}' has no {}", call.method, o->Name(), call.component);
    return;
  }
  c->CallByName(call.method, arg);
}

void ReadConfiguredCalls(std::vector<ConfiguredCall>& calls, const Json& j, LoadContext& ctx) {
  // Cleared before the null check, so null data gives an empty list rather than keeping old calls.
  calls.clear();
  if (j.is_null()) return;
  if (!j.is_array()) ctx.Fail("expected a list of calls");
  // Sized once before the loop, so no element moves while its target is being read.
  calls.resize(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    LoadContext::Scope s(ctx, "call", i);
    const Json& cj = j[i];
    if (!cj.is_object() || !cj.contains("target") || !cj.contains("method") || !cj["method"].is_string()) {
      ctx.Fail("a call needs \"target\" and \"method\"");
    }
    for (auto& [key, v] : cj.items()) {
      // Unknown keys are refused, so a misspelt "args" is reported instead of silently dropping
      // the argument.
      if (key != "target" && key != "component" && key != "method" && key != "arg")
        ctx.Fail("unknown key '" + key + "'");
    }
    ConfiguredCall& c = calls[i];
    Codec<Ref<SceneObject>>::Read(c.target, cj["target"], ctx);
    c.method = cj["method"].get<std::string>();
    if (cj.contains("component")) {
      if (!cj["component"].is_string()) ctx.Fail("component must be a type name");
      c.component = cj["component"].get<std::string>();
      const TypeInfo* t = TypeRegistry::Find(c.component);
      // The next check dereferences t, so this one depends on Fail not returning.
      if (!t || t->kind != TypeKind::Component) ctx.Fail("unknown component type '" + c.component + "'");
      if (!t->FindMethod(c.method)) ctx.Fail(c.component + " has no method '" + c.method + "'");
    } else if (c.method != "SetActive") {
      ctx.Fail("unknown object method '" + c.method + "'");
    }
    if (cj.contains("arg")) {
      const Json& a = cj["arg"];
      if (a.is_boolean()) {
        c.arg = a.get<bool>();
      } else if (a.is_number_integer()) {
        c.arg = a.get<int>();
      } else if (a.is_number()) {
        c.arg = a.get<float>();
      } else if (a.is_string()) {
        c.arg = a.get<std::string>();
      } else {
        ctx.Fail("arg must be a bool, number or text");
      }
    }
  }
}

Json WriteConfiguredCalls(const std::vector<ConfiguredCall>& calls, SaveContext& ctx) {
  Json out = Json::array();
  for (auto& c : calls) {
    Json j;
    j["target"] = Codec<Ref<SceneObject>>::Write(c.target, ctx);
    if (!c.component.empty()) j["component"] = c.component;
    j["method"] = c.method;
    std::visit(
        [&](auto&& v) {
          using V = std::decay_t<decltype(v)>;
          // No "arg" key is written for an empty argument, so that it reads back as none and the
          // call still receives the event's payload.
          if constexpr (!std::is_same_v<V, std::monostate>) j["arg"] = v;
        },
        c.arg);
    out.push_back(j);
  }
  return out;
}

}  // namespace vd::detail
