# The tests' labels, by test name (a regular expression each), for choosing what a run takes
# (`ctest -L drawing`, `ctest -LE game-run`):
#   drawing        draws in a window: skips without a display, or where VD_TEST_NO_DRAWING says
#                  why not
#   game-run       plays the game through its flow: waves, reloads and days, in the test
#                  program or as scripted runs of the game itself
#   emulated-skip  left to the host build by scripts/test-arm64: whole-game runs that take a
#                  minute or more each under emulation (the first wave's scripts, the start-up
#                  flow and every scene's own tests still play there)
# Used twice: when the build is configured, for the tests named in tests/CMakeLists.txt, and
# when ctest runs, for the tests it finds in the test program.

set(VD_LABEL_drawing
  "^AdPlaceholderWindow\\." "^BreakSheet\\." "^DuelShots\\." "^MetaLab\\.EveryScreenAndTab"
  "^ScreensLab\\.EveryPanelIsShot" "^ScreensShots\\." "^Screenshot\\." "^ScreenshotKey\\."
  "^PoseShots\\." "^RepeatableSession\\." "^SaveNoticeShot\\." "^SkinSheet\\." "^StageLab\\.DrawsEveryStage" "^UiKit\\.EveryPageIsShot" "^WeaponSheet\\."
  "^emulated\\.draws_")
set(VD_LABEL_game-run
  "(^|/)BannerClearance\\." "^BonusFlow\\." "^DuelShots\\." "^FlowSounds\\." "(^|/)GameCheat" "^JumpPathFlow\\."
  "^MetaInGameplay\\." "^MetaLab\\.ClaimTodayAndTomorrow" "^MetaLab\\.TheDayScripts" "^NameTag\\." "^PoseShots\\." "^Posing\\."
  "^KillRun\\." "^ReloadFlow\\." "^RepeatableSession\\." "^SaveNotice" "^ScreensShots\\." "^StartupFlow\\." "^StopFlow\\." "^TrapFlow\\."
  "^WaveFlow\\."
  "^game\\.first_wave_(win|loss)$" "^game\\.first_level" "^game\\.cheat_win" "^game\\.meta_script_day"
  "^game\\.gameplay_script_day" "^game\\.soak$")
set(VD_LABEL_emulated-skip
  "^ReloadFlow\\." "^WaveFlow\\." "^TrapFlow\\." "^BonusFlow\\."
  "^MetaLab\\.ClaimTodayAndTomorrow" "^MetaLab\\.TheDayScripts" "^game\\.meta_script_day"
  "^game\\.first_level" "^game\\.gameplay_" "^game\\.cheat_win" "^FlowSounds\\." "^MetaInGameplay\\."
  "^JumpPathFlow\\." "^StopFlow\\." "^KillRun\\." "^game\\.soak$")

function(vd_label_tests)
  foreach(test IN LISTS ARGN)
    set(labels "")
    foreach(label drawing game-run emulated-skip)
      foreach(pattern IN LISTS VD_LABEL_${label})
        if(test MATCHES "${pattern}")
          list(APPEND labels ${label})
          break()
        endif()
      endforeach()
    endforeach()
    if(labels)
      set_tests_properties("${test}" PROPERTIES LABELS "${labels}")
    endif()
  endforeach()
endfunction()
