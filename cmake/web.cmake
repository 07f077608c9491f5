# The browser build (Emscripten): where its libraries come from, the host-built bake tools, and
# every flag the page is compiled and linked with. Included by CMakeLists.txt in place of the
# desktop's package lookups; `make web` configures it (scripts/install-web-deps builds SDL2).

# The sounds are rendered in the page as it runs, a piece a frame, not embedded as samples: the
# samples would be most of the download.
set(RF_BAKED_SOUNDS OFF)
# The sprites' pixels are embedded as places in a palette and unpacked at start-up
# (tools/bake/bake_sprites.cpp says why).
set(RF_PACKED_PIXELS ON)

# SDL2 as built for Emscripten by scripts/install-web-deps. pkg-config would find the host's
# sdl2.pc first: it looks in that prefix alone, and the toolchain's find root takes it in, so the
# library it names is found there too.
if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(rf_web_cache "$ENV{XDG_CACHE_HOME}/rivetfall")
else()
  set(rf_web_cache "$ENV{HOME}/.cache/rivetfall")
endif()
set(RF_WEB_SDL2_PREFIX "${rf_web_cache}/sdl2-2.26.5-emscripten-small/prefix"
    CACHE PATH "SDL2 built for Emscripten (scripts/install-web-deps prints it)")
if(NOT EXISTS "${RF_WEB_SDL2_PREFIX}/lib/pkgconfig/sdl2.pc")
  message(FATAL_ERROR "No SDL2 for Emscripten in ${RF_WEB_SDL2_PREFIX}: run scripts/install-web-deps")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${RF_WEB_SDL2_PREFIX}")
set(ENV{PKG_CONFIG_LIBDIR} "${RF_WEB_SDL2_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
find_package(PkgConfig REQUIRED)
# pkg-config's answer is kept in the build's cache: it is asked again when SDL2 is another build.
if(DEFINED SDL2_PREFIX AND NOT SDL2_PREFIX STREQUAL RF_WEB_SDL2_PREFIX)
  unset(__pkg_config_checked_SDL2 CACHE)
  get_cmake_property(rf_cached CACHE_VARIABLES)
  list(FILTER rf_cached INCLUDE REGEX "^pkgcfg_lib_SDL2_")
  foreach(v IN LISTS rf_cached)
    unset(${v} CACHE)
  endforeach()
endif()
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)

