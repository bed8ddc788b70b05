// The preferences file (prefs.json): read as the engine reads it; a file that is refused is set
// aside, never lost; what was read re-saves and re-loads to the same file.
#include "fuzz_engine.h"

#include "engine/store/preferences.h"

namespace {

// Saves even when nothing changed since the load.
std::string SaveNow(vd::Preferences& prefs) {
  prefs.SetInt("fuzz.touched", 1);
  prefs.DeleteKey("fuzz.touched");
  fuzz::Check(prefs.Save(), "the preferences could not be saved");
  return fuzz::ReadFile(prefs.File());
}

}  // namespace

VD_FUZZ_TARGET(preferences) {
  const std::filesystem::path folder = fuzz::Scratch("preferences");
  const std::filesystem::path file = folder / "prefs.json";
  const std::string_view input = fuzz::Text(data, size);
  fuzz::WriteFile(file, input);

  vd::Preferences prefs(file);
  bool kept = fuzz::ReadFile(file) == input;
  for (auto& name : fuzz::FileNames(folder)) {
    if (name == "prefs.json") continue;
    fuzz::Check(fuzz::ReadFile(folder / name) == input, "'{}' holds something else", name);
    kept = true;
  }
  fuzz::Check(kept, "the preferences file is gone");

  const std::string saved = SaveNow(prefs);
  vd::Preferences again(file);
  fuzz::Check(SaveNow(again) == saved, "the preferences re-loaded differently:\n{}\n{}", saved, fuzz::ReadFile(file));
}
