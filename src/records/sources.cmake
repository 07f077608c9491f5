list(APPEND RF_SIM_SOURCES
  ${CMAKE_SOURCE_DIR}/src/records/save_file.cpp
  ${CMAKE_SOURCE_DIR}/src/records/achievements.cpp
  ${CMAKE_SOURCE_DIR}/src/records/characters.cpp
  ${CMAKE_SOURCE_DIR}/src/records/register_kinds.cpp
)
