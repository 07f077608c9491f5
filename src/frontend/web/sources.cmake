# The page: the window's frame driven by the browser, its sound, save and screen (page_options.cpp
# is added by cmake/web.cmake, in place of the desktop's command line).
if(EMSCRIPTEN)
  list(APPEND RF_FRONTEND_SOURCES ${CMAKE_SOURCE_DIR}/src/frontend/web/web.cpp)
endif()
