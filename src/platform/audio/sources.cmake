# Sound: mixer, the sound library and WAV export (the synthesiser is a library of its own in the
# top CMakeLists.txt: the build-time sound baker uses it too; SDL's audio output is in sdl/).
list(APPEND RF_ENGINE_SOURCES
  ${CMAKE_SOURCE_DIR}/src/platform/audio/mixer.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/audio/library.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/audio/sound_library.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/audio/export.cpp)
