#pragma once

#include "engine/scene/scene_reference.h"

namespace game {
using SceneReference = vd::SceneReference;
}  // namespace game
