# The tests that start threads, built alone for the thread sanitizer (the tsan preset): the
# job system, the main-thread queue, the analytics stand-in's background task, the audio
# device's thread pulling from the voice mixer, and the fighters' skinning jobs across physics
# steps (one fighter's body, and two armed fighters' duel frames). The rest of the suite starts no thread and would only cost build time here.
set(VD_THREAD_TEST_SOURCES
  main.cpp
  fixtures/engine_fixture.cpp
  engine/jobs/job_system_test.cpp
  engine/jobs/main_thread_queue_test.cpp
  engine/app/sdl_audio_device_test.cpp
  engine/audio/audio_mixer_test.cpp
  engine/audio/voice_mixer_test.cpp
  sdk/analytics_test.cpp
  sdk/ad_mediation_test.cpp
  sdk/review_test.cpp
  game/services/services_fixture.cpp
  game/services/remote_settings_test.cpp
  game/fighters/voxel_body_test.cpp
  game/fighters/duel_contact_test.cpp
)
add_executable(vd_tests ${VD_THREAD_TEST_SOURCES})
vd_target_defaults(vd_tests)
target_include_directories(vd_tests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
vd_link_game(vd_tests)
target_link_libraries(vd_tests PRIVATE GTest::gtest GTest::gmock)
if(TARGET vd_contentgen)
  target_link_libraries(vd_tests PRIVATE vd_contentgen)
endif()
if(TARGET generated_content)
  add_dependencies(vd_tests generated_content)
endif()
gtest_discover_tests(vd_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                     PROPERTIES ENVIRONMENT "VD_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp")
