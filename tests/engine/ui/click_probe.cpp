/*
 * Registers the click probe so that scene files can set its label and name its method as a
 * button's target.
 */
#include "click_probe.h"

namespace uiprobes {

void ClickProbe::Describe(vd::TypeBuilder<ClickProbe>& t) {
  t.Field("label", &ClickProbe::label);
  t.Method("Clicked", &ClickProbe::Clicked);
}
VD_REGISTER(ClickProbe)

}  // namespace uiprobes
