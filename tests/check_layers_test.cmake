# scripts/check-layers passes on a copy of this tree and fails, naming the file, on the same copy
# with a planted back-include (an engine core file that includes the app, a fighter that includes
# a screen) or with a folder that is in no layer.
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -P check_layers_test.cmake
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

function(check name expect_ok expect_text)
  execute_process(COMMAND "${SOURCE_DIR}/scripts/check-layers" "${WORK_DIR}/${name}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(expect_ok AND NOT rc EQUAL 0)
    message(FATAL_ERROR "${name}: check-layers failed (${rc}):\n${out}")
  elseif(NOT expect_ok AND rc EQUAL 0)
    message(FATAL_ERROR "${name}: check-layers passed:\n${out}")
  endif()
  string(FIND "${out}" "${expect_text}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${name}: the output lacks '${expect_text}':\n${out}")
  endif()
endfunction()

# A tree of its own per case: the table and the sources, nothing else.
function(copy_tree name)
  file(MAKE_DIRECTORY "${WORK_DIR}/${name}/docs")
  file(COPY "${SOURCE_DIR}/docs/architecture.md" DESTINATION "${WORK_DIR}/${name}/docs")
  file(COPY "${SOURCE_DIR}/src" DESTINATION "${WORK_DIR}/${name}")
endfunction()

copy_tree(clean)
check(clean TRUE "")

copy_tree(core_includes_app)
file(APPEND "${WORK_DIR}/core_includes_app/src/engine/core/log.cpp" "#include \"engine/app/engine.h\"\n")
check(core_includes_app FALSE
      "src/engine/core/log.cpp:")
check(core_includes_app FALSE
      "includes engine/app/engine.h (engine/app), a layer above its own (engine/core)")

copy_tree(fighter_includes_ui)
file(APPEND "${WORK_DIR}/fighter_includes_ui/src/game/fighters/character.h" "#include \"game/ui/panel_shop.h\"\n")
check(fighter_includes_ui FALSE "src/game/fighters/character.h:")
check(fighter_includes_ui FALSE "includes game/ui/panel_shop.h (game/ui game/gameflow)")

copy_tree(unlisted_folder)
file(WRITE "${WORK_DIR}/unlisted_folder/src/engine/net/socket.cpp" "#include \"engine/core/log.h\"\n")
check(unlisted_folder FALSE "src/engine/net/socket.cpp: in no layer of docs/architecture.md")
