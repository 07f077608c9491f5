list(APPEND RF_SIM_SOURCES
  ${CMAKE_SOURCE_DIR}/src/player/aim_assist.cpp
  ${CMAKE_SOURCE_DIR}/src/player/bot_bacon.cpp
  ${CMAKE_SOURCE_DIR}/src/player/bot_drop_bass.cpp
  ${CMAKE_SOURCE_DIR}/src/player/bot_mr_mayor.cpp
  ${CMAKE_SOURCE_DIR}/src/player/bot_ms_may.cpp
  ${CMAKE_SOURCE_DIR}/src/player/bot_pepper_pulse.cpp
  ${CMAKE_SOURCE_DIR}/src/player/bot_template_1.cpp
  ${CMAKE_SOURCE_DIR}/src/player/bot_tmnt_red.cpp
  ${CMAKE_SOURCE_DIR}/src/player/bot_zombie.cpp
  ${CMAKE_SOURCE_DIR}/src/player/player.cpp
  ${CMAKE_SOURCE_DIR}/src/player/register_kinds.cpp
  ${CMAKE_SOURCE_DIR}/src/player/roster.cpp
  ${CMAKE_SOURCE_DIR}/src/player/weapon.cpp
  ${CMAKE_SOURCE_DIR}/src/player/weapon_bag.cpp
)
