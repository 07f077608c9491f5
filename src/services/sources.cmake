list(APPEND RF_SIM_SOURCES
  ${CMAKE_SOURCE_DIR}/src/services/ads.cpp
  ${CMAKE_SOURCE_DIR}/src/services/analytics.cpp
  ${CMAKE_SOURCE_DIR}/src/services/register_kinds.cpp
)
