// The content records (a level, a skin, a weapon): a record file put in place of an authored
// one, loaded through the asset store as the catalogs load it, with every reference it makes
// resolved against the project's content.
#pragma once

#include "fuzz_engine.h"

#include "engine/asset/asset.h"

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

}  // namespace fuzz
