/*
 * Gives the probe components' fields and Ping their text names, such as the label a scene sets,
 * and registers both types.
 */
#include "probe.h"

namespace probes {

void Probe::Describe(vd::TypeBuilder<Probe>& t) {
  t.Field("label", &Probe::label);
  t.Field("recordFrames", &Probe::recordFrames);
  t.Method("Ping", &Probe::Ping);
}
VD_REGISTER(Probe)

void Quiet::Describe(vd::TypeBuilder<Quiet>& t) {
  t.Field("value", &Quiet::value);
  t.Field("probe", &Quiet::probe);
  t.Field("other", &Quiet::other);
}
VD_REGISTER(Quiet)

}  // namespace probes
