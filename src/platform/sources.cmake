list(APPEND RF_CORE_SOURCES
  ${CMAKE_SOURCE_DIR}/src/platform/animation.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/assets.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/canvas.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/damage_grid.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/engine.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/folder_sync.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/ini_store.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/instance.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/mixer_backend.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/num.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/registry.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/room.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/services.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/sound.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/sprite.cpp
)
