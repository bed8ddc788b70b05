// TraceLog: what a run did, as JSON lines in a file (--trace FILE), for tests and outside
// checks that follow a whole run. Each line is written and flushed when the event happens, so a
// run that is killed leaves a usable file. Every line starts with the frame (0 before the first
// frame), the real time and the game time in seconds, then the event and its fields:
//
//   {"frame":0,"real":0.0000,"game":0.0000,"event":"scene_requested","op":"load","scene":"Desert"}
//   {"frame":1,"real":0.0167,"game":0.0167,"event":"scene_completed","op":"load","scene":"Desert","ok":true}
//   {"frame":1,"real":0.0167,"game":0.0167,"event":"active_scene","from":null,"to":"Desert"}
//   {"frame":9,"real":0.1500,"game":0.1500,"event":"scene_unloaded","scene":"Desert"}
//   {"frame":40,"real":0.6667,"game":0.6667,"event":"time_scale","from":1,"to":0.125}
//   {"frame":41,"real":0.6833,"game":0.6687,"event":"bodies_to_dynamic","count":343}
//   {"frame":12,"real":0.2000,"game":0.2000,"event":"activated","object":"PanelSetting","scene":"PanelSample"}
//   {"frame":30,"real":0.5000,"game":0.5000,"event":"deactivated","object":"PanelSetting","scene":"PanelSample"}
//
// A failed operation's "scene_completed" has "ok":false and an "error". "activated" and
// "deactivated" are written for objects marked "trace": true in scene or prefab JSON, each time
// they become active or inactive in hierarchy, at a load and a destruction too.
//
// An engine holds a trace only when a run asks for one; every place that reports checks for it
// first, so a run without one pays nothing more.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace vd {

class TraceLog {
 public:
  struct Stamp {
    unsigned long long frame = 0;
    double real = 0;
    double game = 0;
  };

  // Creates (or empties) the file; null with the system's reason in `error`.
  static std::unique_ptr<TraceLog> Open(const std::filesystem::path& file, std::string& error);
  ~TraceLog();
  TraceLog(const TraceLog&) = delete;
  TraceLog& operator=(const TraceLog&) = delete;

  const std::filesystem::path& File() const { return _file; }
  // Where the frame and the times of each line come from (the engine's clock).
  void SetStampSource(std::function<Stamp()> source) { _stamp = std::move(source); }

  void SceneRequested(bool load, std::string_view scene);
  void SceneCompleted(bool load, std::string_view scene, bool ok, std::string_view error);
  void SceneUnloaded(std::string_view scene);
  // Empty names are written as null (no active scene).
  void ActiveSceneChanged(std::string_view from, std::string_view to);
  void TimeScaleChanged(float from, float to);
  void BodiesToDynamic(int count);
  void ObjectActivation(bool active, std::string_view object, std::string_view scene);

  // One line: `fields` is the rest of a JSON object (`"key":value,...`), or empty.
  void Write(std::string_view event, std::string_view fields);

 private:
  TraceLog(std::filesystem::path file, std::FILE* out);

  std::filesystem::path _file;
  std::FILE* _out = nullptr;
  std::function<Stamp()> _stamp;
  std::mutex _mutex;
  bool _failed = false;
};

}  // namespace vd
