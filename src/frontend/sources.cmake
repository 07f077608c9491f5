# The front ends: what they share (the command line, the focus pause, the quit signal) here, each
# front end in a room of its own below.
list(APPEND RF_FRONTEND_SOURCES
  ${CMAKE_SOURCE_DIR}/src/frontend/desktop_ids.cpp
  ${CMAKE_SOURCE_DIR}/src/frontend/focus.cpp
  ${CMAKE_SOURCE_DIR}/src/frontend/options.cpp
  ${CMAKE_SOURCE_DIR}/src/frontend/quit_signal.cpp
  ${CMAKE_SOURCE_DIR}/src/frontend/scores.cpp
)
