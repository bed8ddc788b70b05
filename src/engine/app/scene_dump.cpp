/*
 * Writes a scene as text in two passes. NamePaths first walks the hierarchy and gives each object
 * a path; the second pass prints objects and components in that same order, turning object
 * references into those paths through the SaveContext. The assets follow, sorted by path, with
 * large contents reduced to hashes. Nothing in the scene is changed.
 */
#include "engine/app/scene_dump.h"

#include "engine/asset/asset_store.h"
#include "engine/audio/audio_clip.h"
#include "engine/object/scene_object.h"
#include "engine/object/type_info.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/scene/scene.h"
#include "engine/serial/codec.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace vd {
namespace {

// FNV-1a over raw bytes: the dump names contents by a hash rather than printing megabytes.
uint64_t Hash(const void* data, size_t size) {
  uint64_t h = 1469598103934665603ull;
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

// Walks depth first, parents before children, filling `order` for printing and `paths` for
// references. The index tells siblings of the same name apart: the second child "Wall" of the
// first root "Arena" becomes "/0:Arena/1:Wall".
void NamePaths(const SceneObject& o, const std::string& parent, size_t index,
               std::unordered_map<const SceneObject*, std::string>& paths, std::vector<const SceneObject*>& order) {
  std::string path = parent + "/" + std::to_string(index) + ":" + o.Name();
  paths[&o] = path;
  order.push_back(&o);
  size_t i = 0;
  for (Transform* c : o.GetTransform().Children()) NamePaths(c->GetObject(), path, i++, paths, order);
}

// Uses the same field table as saving does, so a newly registered field shows up in the dump by
// itself. `self` has to point to the type that the table's writers expect.
Json Fields(const TypeInfo& type, const void* self, SaveContext& ctx) {
  Json j = Json::object();
  for (auto& f : type.fields) j[f.name] = f.write(self, ctx);
  return j;
}

// The size is printed beside the hash because the bytes alone do not tell a 64x32 image from a
// 32x64 one.
std::string TextureText(const Texture& t) {
  return std::to_string(t.Width()) + "x" + std::to_string(t.Height()) + " " +
         std::to_string(Hash(t.Pixels().data(), t.Pixels().size()));
}

}  // namespace

std::string DumpScene(const Scene& scene) {
  std::unordered_map<const SceneObject*, std::string> paths;
  std::vector<const SceneObject*> order;
  size_t i = 0;
  // Paths are complete before the first component is written, since a field may refer to an object
  // that comes later in the order.
  for (SceneObject* r : scene.Roots()) NamePaths(*r, "", i++, paths, order);
  SaveContext ctx;
  ctx.idOf = [&](const SceneObject* o) -> std::string {
    if (auto it = paths.find(o); it != paths.end()) return it->second;
    // An object of another scene: its scene and its path there.
    std::string path;
    // Climbs from the object to its root and puts each step in front, which gives the same form as
    // NamePaths. The index is found by searching the siblings or the scene's roots; a parentless
    // object without a scene keeps 0.
    for (const SceneObject* p = o; p; p = p->ParentObject()) {
      size_t index = 0;
      if (const SceneObject* up = p->ParentObject()) {
        auto& siblings = up->GetTransform().Children();
        index = static_cast<size_t>(std::find(siblings.begin(), siblings.end(), &p->GetTransform()) - siblings.begin());
      } else if (p->GetScene()) {
        auto& roots = p->GetScene()->Roots();
        index = static_cast<size_t>(std::find(roots.begin(), roots.end(), p) - roots.begin());
      }
      path = "/" + std::to_string(index) + ":" + p->Name() + path;
    }
    // The third child "Button" of the first root "Canvas" in scene "Menu" reads
    // "Menu:/0:Canvas/2:Button". The scene name keeps it distinct from paths of the dumped scene,
    // which start with a slash.
    return (o->GetScene() ? o->GetScene()->Name() : std::string("?")) + ":" + path;
  };

  std::string out = "scene " + scene.Name() + "\n";
  for (const SceneObject* o : order) {
    Json head = {{"tag", o->Tag()},
                 {"layer", o->Layer()},
                 {"active", o->ActiveSelf()},
                 {"inHierarchy", o->ActiveInHierarchy()},
                 {"trace", o->Traced()}};
    out += "o " + paths[o] + " " + head.dump() + "\n";
    for (auto& c : o->Components()) {
      const TypeInfo* t = c->Type();
      // Components without type information have no field table and leave no line.
      if (!t) continue;
      // The field writers take an untyped pointer, so the address must be that of the EngineObject
      // base; the asset branch below passes the same base.
      Json fields = Fields(*t, static_cast<const EngineObject*>(c.get()), ctx);
      out += std::string("  c ") + t->name + (c->Enabled() ? "" : " disabled") + " " + fields.dump() + "\n";
    }
  }

  std::vector<const Asset*> assets;
  for (auto& a : scene.UsedAssets()) assets.push_back(a.get());
  // Sorting by path makes the text independent of the order in which the scene reports its assets.
  std::sort(assets.begin(), assets.end(), [](const Asset* a, const Asset* b) { return a->Path() < b->Path(); });
  for (const Asset* a : assets) {
    out += "a " + a->Path() + " " + a->TypeName();
    if (auto* tex = dynamic_cast<const Texture*>(a)) {
      out += " " + TextureText(*tex);
    } else if (auto* clip = dynamic_cast<const AudioClip*>(a)) {
      // The samples as the mixer reads them, whatever form they are kept in.
      std::vector<float> samples(static_cast<size_t>(clip->Frames() * clip->Channels()));
      for (size_t s = 0; s < samples.size(); ++s) samples[s] = clip->Data()->Sample(s);
      // Four bytes per float sample.
      out += " " + std::to_string(clip->Frequency()) + " Hz " + std::to_string(clip->Channels()) + " ch " +
             std::to_string(clip->Frames()) + " frames " + std::to_string(Hash(samples.data(), samples.size() * 4));
    } else if (const TypeInfo* t = a->Type(); t && dynamic_cast<const DataAsset*>(a)) {
      const std::string fields = Fields(*t, static_cast<const EngineObject*>(a), ctx).dump();
      // Up to 4096 characters the fields stay readable; from 4097 on a "#" and the hash stand in
      // for them.
      out += fields.size() > 4096 ? " #" + std::to_string(Hash(fields.data(), fields.size())) : " " + fields;
      // The pixels are not in the sprite's own text, so a changed image is made visible here.
      if (auto* sprite = dynamic_cast<const Sprite*>(a)) out += " " + TextureText(*sprite->GetTexture());
    }
    out += "\n";
  }
  return out;
}

}  // namespace vd
