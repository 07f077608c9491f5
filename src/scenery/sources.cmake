list(APPEND RF_CORE_SOURCES
  ${CMAKE_SOURCE_DIR}/src/scenery/register_kinds.cpp
)
