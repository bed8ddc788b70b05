# The installed game runs from anywhere: install into a fresh folder, move that folder, then
# run the game headless from there with the working directory elsewhere.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... [-DEMULATOR=...] -P install_test.cmake
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${WORK_DIR}/installed"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install failed (${rc}):\n${out}")
endif()
foreach(expected voxel-duel content/build.json content/scenes/PersistentManagers.json content/fonts/DejaVuSans.ttf
                 content/prefabs content/humanoid)
  if(NOT EXISTS "${WORK_DIR}/installed/${expected}")
    message(FATAL_ERROR "the installed folder lacks ${expected}")
  endif()
endforeach()
if(EXISTS "${WORK_DIR}/installed/content-dirs.json" OR EXISTS "${WORK_DIR}/installed/content/.stamp")
  message(FATAL_ERROR "build-tree files were installed")
endif()

file(RENAME "${WORK_DIR}/installed" "${WORK_DIR}/moved")
file(MAKE_DIRECTORY "${WORK_DIR}/elsewhere")
execute_process(COMMAND ${EMULATOR} "${WORK_DIR}/moved/voxel-duel" --headless --frames 120 --data-dir "${WORK_DIR}/data"
                WORKING_DIRECTORY "${WORK_DIR}/elsewhere"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed game failed (${rc}):\n${out}")
endif()
string(FIND "${out}" "Content folders: ${WORK_DIR}/moved/content\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the installed game did not use its own content:\n${out}")
endif()
foreach(expected "first start, new progress record" "Stopped after 120 frames")
  string(FIND "${out}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "'${expected}' missing from the installed game's log:\n${out}")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")
message(STATUS "the installed game ran from ${WORK_DIR}/moved")
