list(APPEND RF_CORE_SOURCES
  ${CMAKE_SOURCE_DIR}/src/platform/sdl/sdl_renderer.cpp
)
