/*
 * Registers the two test behaviours, so that controller files can name them and set their fields.
 */
#include "anim_fixture.h"

namespace anim_test {

void HookRecorder::Describe(vd::TypeBuilder<HookRecorder>& t) { t.Field("label", &HookRecorder::label); }
VD_REGISTER(HookRecorder)

void PlayOnEnter::Describe(vd::TypeBuilder<PlayOnEnter>& t) { t.Field("state", &PlayOnEnter::state); }
VD_REGISTER(PlayOnEnter)

}  // namespace anim_test
