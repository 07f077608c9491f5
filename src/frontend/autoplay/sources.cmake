# Autoplay: a player made of the game's own controls (--autoplay), for tests and benchmarks.
list(APPEND RF_FRONTEND_SOURCES
  ${CMAKE_SOURCE_DIR}/src/frontend/autoplay/autoplay.cpp
  ${CMAKE_SOURCE_DIR}/src/frontend/autoplay/autoplay_planner.cpp
)
