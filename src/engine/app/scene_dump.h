// A built scene as text: one line per object and per component with every configured value,
// then the assets the scene uses with their contents. References to objects name the object
// by its path in its scene, so two builds of the same content give the same text whatever
// their instance ids; a change in how scenes are built is checked by comparing the texts.
#pragma once

#include <string>

namespace vd {

class Scene;

std::string DumpScene(const Scene& scene);

}  // namespace vd
