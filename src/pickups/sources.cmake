list(APPEND RF_CORE_SOURCES
  ${CMAKE_SOURCE_DIR}/src/pickups/register_kinds.cpp
  ${CMAKE_SOURCE_DIR}/src/pickups/score.cpp
  ${CMAKE_SOURCE_DIR}/src/pickups/hurt.cpp
)
