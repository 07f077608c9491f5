list(APPEND RF_ENGINE_SOURCES
  ${CMAKE_SOURCE_DIR}/src/platform/sdl/sdl_renderer.cpp
)
