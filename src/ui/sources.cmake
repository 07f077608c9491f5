list(APPEND RF_CORE_SOURCES
  ${CMAKE_SOURCE_DIR}/src/ui/text_helpers.cpp
  ${CMAKE_SOURCE_DIR}/src/ui/register_kinds.cpp
)
