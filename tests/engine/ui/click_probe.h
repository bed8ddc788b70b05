// A component whose method records clicks into a shared log, for scenes that wire buttons.
#pragma once

#include "engine/object/component.h"
#include "engine/object/type_builder.h"

#include <string>
#include <vector>

namespace uiprobes {

inline std::vector<std::string>& Clicks() {
  static std::vector<std::string> c;
  return c;
}

class ClickProbe : public vd::Component {
  VD_TYPE(ClickProbe, vd::Component)
 public:
  static void Describe(vd::TypeBuilder<ClickProbe>& t);
  std::string label = "probe";
  void Clicked() { Clicks().push_back(label); }
};

}  // namespace uiprobes
