list(APPEND RF_ENGINE_SOURCES
  ${CMAKE_SOURCE_DIR}/src/platform/animation.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/assets.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/browser_page.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/canvas.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/damage_grid.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/engine.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/file_reader.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/files.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/folder_lock.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/ini_document.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/ini_store.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/instance.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/mixer_backend.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/percent_encode.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/registry.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/replay_file.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/room.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/room_layout.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/save_writer.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/scores_session.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/scores_url.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/services.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/sound.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/trig.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/sprite.cpp
)
# The scores service's client speaks HTTP through libcurl: a library of its own, so that the
# simulation (which a verifier or the service links alone) needs no network library. The page's
# speaks it through the browser's fetch, which costs nothing to link.
set(RF_SCORES_CLIENT_SOURCES ${CMAKE_SOURCE_DIR}/src/platform/scores_client.cpp)
if(EMSCRIPTEN)
  list(APPEND RF_ENGINE_SOURCES ${CMAKE_SOURCE_DIR}/src/platform/scores_client_page.cpp)
endif()
