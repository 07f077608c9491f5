list(APPEND RF_SIM_SOURCES
  ${CMAKE_SOURCE_DIR}/src/pickups/register_kinds.cpp
  ${CMAKE_SOURCE_DIR}/src/pickups/hurt.cpp
  ${CMAKE_SOURCE_DIR}/src/pickups/pickup.cpp
  ${CMAKE_SOURCE_DIR}/src/pickups/points.cpp
  ${CMAKE_SOURCE_DIR}/src/pickups/item.cpp
  ${CMAKE_SOURCE_DIR}/src/pickups/special.cpp
)
