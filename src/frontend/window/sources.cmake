# The window: SDL's window, its input, the frame's pacing and the partial presents.
list(APPEND RF_FRONTEND_SOURCES
  ${CMAKE_SOURCE_DIR}/src/frontend/window/frame_pacer.cpp
  ${CMAKE_SOURCE_DIR}/src/frontend/window/watch_mark.cpp
  ${CMAKE_SOURCE_DIR}/src/frontend/window/window.cpp
  ${CMAKE_SOURCE_DIR}/src/frontend/window/window_browser.cpp
  ${CMAKE_SOURCE_DIR}/src/frontend/window/window_frame.cpp
  ${CMAKE_SOURCE_DIR}/src/frontend/window/window_input.cpp
  ${CMAKE_SOURCE_DIR}/src/frontend/window/window_present.cpp
)
