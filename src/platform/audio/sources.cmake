# Sound: mixer, the sound library, WAV export and the SDL audio output (the synthesiser is a
# library of its own in the top CMakeLists.txt: the build-time sound baker uses it too).
list(APPEND RF_ENGINE_SOURCES
  ${CMAKE_SOURCE_DIR}/src/platform/audio/mixer.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/audio/library.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/audio/sound_library.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/audio/export.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/sdl/sdl_audio.cpp)
