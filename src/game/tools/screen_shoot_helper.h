// ScreenShootHelper: the screenshot tool's stub, kept with its settings. Neither command does
// anything yet (real screenshots: F12 in a window, or --screenshot); the developer scene's desk
// offers both.
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"

#include <string>

namespace vd {
class Camera;
}

namespace game {

class ScreenShootHelper : public vd::Component {
  VD_TYPE(ScreenShootHelper, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<ScreenShootHelper>& t);

  void GenAvatarFromRT(vd::Camera* cam, int width, int height);
  void Test();

  const std::string& Path() const { return _path; }
  const std::string& FileName() const { return _name; }

 private:
  std::string _path;
  std::string _name;
};

}  // namespace game
