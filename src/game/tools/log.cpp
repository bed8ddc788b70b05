/*
 * Turns a message and its source into one entry of the engine's log. WriteFrom wraps the text with
 * the type and name of a component or data asset and hands it to Write, which maps the kind to the
 * engine's level and attaches the object's id and name. Both ask Allowed first, so WriteFrom
 * formats nothing for a level that is switched off.
 */
#include "game/tools/log.h"

#include "engine/object/scene_object.h"

namespace game {
std::string Log::MonoText(std::string_view message, const vd::Component& component) {
  return fmt::format(fmt::runtime(LOG_MONO_FORMAT), message, component.TypeName(), component.GetObject().Name());
}

std::string Log::ScriptableText(std::string_view message, const vd::DataAsset& asset) {
  return fmt::format(fmt::runtime(LOG_SCRIPTABLE_FORMAT), message, asset.TypeName(), asset.Name());
}

bool Log::Allowed(Kind kind) {
  switch (kind) {
    case Kind::Info:
      // With logLevel at WARNING (1), Info fails 1 > 1 and is dropped, while Warning passes 1 > 0.
      return IsDebug();
    case Kind::Warning:
      return IsWarning();
    case Kind::Error:
      return IsError();
  }
  return false;
}

void Log::Write(Kind kind, std::string_view text, const vd::EngineObject* context) {
  if (!Allowed(kind)) return;
  const vd::LogLevel level = kind == Kind::Error     ? vd::LogLevel::Error
                             : kind == Kind::Warning ? vd::LogLevel::Warning
                                                     : vd::LogLevel::Info;
  if (!context) {
    vd::Log::Write(level, text);
    return;
  }
  const vd::LogContext where{context->InstanceId(), context->Name()};
  vd::Log::Write(level, text, &where);
}

void Log::WriteFrom(Kind kind, const vd::Component* component, std::string_view message) {
  if (!Allowed(kind)) return;
  if (!component) {
    // A component that is gone: the message still reaches the log.
    Write(kind, fmt::format(fmt::runtime(LOG_MONO_FORMAT), message, "none", "none"), nullptr);
    return;
  }
  // A component's line points at the scene object carrying it; a data asset is its own context.
  Write(kind, MonoText(message, *component), &component->GetObject());
}

void Log::WriteFrom(Kind kind, const vd::DataAsset* asset, std::string_view message) {
  if (!Allowed(kind)) return;
  if (!asset) {
    Write(kind, fmt::format(fmt::runtime(LOG_SCRIPTABLE_FORMAT), message, "none", "none"), nullptr);
    return;
  }
  Write(kind, ScriptableText(message, *asset), asset);
}

}  // namespace game
