// The progress record (saves/KEY_DATA_101.save): loaded by the game's data manager as at
// start-up, among the catalogs that the persistent-managers scene makes (made once; a data
// manager is made for every load), with and without a good previous copy beside the current
// one. The record in memory must be in range, re-save and re-load to the same values; a copy
// that is refused is set aside, never lost, and the previous copy is not touched by a load.
#include "fuzz_engine.h"

#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "game/data/data_manager.h"

namespace {

constexpr const char* kCurrent = "KEY_DATA_101.save";
constexpr const char* kPrevious = "KEY_DATA_101.save.prev";
// A good record as the game writes it: past the first levels, a few things bought.
constexpr const char* kGoodPrevious =
    R"({"Level":3,"Wave":1,"Coin":2500,"IsHapic":true,"IsSound":false,"IsMusic":true,"SkinSelected":3,)"
    R"("WeaponSelected":1,"DataSkins":[0,3],"DataWeapons":[0,1]})";

struct Catalogs {
  fuzz::ScratchEngine scratch{"progress_record"};
  std::filesystem::path saves = scratch.Data() / "saves";

  Catalogs() {
    fuzz::WriteManagersScene(scratch, "Managers",
                             {"GameConfig", "LevelConfig", "MapConfig", "SkinConfig", "WeaponConfig"});
    vd::Engine& engine = scratch.Start();
    std::string error;
    fuzz::Check(engine.Scenes().LoadNow("Managers", &error) != nullptr, "the catalogs did not load: {}", error);
  }

  // A data manager made as the scene makes it, which loads the stored record; the record.
  game::SaveData Load(game::DataManager*& made) {
    vd::SceneObject* o = vd::CreateObject("DataManager");
    made = o->AddComponent<game::DataManager>();
    fuzz::Check(game::DataManager::I() == made, "the data manager is not the instance");
    return made->SaveData();
  }
  void Drop(game::DataManager* made) { vd::DestroyImmediately(&made->GetObject()); }
};

Catalogs& TheCatalogs() {
  static Catalogs* catalogs = new Catalogs();  // for the whole process
  return *catalogs;
}

void Run(std::string_view input, bool withPrevious) {
  Catalogs& c = TheCatalogs();
  std::error_code ec;
  std::filesystem::remove_all(c.saves, ec);
  fuzz::WriteFile(c.saves / kCurrent, input);
  if (withPrevious) fuzz::WriteFile(c.saves / kPrevious, kGoodPrevious);

  game::DataManager* manager = nullptr;
  const game::SaveData loaded = c.Load(manager);
  {
    vd::LogCapture log;
    game::SaveData again = loaded;
    fuzz::Check(!game::RepairSaveData(again, "fuzz") && again == loaded, "the loaded record is not in range");
  }
  // What was there is never lost: still in place, or set aside beside it.
  bool kept = fuzz::ReadFile(c.saves / kCurrent) == input;
  for (auto& name : fuzz::FileNames(c.saves)) {
    if (name == kCurrent || name == kPrevious) continue;
    fuzz::Check(fuzz::ReadFile(c.saves / name) == input, "'{}' holds neither copy", name);
    kept = true;
  }
  fuzz::Check(kept, "the stored record is gone");
  if (withPrevious) {
    fuzz::Check(fuzz::ReadFile(c.saves / kPrevious) == kGoodPrevious, "the load changed the previous copy");
  }

  fuzz::Check(manager->Save(), "the record could not be saved");
  c.Drop(manager);
  const game::SaveData reloaded = c.Load(manager);
  fuzz::Check(reloaded == loaded, "the record re-loaded differently");
  c.Drop(manager);
}

}  // namespace

VD_FUZZ_TARGET(progress_record) {
  Run(fuzz::Text(data, size), false);
  Run(fuzz::Text(data, size), true);
}
