list(APPEND RF_CORE_SOURCES
  ${CMAKE_SOURCE_DIR}/src/frontend/autoplay.cpp
  ${CMAKE_SOURCE_DIR}/src/frontend/autoplay_planner.cpp
  ${CMAKE_SOURCE_DIR}/src/frontend/dump.cpp
  ${CMAKE_SOURCE_DIR}/src/frontend/focus.cpp
  ${CMAKE_SOURCE_DIR}/src/frontend/options.cpp
  ${CMAKE_SOURCE_DIR}/src/frontend/quit_signal.cpp
  ${CMAKE_SOURCE_DIR}/src/frontend/screenshot.cpp
  ${CMAKE_SOURCE_DIR}/src/frontend/replay.cpp
  ${CMAKE_SOURCE_DIR}/src/frontend/script.cpp
  ${CMAKE_SOURCE_DIR}/src/frontend/window.cpp
  ${CMAKE_SOURCE_DIR}/src/frontend/window_browser.cpp
  ${CMAKE_SOURCE_DIR}/src/frontend/frame_pacer.cpp
  ${CMAKE_SOURCE_DIR}/src/frontend/window_frame.cpp
  ${CMAKE_SOURCE_DIR}/src/frontend/window_input.cpp
  ${CMAKE_SOURCE_DIR}/src/frontend/window_present.cpp
)
if(EMSCRIPTEN)
  list(APPEND RF_CORE_SOURCES ${CMAKE_SOURCE_DIR}/src/frontend/web.cpp)
endif()
