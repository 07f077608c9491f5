# The site's version, after every other file of it is in place:
#   cmake -DRF_SITE=DIR -DRF_WORKER_SOURCE=web/service-worker.js -P cmake/web_site_version.cmake
# The build is a hash over the names and contents of every file in DIR but the worker and
# version.json, and over the worker's source; version.json ({"build": ...}) tells the page which build it is, and
# DIR/service-worker.js is the worker with the build and the list of files (each with its
# SHA-256) written in. The list is what is in the folder, so a file that lands in the site is
# cached offline without being named anywhere. A file is rewritten only when it changes.

if(NOT IS_DIRECTORY "${RF_SITE}" OR NOT EXISTS "${RF_WORKER_SOURCE}")
  message(FATAL_ERROR "usage: cmake -DRF_SITE=DIR -DRF_WORKER_SOURCE=FILE -P ${CMAKE_CURRENT_LIST_FILE}")
endif()
get_filename_component(RF_SITE "${RF_SITE}" ABSOLUTE)
set(rf_worker "service-worker.js")
set(rf_version "version.json")

function(rf_write_if_changed path text)
  if(EXISTS "${path}")
    file(READ "${path}" old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE "${path}" "${text}")
endfunction()

file(GLOB_RECURSE rf_files LIST_DIRECTORIES false RELATIVE "${RF_SITE}" "${RF_SITE}/*")
if(NOT rf_files)
  message(FATAL_ERROR "web_site_version: ${RF_SITE} holds no files")
endif()
list(REMOVE_ITEM rf_files "${rf_worker}" "${rf_version}")
list(SORT rf_files)
set(rf_index "")
foreach(name IN LISTS rf_files)
  # The names go into JavaScript and URLs as they are.
  if(NOT name MATCHES "^[A-Za-z0-9_.-]+(/[A-Za-z0-9_.-]+)*$")
    message(FATAL_ERROR "web_site_version: ${RF_SITE}/${name}: a site file's name is letters, digits, . _ - and /")
  endif()
  file(SHA256 "${RF_SITE}/${name}" sum)
  string(APPEND rf_index "${name} ${sum}\n")
endforeach()
# The worker's own code is part of the build: a worker that differs never shares a cache.
file(SHA256 "${RF_WORKER_SOURCE}" sum)
string(SHA256 rf_build "${rf_index}${rf_worker} ${sum}\n")
string(SUBSTRING "${rf_build}" 0 16 rf_build)

rf_write_if_changed("${RF_SITE}/${rf_version}" "{\"build\": \"${rf_build}\"}\n")
file(SHA256 "${RF_SITE}/${rf_version}" sum)
string(APPEND rf_index "${rf_version} ${sum}\n")

string(REGEX REPLACE "([^ \n]+) ([0-9a-f]+)\n" "\n  ['\\1', '\\2']," rf_list "${rf_index}")
file(READ "${RF_WORKER_SOURCE}" rf_text)
string(REPLACE "@RF_BUILD@" "${rf_build}" rf_text "${rf_text}")
string(REPLACE "/*@RF_FILES@*/" "${rf_list}\n" rf_text "${rf_text}")
rf_write_if_changed("${RF_SITE}/${rf_worker}" "${rf_text}")
message(STATUS "The site's build: ${rf_build} (${RF_SITE})")
