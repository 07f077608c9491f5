list(APPEND RF_CORE_SOURCES
  ${CMAKE_SOURCE_DIR}/src/player/register_kinds.cpp
)
