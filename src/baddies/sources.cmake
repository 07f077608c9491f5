list(APPEND RF_SIM_SOURCES
  ${CMAKE_SOURCE_DIR}/src/baddies/baddie.cpp
  ${CMAKE_SOURCE_DIR}/src/baddies/baddie_bad_bot.cpp
  ${CMAKE_SOURCE_DIR}/src/baddies/baddie_filthy_rich.cpp
  ${CMAKE_SOURCE_DIR}/src/baddies/baddie_governor_dark_bot.cpp
  ${CMAKE_SOURCE_DIR}/src/baddies/baddie_jason_bot.cpp
  ${CMAKE_SOURCE_DIR}/src/baddies/baddie_random.cpp
  ${CMAKE_SOURCE_DIR}/src/baddies/baddie_rhino.cpp
  ${CMAKE_SOURCE_DIR}/src/baddies/baddie_template_1.cpp
  ${CMAKE_SOURCE_DIR}/src/baddies/baddie_zombie.cpp
  ${CMAKE_SOURCE_DIR}/src/baddies/bot_parts.cpp
  ${CMAKE_SOURCE_DIR}/src/baddies/register_kinds.cpp
  ${CMAKE_SOURCE_DIR}/src/baddies/rf_baddie_random.cpp
)
