// voxel-duel: the game. Windowed by default; --headless runs without a window.
// Exit codes: 0 when the run ended normally, 1 when the start or the run failed, 2 for a bad
// command line.
#include "engine/app/command_line.h"
#include "engine/app/engine.h"
#include "engine/app/input_script.h"
#include "engine/app/platform.h"
#include "engine/app/window.h"
#include "engine/asset/asset_store.h"
#include "engine/audio/audio_module.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/render/render_module.h"
#include "engine/scene/scene.h"
#include "engine/time/clock_setting.h"
#include "sdk/ads/ad_mediation.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace {

// A handler may do little more than set a flag of this type. The frame loop tests it between
// frames, so Ctrl+C ends the run through the normal shutdown instead of cutting it off.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

// Filled by the option handlers of MakeCommandLine, which keep references to it, so it has to
// outlive the command line object.
struct Options {
  bool headless = false;
  // Negative means no limit; the parser accepts only 1 and up, so the marker cannot come from the
  // user.
  long long frames = -1;
  std::filesystem::path dataDir;
  std::vector<std::filesystem::path> contentDirs;
  std::string scene;
  long long seed = 0;
  bool developer = false;
  std::string screenshot;
  std::string audioOut;
  std::optional<vd::InputScript> inputScript;
  std::filesystem::path trace;
  std::optional<vd::ClockSetting> now;
};

// The options, one entry each; --help lists them in this order.
vd::CommandLine MakeCommandLine(Options& o) {
  using CL = vd::CommandLine;
  CL cli("voxel-duel", "A one-finger duel of voxel fighters. Without options it opens a window and plays.");
  cli.Add({"--headless", "", "run without a window; nothing is drawn (for tests and checks, not for playing)",
           CL::Switch(o.headless)});
  cli.Add({"--frames", "N",
           "stop after N frames (1 to 2147483647); headless, each then steps a fixed 1/60 s, not the real clock",
           CL::Whole(o.frames, 1, INT32_MAX)});
  cli.Add({"--screenshot", "FILE", "write a PNG of frame N (--frames, default 1) and quit; needs a window",
           CL::Text(o.screenshot)});
  cli.Add({"--data-dir", "DIR", "the persistent data folder (default: VD_DATA_DIR, else the user's preference folder)",
           CL::Folder(o.dataDir)});
  cli.Add({"--content-dir", "DIR",
           "a content folder; several are searched in the order given (default: content/ beside the executable)",
           CL::AppendFolder(o.contentDirs)});
  cli.Add({"--scene", "NAME", "start with this scene instead of the first of the build list", CL::Text(o.scene)});
  cli.Add({"--seed", "N", "seed of the random generators (0 to 4294967295); 0, the default, picks one from the clock",
           CL::Whole(o.seed, 0, UINT32_MAX)});
  cli.Add({"--developer", "", "developer tools (cheats, delete-all)", CL::Switch(o.developer)});
  cli.Add({"--audio-out", "FILE", "also write the mixed sound output to a WAV file", CL::Text(o.audioOut)});
  // This handler writes no field of Options: it sets the default mode of the mediation layer right
  // away, which is before main builds the engine.
  cli.Add({"--ads", "MODE",
           "the advertising stand-in for every unit: fill (default), nofill, fail (every show fails to "
           "display) or slow (slow start and loads)",
           [](std::string_view v, std::string& error) {
             vd::sdk::AdsMode mode;
             if (!vd::sdk::ParseAdsMode(std::string(v), mode)) {
               error = "needs fill, nofill, fail or slow";
               return false;
             }
             vd::sdk::AdMediation::SetDefaultMode(mode);
             return true;
           }});
  // The script is read and checked during parsing, so a bad file is refused as a command line
  // error before any window opens.
  cli.Add({"--input-script", "FILE",
           "play the pointer and key actions of FILE (JSON lines, below), in the window or headless",
           [&o](std::string_view v, std::string& error) {
             o.inputScript = vd::InputScript::Load(std::filesystem::path(std::string(v)), error);
             return o.inputScript.has_value();
           }});
  // Only the path is kept here; main opens the file after the whole command line has been
  // accepted, so a line that fails to parse creates no trace file.
  cli.Add({"--trace", "FILE", "write what the run does to FILE as JSON lines (below), each flushed at once",
           [&o](std::string_view v, std::string&) {
             o.trace = std::filesystem::path(std::string(v));
             return true;
           }});
  cli.Add({"--now", "WHEN",
           "start the device clock at \"yyyy-MM-dd HH:mm:ss\" or moved by +1d, +26h, -90m, +30s; it runs on from there",
           [&o](std::string_view v, std::string& error) {
             vd::ClockSetting setting;
             if (!vd::ParseClockSetting(v, setting, error)) return false;
             o.now = setting;
             return true;
           }});
  cli.AddNote(
      "Input scripts (--input-script): one JSON object a line; blank lines and # lines are skipped.\n"
      "  {\"do\": \"down\", \"x\": 0.5, \"y\": 0.25}     also \"move\" and \"up\"; x, y are fractions of the screen\n"
      "                                          from its lower left corner (y up); \"finger\": 0-9\n"
      "  {\"do\": \"tap\", \"object\": \"playButton\"}   the centre of that active UI object, or \"x\", \"y\"\n"
      "  {\"do\": \"key\", \"key\": \"Escape\"}          pressed, released a frame later\n"
      "  {\"do\": \"wait_until\", \"object\": \"N\"}     until that UI object is active, or \"frame\": N\n"
      "  {\"do\": \"screenshot\", \"file\": \"a.png\"}   a PNG of the next frame (skipped without a window)\n"
      "  Lines run in order; \"frame\": N has its input reach frame N (the first is 1), \"at\": S waits\n"
      "  until S seconds of real time have passed; input actions take a frame each. A tap waits until\n"
      "  its object is active, stands still and is uncovered at its centre; a tap or wait_until still\n"
      "  waiting after \"timeout\" seconds (10) fails the run (exit code 1).");
  cli.AddNote("");
  cli.AddNote(
      "Trace (--trace) lines: {\"frame\":F,\"real\":S,\"game\":S,\"event\":E,...}; the events and their fields:\n"
      "  scene_requested, scene_completed   op (load or unload), scene; completed: ok (and error)\n"
      "  scene_unloaded                     scene\n"
      "  active_scene, time_scale           from, to (null: no active scene)\n"
      "  bodies_to_dynamic                  count of bodies made dynamic from kinematic in a physics step\n"
      "  activated, deactivated             object, scene: objects marked \"trace\": true in scene JSON"
      "\n  coins_shown                        object, scene, coins: a coin board's figure at rest");
  cli.AddNote("");
  cli.AddNote("Environment:\n  VD_DATA_DIR   the persistent data folder when --data-dir is not given");
  cli.AddNote("");
  cli.AddNote("Exit codes: 0 normal end, 1 the start or the run failed, 2 a bad command line.");
  return cli;
}