# The header-only libraries come from the host's /usr/include, which the toolchain does not see
# (and must not: the host's C headers are there too). Each gets an imported target over a folder
# that holds links to those libraries' own folders and nothing else.
set(rf_web_headers "${CMAKE_BINARY_DIR}/web_headers")
file(MAKE_DIRECTORY "${rf_web_headers}")
function(rf_web_header_library target folder probe)
  find_path(rf_found_${folder} "${folder}/${probe}" PATHS /usr/include NO_DEFAULT_PATH
            NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  file(REMOVE "${rf_web_headers}/${folder}")
  file(CREATE_LINK "${rf_found_${folder}}/${folder}" "${rf_web_headers}/${folder}" SYMBOLIC)
  if(target AND NOT TARGET ${target})
    add_library(${target} INTERFACE IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${rf_web_headers}")
  endif()
endfunction()
rf_web_header_library(nlohmann_json::nlohmann_json nlohmann json.hpp)
rf_web_header_library(CLI11::CLI11 CLI CLI.hpp)
rf_web_header_library("" stb stb_image_write.h) # STB_INCLUDE_DIR
rf_web_header_library(fmt::fmt-header-only fmt format.h)
rf_web_header_library(FastFloat::fast_float fast_float fast_float.h)
set_target_properties(fmt::fmt-header-only PROPERTIES INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY=1)
set(STB_INCLUDE_DIR "${rf_web_headers}")
# The same libraries as the desktop's find_package would have them.
set(nlohmann_json_FOUND TRUE)
set(CLI11_FOUND TRUE)
set(fmt_FOUND TRUE)
set(FastFloat_FOUND TRUE)

# The bake tools run on this machine: a build of their own with the host's compiler, made when
# the page is built, before anything that runs them.
include(ExternalProject)
set(RF_HOST_TOOLS_DIR "${CMAKE_BINARY_DIR}/host-tools")
ExternalProject_Add(
  rivetfall_host_tools
  SOURCE_DIR "${CMAKE_SOURCE_DIR}"
  BINARY_DIR "${RF_HOST_TOOLS_DIR}"
  CMAKE_ARGS -DRF_TOOLS_ONLY=ON -DCMAKE_BUILD_TYPE=Release -DRF_BUILD_TESTS=OFF
             -DRF_BUILD_BENCH=OFF -DRF_WERROR=${RF_WERROR}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS "${RF_HOST_TOOLS_DIR}/rivetfall_bake_sprites"
                   "${RF_HOST_TOOLS_DIR}/rivetfall_bake_sounds")

# The page's code is compiled for size and optimised whole at the link (docs/performance.md has the
# figures: the download under 0.5 MB and the frames' work as light as at -O3, the first frame about
# 200 ms later; without these two lines it is all -O3). Both come after the build
# type's -O3 and so replace it, in the node build too, which plays as the page does. WebAssembly has
# no fused multiply-add, and nothing here allows reordering floating-point arithmetic, so every
# result is the desktop's.
add_compile_options(-Oz -flto)
add_link_options(-Oz -flto)
# Except the code that runs for long in every frame: the synthesiser, which renders the sounds a
# piece a frame (and a sound played before its turn at once), the mixer and the software drawing.
set_source_files_properties(
  "${CMAKE_SOURCE_DIR}/src/platform/audio/mixer.cpp"
  "${CMAKE_SOURCE_DIR}/src/platform/audio/synth.cpp"
  "${CMAKE_SOURCE_DIR}/src/platform/audio/synth_voice.cpp"
  "${CMAKE_SOURCE_DIR}/src/platform/audio/track_render.cpp"
  "${CMAKE_SOURCE_DIR}/src/platform/sdl/sdl_blit.cpp"
  "${CMAKE_SOURCE_DIR}/src/platform/sdl/sdl_draw_record.cpp"
  "${CMAKE_SOURCE_DIR}/src/platform/sdl/sdl_renderer.cpp"
  "${CMAKE_SOURCE_DIR}/src/platform/sdl/software_screen.cpp"
  PROPERTIES COMPILE_OPTIONS -O3)

# The JavaScript that EM_ASM puts in the front end names its arguments $0, $1, ...
set_source_files_properties("${CMAKE_SOURCE_DIR}/src/frontend/web/web.cpp" PROPERTIES COMPILE_OPTIONS
                            -Wno-dollar-in-identifier-extension)

option(RF_WEB_NODE "Link the game for node instead of as the page: the headless runner as the \
browser's build of it plays, reading and writing this machine's files" OFF)

# Under node the command line is CLI11's, whose errors are exceptions, caught in parse_options
# alone (catching them everywhere costs size and speed): a bad option is told as the desktop game
# tells it, not a crash. The page reads its own few options and throws nothing.
set(rf_web_catching "-sEXCEPTION_CATCHING_ALLOWED=[_ZN2rf13parse_optionsEiPPcRNS_11run_optionsE]")
if(RF_WEB_NODE)
  set_source_files_properties("${CMAKE_SOURCE_DIR}/src/frontend/options.cpp" PROPERTIES
                              COMPILE_OPTIONS "${rf_web_catching}")
endif()

# The game as the page loads it: rivetfall.js and rivetfall.wasm in the site folder, with the
# page of our own beside them (web/index.html; Emscripten's own page is not used). With
# RF_WEB_NODE the same code links as rivetfall.js in the build folder, for node.
function(rf_web_site target)
  add_dependencies(rivetfall_content rivetfall_host_tools)
  set(library "${CMAKE_SOURCE_DIR}/web/library.js")
  # What both forms take: no threads, a heap that grows, and SDL's own needs.
  target_link_options(
    ${target}
    PRIVATE
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=33554432
    -sTOTAL_STACK=1048576
    # SDL 2.26's audio calls dynCall and autoResumeAudioContext; Emscripten 3.1.6 has the first
    # only when asked for and not the second (web/library.js gives the page the context). The names
    # are in a file: their "$" would not pass through CMake's link command.
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library_funcs.json"
    "--js-library=${library}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${library}")
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  if(RF_WEB_NODE)
    # The command line and the files are node's own (NODERAWFS), and the exit status is main's.
    # The wasm is compiled as it is read: node's fetch would take its path for an address.
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
    target_link_options(${target} PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
                        -sWASM_ASYNC_COMPILATION=0 "${rf_web_catching}")
    return()
  endif()
  # The page's few options are read without the command-line library (page_options.cpp).
  set_source_files_properties("${CMAKE_SOURCE_DIR}/src/frontend/options.cpp"
                              "${CMAKE_SOURCE_DIR}/src/main.cpp" PROPERTIES
                              COMPILE_DEFINITIONS RF_PAGE_OPTIONS)
  target_sources(${target} PRIVATE "${CMAKE_SOURCE_DIR}/src/frontend/web/page_options.cpp")
  # The scores service built into the page (`make web RF_SCORES_URL=https://…`), checked again by
  # the game as --scores-url is.
  set(RF_SCORES_URL "" CACHE STRING "The scores service the page plays against (http:// or \
https://; empty: none, unless the page's address names one with ?scores=)")
  if(NOT RF_SCORES_URL STREQUAL "" AND
     NOT RF_SCORES_URL MATCHES "^[Hh][Tt][Tt][Pp][Ss]?://[^/?#@ \\\"]+[^?# \\\"]*$")
    message(FATAL_ERROR "RF_SCORES_URL is an http:// or https:// address without a user, a query "
                        "or a fragment, not '${RF_SCORES_URL}'")
  endif()
  set_source_files_properties("${CMAKE_SOURCE_DIR}/src/frontend/web/page_options.cpp" PROPERTIES
                              COMPILE_DEFINITIONS "RF_SCORES_URL=\"${RF_SCORES_URL}\"")
  set(site "${CMAKE_BINARY_DIR}/site")
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${site}")
  target_link_options(
    ${target}
    PRIVATE
    # The loop is the page's animation frame (emscripten_set_main_loop): no ASYNCIFY.
    -sENVIRONMENT=web
    # The save lives in a folder on IndexedDB, read back before main.
    -lidbfs.js
    -sFORCE_FILESYSTEM=1
    "-sEXPORTED_FUNCTIONS=_main,_rivetfall_dump,_rivetfall_page_turned,_rivetfall_page_pause,_rivetfall_storage_failed,_rivetfall_import_save,_rivetfall_watch,_rivetfall_scores_answered,_malloc,_free"
    "-sEXPORTED_RUNTIME_METHODS=FS,ccall,UTF8ToString,addRunDependency,removeRunDependency")
  add_custom_command(
    OUTPUT "${site}/index.html"
    COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/web/index.html" "${site}/index.html"
    DEPENDS "${CMAKE_SOURCE_DIR}/web/index.html"
    COMMENT "The page"
    VERBATIM)
  # The page's screen and save controls, a script of their own beside it.
  add_custom_command(
    OUTPUT "${site}/screen.js"
    COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/web/screen.js" "${site}/screen.js"
    DEPENDS "${CMAKE_SOURCE_DIR}/web/screen.js"
    COMMENT "The page's screen controls"
    VERBATIM)
  # The page's sound output, the AudioWorklet's module (or, without one, a script of the page).
  add_custom_command(
    OUTPUT "${site}/audio-worklet.js"
    COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/web/audio-worklet.js"
            "${site}/audio-worklet.js"
    DEPENDS "${CMAKE_SOURCE_DIR}/web/audio-worklet.js"
    COMMENT "The page's sound output"
    VERBATIM)
  # The page's replays: shared, dropped and watched.
  add_custom_command(
    OUTPUT "${site}/watch.js"
    COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/web/watch.js" "${site}/watch.js"
    DEPENDS "${CMAKE_SOURCE_DIR}/web/watch.js"
    COMMENT "The page's replays"
    VERBATIM)
  add_custom_target(rivetfall_page ALL DEPENDS "${site}/index.html" "${site}/screen.js"
                                        "${site}/audio-worklet.js" "${site}/watch.js")
  # The web-shop button's page when no shop's site is set (config/build.cfg).
  add_custom_command(
    OUTPUT "${site}/shop.html"
    COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/web/shop.html" "${site}/shop.html"
    DEPENDS "${CMAKE_SOURCE_DIR}/web/shop.html"
    COMMENT "The web shop's page"
    VERBATIM)
  add_custom_target(rivetfall_shop_page ALL DEPENDS "${site}/shop.html")
  rf_web_site_app("${site}")
endfunction()

# What makes the page an app: the manifest, its icons drawn from the sprites, and the service
# worker that keeps the site's files offline, written last with the build's hash and the list of
# whatever is in the site folder by then.
function(rf_web_site_app site)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(manifest "${CMAKE_SOURCE_DIR}/web/manifest.webmanifest")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${manifest}")
  file(READ "${manifest}" text)
  string(JSON count LENGTH "${text}" icons)
  math(EXPR last "${count} - 1")
  set(icons "${site}/favicon.ico" "${site}/icons/apple-touch-icon.png")
  foreach(i RANGE ${last})
    string(JSON src GET "${text}" icons ${i} src)
    list(APPEND icons "${site}/${src}")
  endforeach()
  set(art "")
  foreach(part bot_head bot_headphones bot_eyes bot_mouth)
    list(APPEND art "${CMAKE_SOURCE_DIR}/assets/sprites/${part}.sprite")
  endforeach()
  set(tools "${CMAKE_SOURCE_DIR}/tools")
  add_custom_command(
    OUTPUT ${icons}
    COMMAND "${Python3_EXECUTABLE}" "${tools}/make_web_icons.py" "${manifest}" "${site}"
    DEPENDS "${tools}/make_web_icons.py" "${tools}/make_icons.py" "${tools}/sprite_files.py"
            "${CMAKE_SOURCE_DIR}/assets/palette.txt" "${manifest}" ${art}
    COMMENT "Drawing the page's icons"
    VERBATIM)
  add_custom_command(
    OUTPUT "${site}/manifest.webmanifest"
    COMMAND ${CMAKE_COMMAND} -E copy "${manifest}" "${site}/manifest.webmanifest"
    DEPENDS "${manifest}"
    COMMENT "The web app manifest"
    VERBATIM)
  add_custom_target(rivetfall_app_files ALL DEPENDS "${site}/manifest.webmanifest" ${icons})
  # Runs at every build, after every other target (the deferred call below), and rewrites the
  # worker only when a file of the site changed.
  add_custom_target(
    rivetfall_site_version ALL
    COMMAND ${CMAKE_COMMAND} "-DRF_SITE=${site}" "-DRF_WORKER_SOURCE=${CMAKE_SOURCE_DIR}/web/service-worker.js"
            -P "${CMAKE_SOURCE_DIR}/cmake/web_site_version.cmake"
    VERBATIM)
  cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL rf_web_site_version_last)
endfunction()

function(rf_web_site_version_last)
  set(folders "${CMAKE_SOURCE_DIR}")
  while(folders)
    list(POP_FRONT folders folder)
    get_property(targets DIRECTORY "${folder}" PROPERTY BUILDSYSTEM_TARGETS)
    list(REMOVE_ITEM targets rivetfall_site_version)
    if(targets)
      add_dependencies(rivetfall_site_version ${targets})
    endif()
    get_property(below DIRECTORY "${folder}" PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${below})
  endwhile()
endfunction()
