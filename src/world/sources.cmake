list(APPEND RF_SIM_SOURCES
  ${CMAKE_SOURCE_DIR}/src/world/game.cpp
  ${CMAKE_SOURCE_DIR}/src/world/round_state.cpp
  ${CMAKE_SOURCE_DIR}/src/world/score.cpp
)