// The result is the exit code, for main to return as it is. Options that can be checked only once
// the engine runs, such as --scene, end here too.
int Refuse(const vd::CommandLine& cli, const std::string& message) {
  (void)cli;
  std::fprintf(stderr, "voxel-duel: %s\n(voxel-duel --help lists the options)\n", message.c_str());
  return 2;
}

std::string Joined(const std::vector<std::string>& items) {
  std::string out;
  for (auto& i : items) out += (out.empty() ? "" : ", ") + i;
  return out;
}

}  // namespace

// Sets up in a fixed order: command line, trace, clock, data folder, signals, window, engine,
// first scene, then the frame loop. Each step can rely on the earlier ones, and a failure returns
// before the next begins. Once the loop runs, trouble is gathered in status so that the end still
// goes through Shutdown.
int main(int argc, char** argv) {
  Options opt;
  const vd::CommandLine cli = MakeCommandLine(opt);
  auto parsed = cli.Parse(argc, argv);
  if (parsed.kind == vd::CommandLine::Result::Kind::Help) {
    std::fputs(cli.Usage().c_str(), stdout);
    return 0;
  }
  if (parsed.kind == vd::CommandLine::Result::Kind::Refused) return Refuse(cli, parsed.error);
  if (!opt.screenshot.empty()) {
    if (opt.headless) return Refuse(cli, "--screenshot needs a window; it cannot be used with --headless");
    // The picture is taken of the last frame, so without --frames the run is a single frame long.
    if (opt.frames < 0) opt.frames = 1;
  }

  std::unique_ptr<vd::TraceLog> trace;
  if (!opt.trace.empty()) {
    std::string traceError;
    trace = vd::TraceLog::Open(opt.trace, traceError);
    if (!trace) return Refuse(cli, "--trace: " + traceError);
  }
  // Set before the engine exists, so that whatever reads the device clock during start-up already
  // sees the chosen time.
  if (opt.now) vd::ApplyClockSetting(*opt.now);

  vd::EngineConfig config;
  config.headless = opt.headless;
  // The window's frames follow the real clock.
  config.steppedClock = opt.headless;
  config.dataDir = opt.dataDir.empty() ? vd::DefaultDataFolder() : opt.dataDir;
  config.contentDirs = opt.contentDirs.empty() ? vd::EngineConfig::DefaultContentDirs() : opt.contentDirs;
  config.developer = opt.developer;
  config.seed = static_cast<unsigned>(opt.seed);

  // Progress that cannot be saved must not look as if it were: stop before anything runs.
  std::string error;
  if (!vd::PrepareDataFolder(config.dataDir, error)) {
    std::fprintf(stderr, "voxel-duel: %s\n", error.c_str());
    return 1;
  }

  // From here on the signals only ask the loop to stop, so an interrupt while the window opens
  // takes effect when the loop condition is first tested.
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  // The window (and its drawing context) outlives the engine, which frees its GPU resources.
  std::unique_ptr<vd::AppWindow> window;
  if (!opt.headless) {
    vd::AppWindow::Failure failure;
    window = vd::AppWindow::Open(vd::WindowOptions{}, error, failure);
    if (!window) {
      if (failure == vd::AppWindow::Failure::NoDisplay) {
        std::fprintf(stderr,
                     "voxel-duel: %s; the game needs a display to be played (--headless runs it without a window, "
                     "for tests and checks)\n",
                     error.c_str());
      } else {
        std::fprintf(stderr, "voxel-duel: %s\n", error.c_str());
      }
      return 1;
    }
    // Filled in before the engine is built from config; a headless run keeps the defaults of
    // EngineConfig.
    config.screenWidth = window->Width();
    config.screenHeight = window->Height();
  }

  int status = 0;
  // Declared outside the engine's block because screenshot callbacks write to it by reference and
  // the engine may hold them until it is destroyed.
  std::string scriptFailure;  // a screenshot of the input script that could not be written
  {
    vd::Engine engine(config);
    std::vector<std::string> folders;
    for (auto& d : engine.Assets().ContentDirs()) folders.push_back(d.string());
    vd::Log::Info("Data folder: {}", config.dataDir.string());
    vd::Log::Info("Content folders: {}", Joined(folders));
    if (opt.now) {
      char buffer[32];
      vd::Log::Info("Device clock: {} (--now)", vd::DeviceClock::Now().Format(buffer));
    }
    if (trace) {
      // The file name is logged first, because the move leaves trace empty.
      vd::Log::Info("Trace: {}", trace->File().string());
      engine.SetTrace(std::move(trace));
    }
    if (!opt.audioOut.empty()) {
      // This text stands when there is no audio module; otherwise a failing RecordOutput is handed
      // the string for its own reason.
      std::string audioError = "this run has no sound output";
      vd::AudioModule* audio = engine.Module<vd::AudioModule>();
      if (!audio || !audio->RecordOutput(opt.audioOut, audioError)) return Refuse(cli, "--audio-out: " + audioError);
    }
    vd::RenderModule* render = engine.Module<vd::RenderModule>();
    // Past this check a window implies a non-null render, which the two screenshot requests below
    // rely on; --screenshot without a window was refused earlier.
    if (window && (!render || !render->HasGpu())) {
      std::fprintf(stderr, "voxel-duel: drawing could not start (see the error above)\n");
      return 1;
    }
    if (!opt.scene.empty()) {
      // The scenes are known only once the engine has its content folders, so this option is
      // checked late but still ends with code 2.
      auto scenes = engine.Scenes().AvailableScenes();
      if (std::find(scenes.begin(), scenes.end(), opt.scene) == scenes.end()) {
        return Refuse(cli, "--scene '" + opt.scene + "': no such scene; the scenes are: " +
                               (scenes.empty() ? "none (in " + Joined(folders) + ")" : Joined(scenes)));
      }
    } else if (engine.Scenes().BuildList().empty()) {
      std::fprintf(stderr, "voxel-duel: no build list: build.json %s\n", engine.Assets().NotFoundText().c_str());
      return 1;
    }

    std::unique_ptr<vd::InputScriptPlayer> script;
    if (opt.inputScript) {
      // Copied before the script is moved away below; the screenshot handler keeps its own copy
      // for messages.
      const std::string name = opt.inputScript->Name();
      script = std::make_unique<vd::InputScriptPlayer>(std::move(*opt.inputScript));
      if (window) {
        script->SetScreenshotHandler([&, name](const std::filesystem::path& file, const vd::ScriptAction& action) {
          const std::string where = name + ":" + std::to_string(action.line);
          // The answer can come after this handler has returned, so file and where are captured by
          // value; scriptFailure lives longer and is captured by reference.
          render->RequestScreenshot(file, [&, file, where](bool ok, const std::string& e) {
            if (ok) {
              vd::Log::Info("Screenshot written: {}", file.string());
            } else if (scriptFailure.empty()) {
              scriptFailure = where + ": screenshot failed: " + e;
            }
          });
        });
      }
    }

    auto op = opt.scene.empty() ? engine.Scenes().LoadAsync(0) : engine.Scenes().LoadAsync(opt.scene);
    // The start lasts until the first scene and every load it set off are done; any scene that
    // fails to load meanwhile ends the run.
    bool starting = true;
    // A window, or a headless run without --frames, keeps to the target frame rate on the real
    // clock; a counted headless run steps a fixed delta as fast as it can.
    const bool paced = window || opt.frames < 0;
    vd::FramePacer pacer;
    bool screenshotDone = false;
    long long frame = 0;
    while (!g_stop && !engine.QuitRequested() && (opt.frames < 0 || frame < opt.frames)) {
      // The fixed step holds when nothing is paced: at a target of 60 it is 1/60 s, about 16.7 ms.
      // A paced run replaces it with what the pacer returns.
      double dt = 1.0 / engine.Clock().TargetFrameRate();
      if (paced) dt = pacer.Wait(engine.Clock().TargetFrameRate());
      // Window events, then scripted input, go in ahead of RunFrame, so both count for the frame
      // about to run.
      if (window) window->PumpEvents(engine);
      if (script) {
        script->BeforeFrame(engine);
        if (script->Failed()) {
          status = 1;
          break;
        }
      }
      // frame has not been raised yet, so frame + 1 is the number of the coming frame: with
      // --frames 10 the request goes out when frame is 9, ahead of the RunFrame that draws it.
      if (!opt.screenshot.empty() && frame + 1 == opt.frames) {
        render->RequestScreenshot(opt.screenshot, [&](bool ok, const std::string& e) {
          screenshotDone = ok;
          if (ok) {
            vd::Log::Info("Screenshot written: {}", opt.screenshot);
          } else {
            std::fprintf(stderr, "voxel-duel: screenshot failed: %s\n", e.c_str());
          }
        });
      }
      engine.RunFrame(dt);
      ++frame;
      // Set by a callback, which cannot break out of the loop itself, so the text is tested here
      // after each frame.
      if (!scriptFailure.empty()) {
        vd::Log::Error("Input script failed: {}", scriptFailure);
        status = 1;
        break;
      }
      if (starting) {
        // Looked at only while starting; a scene that fails later does not end the run here.
        if (!engine.Scenes().LoadFailures().empty()) {
          vd::Log::Error("Start-up failed: scene {}", engine.Scenes().LoadFailures().front());
          status = 1;
          break;
        }
        // The first scene's own operation is not enough, since it may have queued further loads.
        // Once false, starting stays false.
        starting = !op->IsDone() || engine.Scenes().HasPendingOperations();
      }
    }
    // Covers a failed write and also a run stopped before frame N, where the picture was never
    // requested.
    if (!opt.screenshot.empty() && !screenshotDone && status == 0) status = 1;
    // Frames that run out before the script is done cut a wait short: that is no success.
    if (script && status == 0 && opt.frames >= 0 && frame >= opt.frames && !script->Finished()) {
      // A run stopped early by a signal has frame below opt.frames and does not come here.
      vd::Log::Error("Input script failed: {}:{}: still to do when the {} frames ran out", script->Name(),
                     script->PendingLine(), opt.frames);
      status = 1;
    }
    vd::Log::Info("Stopped after {} frames", frame);
    // Reached however the loop ends, failures included, since the loop leaves by break and not by
    // return.
    engine.Shutdown();
  }
  return status;
}
