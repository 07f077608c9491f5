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

# The game's own web-shop page (config/build.cfg's web_shop_address is a bare file name unless a
# shop's site is set): beside the game in the build folder, and in the data folder once
# installed, which the window finds from the executable's place.
set(rf_pages_dir "${CMAKE_INSTALL_DATADIR}/rivetfall")
install(FILES "${rf_top}/web/shop.html" DESTINATION "${rf_pages_dir}")
add_custom_command(
  OUTPUT "${CMAKE_BINARY_DIR}/shop.html"
  COMMAND ${CMAKE_COMMAND} -E copy "${rf_top}/web/shop.html" "${CMAKE_BINARY_DIR}/shop.html"
  DEPENDS "${rf_top}/web/shop.html"
  COMMENT "The web shop's page"
  VERBATIM)
add_custom_target(rivetfall_shop_page ALL DEPENDS "${CMAKE_BINARY_DIR}/shop.html")
if(IS_ABSOLUTE "${rf_pages_dir}" OR IS_ABSOLUTE "${rf_game_dir}")
  set(rf_pages_from_game "${CMAKE_INSTALL_FULL_DATADIR}/rivetfall")
else()
  file(RELATIVE_PATH rf_pages_from_game "/prefix/${rf_game_dir}" "/prefix/${rf_pages_dir}")
endif()
set_property(SOURCE "${rf_top}/src/frontend/window/window.cpp" APPEND PROPERTY COMPILE_DEFINITIONS
             "RF_INSTALLED_PAGES=\"${rf_pages_from_game}\"")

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

# The window's icon is the 64 px one, embedded in the game (src/frontend/window/window.cpp sets it).
set(rf_window_icon_cpp "${CMAKE_BINARY_DIR}/generated/window_icon_png.cpp")
add_custom_command(
  OUTPUT "${rf_window_icon_cpp}"
  COMMAND ${CMAKE_COMMAND} "-DINPUT=${rf_icon_dir}/64x64/apps/rivetfall.png"
          "-DOUTPUT=${rf_window_icon_cpp}" -DNAME=window_icon_png
          -P "${rf_top}/cmake/embed_file.cmake"
  DEPENDS "${rf_icon_dir}/64x64/apps/rivetfall.png" "${rf_top}/cmake/embed_file.cmake"
  COMMENT "Embedding the window's icon"
  VERBATIM)
target_sources(rivetfall_frontend PRIVATE "${rf_window_icon_cpp}")
# The icons are drawn once, by their own target, before the game's sources want one.
add_dependencies(rivetfall_frontend rivetfall_icons)
set_property(SOURCE "${rf_top}/src/frontend/window/window.cpp" APPEND PROPERTY COMPILE_DEFINITIONS
             RF_WINDOW_ICON=1)
