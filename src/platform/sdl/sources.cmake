list(APPEND RF_ENGINE_SOURCES
  ${CMAKE_SOURCE_DIR}/src/platform/sdl/sdl_renderer.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/sdl/sdl_blit.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/sdl/sdl_draw_record.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/sdl/software_screen.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/sdl/png_surface.cpp
)
