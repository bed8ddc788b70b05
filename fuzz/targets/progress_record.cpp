// The progress record (saves/KEY_DATA_101.save): the game's own start-up load, the data
// manager among its catalogs as the persistent-managers scene makes them, with and without a good
// previous copy beside the current one. The record in memory must be in range, re-save and
// re-load to the same values; a copy that is refused is set aside, never lost, and the
// previous copy is not touched by a load.
#include "fuzz_engine.h"

#include "engine/scene/scene.h"
#include "game/data/data_manager.h"

namespace {

constexpr const char* kCurrent = "saves/KEY_DATA_101.save";
constexpr const char* kPrevious = "saves/KEY_DATA_101.save.prev";
// A good record as the game writes it: past the first levels, a few things bought.
constexpr const char* kGoodPrevious =
    R"({"Level":3,"Wave":1,"Coin":2500,"IsHapic":true,"IsSound":false,"IsMusic":true,"SkinSelected":3,)"
    R"("WeaponSelected":1,"DataSkins":[0,3],"DataWeapons":[0,1]})";

// Starts the game's catalogs and data manager on the scratch data folder; the loaded record.
game::SaveData StartAndLoad(fuzz::ScratchEngine& scratch) {
  fuzz::WriteManagersScene(scratch, "Managers",
                           {"GameConfig", "LevelConfig", "MapConfig", "SkinConfig", "WeaponConfig", "DataManager"});
  vd::Engine& engine = scratch.Start();
  std::string error;
  fuzz::Check(engine.Scenes().LoadNow("Managers", &error) != nullptr, "the managers did not load: {}", error);
  fuzz::Check(static_cast<bool>(game::DataManager::I), "no data manager");
  return game::DataManager::I->SaveData();
}

void Run(std::string_view input, bool withPrevious) {
  fuzz::ScratchEngine scratch(withPrevious ? "progress_record_prev" : "progress_record");
  scratch.WriteData(kCurrent, input);
  if (withPrevious) scratch.WriteData(kPrevious, kGoodPrevious);

  game::SaveData loaded = StartAndLoad(scratch);
  {
    vd::LogCapture log;
    game::SaveData again = loaded;
    fuzz::Check(!game::RepairSaveData(again, "fuzz") && again == loaded, "the loaded record is not in range");
  }
  // What was there is never lost: still in place, or set aside beside it.
  const std::filesystem::path saves = scratch.Data() / "saves";
  bool kept = fuzz::ReadFile(scratch.Data() / kCurrent) == input;
  for (auto& name : fuzz::FileNames(saves)) {
    if (name == "KEY_DATA_101.save" || name == "KEY_DATA_101.save.prev") continue;
    fuzz::Check(fuzz::ReadFile(saves / name) == input, "'{}' holds neither copy", name);
    kept = true;
  }
  fuzz::Check(kept, "the stored record is gone");
  if (withPrevious) {
    fuzz::Check(fuzz::ReadFile(scratch.Data() / kPrevious) == kGoodPrevious, "the load changed the previous copy");
  }

  fuzz::Check(game::DataManager::I->Save(), "the record could not be saved");
  scratch.Stop();  // quits the run, which saves once more
  game::SaveData reloaded = StartAndLoad(scratch);
  fuzz::Check(reloaded == loaded, "the record re-loaded differently");
  scratch.Stop();
}

}  // namespace

VD_FUZZ_TARGET(progress_record) {
  Run(fuzz::Text(data, size), false);
  Run(fuzz::Text(data, size), true);
}
