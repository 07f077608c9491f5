# Sound: synthesis, mixer, the sound library, WAV export and the SDL audio output.
list(APPEND RF_CORE_SOURCES
  ${CMAKE_SOURCE_DIR}/src/platform/audio/synth.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/audio/mixer.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/audio/library.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/audio/export.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/sdl/sdl_audio.cpp)
