list(APPEND RF_CORE_SOURCES
  ${CMAKE_SOURCE_DIR}/src/records/save_store.cpp
  ${CMAKE_SOURCE_DIR}/src/records/achievements.cpp
  ${CMAKE_SOURCE_DIR}/src/records/characters.cpp
  ${CMAKE_SOURCE_DIR}/src/records/register_kinds.cpp
)
