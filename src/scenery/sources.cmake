list(APPEND RF_SIM_SOURCES
  ${CMAKE_SOURCE_DIR}/src/scenery/back_effect_back.cpp
  ${CMAKE_SOURCE_DIR}/src/scenery/back_sky.cpp
  ${CMAKE_SOURCE_DIR}/src/scenery/barrier.cpp
  ${CMAKE_SOURCE_DIR}/src/scenery/bottom_prop.cpp
  ${CMAKE_SOURCE_DIR}/src/scenery/bricks.cpp
  ${CMAKE_SOURCE_DIR}/src/scenery/cat.cpp
  ${CMAKE_SOURCE_DIR}/src/scenery/cloud.cpp
  ${CMAKE_SOURCE_DIR}/src/scenery/register_kinds.cpp
  ${CMAKE_SOURCE_DIR}/src/scenery/tree_pot.cpp
  ${CMAKE_SOURCE_DIR}/src/scenery/window.cpp
)
