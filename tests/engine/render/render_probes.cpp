#include "render_probes.h"

namespace renderprobes {
VD_REGISTER(OverlayProbe)
}  // namespace renderprobes
