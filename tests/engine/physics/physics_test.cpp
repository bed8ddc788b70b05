/*
 * Records trigger contacts per probe and in one shared list; ends stay per probe, and a begin is
 * recorded before onContact runs, so handlers see it.
 */
#include "physics_test.h"

namespace physics_test {

std::vector<std::string>& Trace() {
  static std::vector<std::string> t;
  return t;
}

void ContactProbe::OnTriggerContact(vd::Collider& other) {
  begins.push_back(other.GetObject().Name());
  Trace().push_back(GetObject().Name() + "<-" + other.GetObject().Name());
  if (onContact) onContact(other);
}

void ContactProbe::OnTriggerContactEnd(vd::Collider& other) { ends.push_back(other.GetObject().Name()); }

VD_REGISTER(ContactProbe)

}  // namespace physics_test
