list(APPEND RF_SIM_SOURCES
  ${CMAKE_SOURCE_DIR}/src/director/control_audio.cpp
  ${CMAKE_SOURCE_DIR}/src/director/control_game.cpp
  ${CMAKE_SOURCE_DIR}/src/director/control_game_hud.cpp
  ${CMAKE_SOURCE_DIR}/src/director/control_game_intro.cpp
  ${CMAKE_SOURCE_DIR}/src/director/control_game_states.cpp
  ${CMAKE_SOURCE_DIR}/src/director/door.cpp
  ${CMAKE_SOURCE_DIR}/src/director/exclamation_mark.cpp
  ${CMAKE_SOURCE_DIR}/src/director/register_kinds.cpp
  ${CMAKE_SOURCE_DIR}/src/director/round_results.cpp
  ${CMAKE_SOURCE_DIR}/src/director/ui_gesture.cpp
)
