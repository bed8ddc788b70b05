# The tests that start threads, the only ones built for the thread sanitizer (the tsan preset): the
# job system, the main-thread queue, the analytics stand-in's background task, the audio
# device's thread pulling from the voice mixer, and the fighters' skinning jobs across physics
# steps (one fighter's body, and two armed fighters' duel frames). The rest of the suite starts no thread and would only cost build time here.
set(VD_TEST_SOURCES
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
