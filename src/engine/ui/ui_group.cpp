/*
 * Registers the group's three settings as fields; UiModule's tree walk applies alpha and pointer
 * blocking.
 */
#include "engine/ui/ui_group.h"

#include "engine/object/type_builder.h"

namespace vd {

void UIGroup::Describe(TypeBuilder<UIGroup>& t) {
  t.Field("alpha", &UIGroup::_alpha);
  t.Field("interactable", &UIGroup::_interactable);
  t.Field("blocksPointer", &UIGroup::_blocksPointer);
}

VD_REGISTER(UIGroup)

}  // namespace vd
