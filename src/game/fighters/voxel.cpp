/*
 * Gives a cube its material and colour, links it to its fighter and lets it drop out of the body
 * when broken. The colour commands work in stages around MyColor: SaveColor and LoadColor move it
 * to and from the preferences, and only SyncColor or creation puts it on the renderer.
 */
#include "game/fighters/voxel.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/object/scene_object.h"
#include "engine/render/mesh_renderer.h"
#include "engine/serial/json_read.h"
#include "engine/store/preferences.h"
#include "game/fighters/character.h"

#include <nlohmann/json.hpp>

#include <string>

namespace game {

void Voxel::Describe(vd::TypeBuilder<Voxel>& t) {
  t.Field("_material", &Voxel::_material);
  t.Field("MyColor", &Voxel::MyColor);
  t.Method("SaveColor", &Voxel::SaveColor);
  t.Method("LoadColor", &Voxel::LoadColor);
  t.Method("SyncColor", &Voxel::SyncColor);
  t.Method("ResetTrasform", &Voxel::ResetTrasform);
}
VD_REGISTER(Voxel)

void Voxel::OnCreate() {
  // The renderer may sit on a child, even an inactive one, while the rigid body is looked up on
  // the cube itself.
  if (auto* r = GetComponentInChildren<vd::MeshRenderer>(true)) {
    r->SetMaterial(_material.Get());
    r->SetColor(vd::kBaseColor, MyColor);
  }
  _rigidbody = vd::Ref<vd::RigidBody>(GetComponent<vd::RigidBody>());
  _transform = &GetTransform();
}

Character* Voxel::Owner() const { return _owner.Get(); }
void Voxel::SetOwner(Character* owner) { _owner = vd::Ref<Character>(owner); }

void Voxel::UpdatePosition(vd::Vec3 pos) { CachedTransform()->SetPosition(pos); }

bool Voxel::Break() {
  // The cached reference is empty until OnCreate has run, so the body is then looked up directly.
  vd::RigidBody* body = _rigidbody ? _rigidbody.Get() : GetComponent<vd::RigidBody>();
  if (!body) return false;
  body->SetKinematic(false);
  return true;
}

void Voxel::SaveColor() {
  nlohmann::json j = {{"r", MyColor.r}, {"g", MyColor.g}, {"b", MyColor.b}, {"a", MyColor.a}};
  vd::Engine::Current().Prefs().SetString(std::to_string(GetObject().InstanceId()), j.dump());
}

void Voxel::LoadColor() {
  const std::string key = std::to_string(GetObject().InstanceId());
  const std::string text = vd::Engine::Current().Prefs().GetString(key);
  const nlohmann::json j = vd::ReadJson(text).value;
  // Text that does not hold a JSON object leaves MyColor as it was.
  if (!j.is_object()) {
    vd::Log::Warning("Voxel '{}': no stored colour under {}", GetObject().Name(), key);
    return;
  }
  // A channel that is missing or not a number keeps its present value: {"r": 0.5} changes red
  // alone.
  auto channel = [&](const char* name, float fallback) {
    auto it = j.find(name);
    return it != j.end() && it->is_number() ? it->get<float>() : fallback;
  };
  MyColor = {channel("r", MyColor.r), channel("g", MyColor.g), channel("b", MyColor.b), channel("a", MyColor.a)};
}

void Voxel::SyncColor() {
  if (auto* r = GetComponentInChildren<vd::MeshRenderer>(true)) r->SetColor(vd::kBaseColor, MyColor);
}

// Affects the first child only, relative to the cube: centred, unrotated and at a tenth of unit
// scale. The cube's own transform stays.
void Voxel::ResetTrasform() {
  vd::Transform& t = GetTransform();
  if (t.ChildCount() == 0) {
    vd::Log::Warning("Voxel '{}': no child to reset", GetObject().Name());
    return;
  }
  vd::Transform* child = t.Child(0);
  child->SetLocalPosition(vd::Vec3(0));
  child->SetLocalEulerAngles(vd::Vec3(0));
  child->SetLocalScale(vd::Vec3(0.1f));
}

}  // namespace game
