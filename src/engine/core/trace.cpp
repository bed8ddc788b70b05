/*
 * Writes run events to a file as one JSON object per line. The event methods only build the field
 * text, quoting names and turning values JSON cannot hold into null, and Write adds the stamp,
 * appends the line under a mutex and flushes it. A write error stops the trace for good but not
 * the run.
 */
#include "engine/core/trace.h"

#include "engine/core/log.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace vd {
namespace {

// A JSON text; names that are not valid UTF-8 keep the readable part.
std::string Quoted(std::string_view text) {
  // Without the replace handler, dump throws on invalid UTF-8; with it, bad bytes become the
  // replacement character.
  return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string NameOrNull(std::string_view text) { return text.empty() ? std::string("null") : Quoted(text); }

// JSON has no infinity or NaN. Finite values use the shortest text that reads back the same, so
// 0.125f gives 0.125 and 1.0f gives 1.
std::string Number(float v) { return std::isfinite(v) ? fmt::format("{}", v) : std::string("null"); }

const char* OpName(bool load) { return load ? "load" : "unload"; }

}  // namespace

std::unique_ptr<TraceLog> TraceLog::Open(const std::filesystem::path& file, std::string& error) {
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) {
    error = fmt::format("'{}' cannot be written: {}", file.string(), std::strerror(errno));
    return nullptr;
  }
  return std::unique_ptr<TraceLog>(new TraceLog(file, out));
}

TraceLog::TraceLog(std::filesystem::path file, std::FILE* out) : _file(std::move(file)), _out(out) {}

TraceLog::~TraceLog() {
  if (_out) std::fclose(_out);
}

void TraceLog::Write(std::string_view event, std::string_view fields) {
  // Until a stamp source is set, lines carry frame 0 and zero times.
  Stamp s = _stamp ? _stamp() : Stamp{};
  // The object is left open here: doubled braces print as one, and the closing brace follows the
  // optional fields. `fields` is pasted in unescaped, so callers must pass finished JSON.
  std::string line =
      fmt::format(R"({{"frame":{},"real":{:.4f},"game":{:.4f},"event":{})", s.frame, s.real, s.game, Quoted(event));
  if (!fields.empty()) {
    line += ',';
    line += fields;
  }
  line += "}\n";
  std::lock_guard lock(_mutex);
  // Set by the first failed write or flush, so the error is logged once and later events are
  // dropped.
  if (_failed) return;
  // Flushed line by line: a run that is killed keeps every event up to its end.
  if (std::fwrite(line.data(), 1, line.size(), _out) != line.size() || std::fflush(_out) != 0) {
    _failed = true;
    Log::Error("The trace '{}' cannot be written any more: {}", _file.string(), std::strerror(errno));
  }
}

void TraceLog::SceneRequested(bool load, std::string_view scene) {
  Write("scene_requested", fmt::format(R"("op":"{}","scene":{})", OpName(load), Quoted(scene)));
}

void TraceLog::SceneCompleted(bool load, std::string_view scene, bool ok, std::string_view error) {
  std::string fields = fmt::format(R"("op":"{}","scene":{},"ok":{})", OpName(load), Quoted(scene), ok);
  if (!ok) fields += R"(,"error":)" + Quoted(error);
  Write("scene_completed", fields);
}

void TraceLog::SceneUnloaded(std::string_view scene) { Write("scene_unloaded", R"("scene":)" + Quoted(scene)); }

void TraceLog::ActiveSceneChanged(std::string_view from, std::string_view to) {
  Write("active_scene", fmt::format(R"("from":{},"to":{})", NameOrNull(from), NameOrNull(to)));
}

void TraceLog::TimeScaleChanged(float from, float to) {
  Write("time_scale", fmt::format(R"("from":{},"to":{})", Number(from), Number(to)));
}

void TraceLog::BodiesToDynamic(int count) { Write("bodies_to_dynamic", fmt::format(R"("count":{})", count)); }

void TraceLog::ObjectActivation(bool active, std::string_view object, std::string_view scene) {
  // The object name is quoted even when empty, while an empty scene name becomes null.
  Write(active ? "activated" : "deactivated",
        fmt::format(R"("object":{},"scene":{})", Quoted(object), NameOrNull(scene)));
}

}  // namespace vd
