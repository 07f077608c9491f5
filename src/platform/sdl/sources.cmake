# SDL's side of the engine: the drawing surfaces, PNG files and the audio device. The simulation
# never links it; the front ends do.
list(APPEND RF_SDL_SOURCES
  ${CMAKE_SOURCE_DIR}/src/platform/sdl/sdl_audio.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/sdl/sdl_renderer.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/sdl/sdl_blit.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/sdl/sdl_draw_record.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/sdl/software_screen.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/sdl/png_surface.cpp
)
