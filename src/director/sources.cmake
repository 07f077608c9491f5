list(APPEND RF_CORE_SOURCES
  ${CMAKE_SOURCE_DIR}/src/director/control_game.cpp
  ${CMAKE_SOURCE_DIR}/src/director/game.cpp
  ${CMAKE_SOURCE_DIR}/src/director/register_kinds.cpp
)
