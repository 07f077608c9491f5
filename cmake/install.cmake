# Install rules for Linux desktops: the game, its launcher, menu entry, icons, metainfo and manual.
include(GNUInstallDirs)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

get_filename_component(rf_top "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(rf_data "${rf_top}/data")
set(RF_APP_ID "io.github.rivetfall.Rivetfall")

# The executable and the launcher share the name rivetfall, and only the launcher should be on
# PATH: run bare, the game keeps its save in whatever folder it was started from.
set(rf_game_dir "${CMAKE_INSTALL_LIBEXECDIR}/rivetfall")
install(TARGETS rivetfall RUNTIME DESTINATION "${rf_game_dir}")

# With both folders relative to the prefix the launcher finds the game from its own place, so
# `cmake --install --prefix` and DESTDIR staging give a tree that runs where it lands.
if(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}" OR IS_ABSOLUTE "${rf_game_dir}")
  set(RF_LAUNCHER_GAME "'${CMAKE_INSTALL_FULL_LIBEXECDIR}/rivetfall/rivetfall'")
else()
  file(RELATIVE_PATH rf_rel "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix/${rf_game_dir}/rivetfall")
  set(RF_LAUNCHER_GAME "\"\$here/${rf_rel}\"")
endif()
configure_file("${rf_data}/rivetfall.sh.in" "${CMAKE_BINARY_DIR}/launcher/rivetfall" @ONLY)
install(PROGRAMS "${CMAKE_BINARY_DIR}/launcher/rivetfall" DESTINATION "${CMAKE_INSTALL_BINDIR}")

install(FILES "${rf_data}/${RF_APP_ID}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${rf_data}/${RF_APP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${rf_data}/rivetfall.6" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")

# The icons are drawn from the bot's sprites at build time, so they follow the art.
set(RF_ICON_SIZES 16 32 48 64 128 256)
set(rf_icon_dir "${CMAKE_BINARY_DIR}/icons/hicolor")
set(rf_icons "")
foreach(size IN LISTS RF_ICON_SIZES)
  set(rf_icon "${rf_icon_dir}/${size}x${size}/apps/rivetfall.png")
  list(APPEND rf_icons "${rf_icon}")
  install(FILES "${rf_icon}"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
endforeach()
set(rf_icon_art "")
foreach(part bot_head bot_headphones bot_eyes bot_mouth)
  list(APPEND rf_icon_art "${rf_top}/assets/sprites/${part}.sprite")
endforeach()
add_custom_command(
  OUTPUT ${rf_icons}
  COMMAND "${Python3_EXECUTABLE}" "${rf_top}/tools/make_icons.py" "${rf_icon_dir}" ${RF_ICON_SIZES}
  DEPENDS "${rf_top}/tools/make_icons.py" "${rf_top}/tools/sprite_files.py" "${rf_top}/assets/palette.txt" ${rf_icon_art}
  COMMENT "Drawing the desktop icons")
add_custom_target(rivetfall_icons ALL DEPENDS ${rf_icons})
