list(APPEND RF_CORE_SOURCES
  ${CMAKE_SOURCE_DIR}/src/baddies/register_kinds.cpp
  ${CMAKE_SOURCE_DIR}/src/baddies/rf_baddie_random.cpp
)
