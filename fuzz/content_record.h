// The content records (a level, a skin, a weapon): a record file put in place of an authored
// one, loaded through the asset store as the catalogs load it, with every reference it makes
// resolved against the project's content; then a record that loads is used as the game uses
// it, from a catalog (in a scene of its own, "scenes/Catalog.json") that holds it among a few
// authored ones. Every complaint names the record's file.
#pragma once

#include "fuzz_engine.h"

#include "engine/asset/asset.h"
#include "engine/scene/scene.h"

namespace fuzz {

// Loads `path` (a content path) holding the input; the record, or null when it was refused,
// in which case the refusal named the file and a field. Every warning names the file.
template <class Record>
Record* LoadRecord(ScratchEngine& scratch, const std::string& path, const uint8_t* data, size_t size) {
  scratch.WriteContent(path, Text(data, size));
  vd::Engine& engine = scratch.Start();
  vd::LogCapture log;
  std::string error;
  std::shared_ptr<vd::Asset> asset = engine.Assets().Acquire(path, error);
  CheckNamed(log, path, "loading the record");
  if (!asset) {
    Check(error.find(path) != std::string::npos || error.rfind("does not parse", 0) == 0 ||
              error.rfind("a data asset needs", 0) == 0 || error.rfind("unknown data asset type", 0) == 0,
          "a refusal that does not name the file: {}", error);
    return nullptr;
  }
  return dynamic_cast<Record*>(asset.get());
}

// The objects of "scenes/Catalog.json" (JSON objects of a scene file) loaded after the record,
// and one frame, in which the catalogs sort their records; false when the scene was refused
// (the refusal named the record's file).
inline bool LoadCatalog(ScratchEngine& scratch, const std::string& path, const std::string& objects) {
  scratch.WriteContent("scenes/Catalog.json", "{\"objects\": [" + objects + "]}");
  vd::LogCapture log;
  std::string error;
  vd::Scene* scene = scratch.Engine().Scenes().LoadNow("Catalog", &error);
  if (!scene) {
    Check(error.find(path) != std::string::npos, "a catalog refused a record without naming it: {}", error);
    return false;
  }
  scratch.Runner().Frame();
  CheckNamed(log, path, "setting up the catalog");
  return true;
}

}  // namespace fuzz
