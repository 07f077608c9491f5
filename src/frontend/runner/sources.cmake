# The headless runner: scripts, the state dump and screenshots.
list(APPEND RF_FRONTEND_SOURCES
  ${CMAKE_SOURCE_DIR}/src/frontend/runner/dump.cpp
  ${CMAKE_SOURCE_DIR}/src/frontend/runner/screenshot.cpp
  ${CMAKE_SOURCE_DIR}/src/frontend/runner/script.cpp
)
