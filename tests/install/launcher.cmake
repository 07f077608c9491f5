# The staged launcher: it makes the data folder, runs the game in it with the save kept there,
# passes every argument through untouched and leaves a --save-dir of the player's own alone.
cmake_minimum_required(VERSION 3.22)
set(launcher "${STAGE}/${BINDIR}/rivetfall")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/elsewhere" "${WORK}/own")
set(home "${WORK}/home")

# The script reads the save file on disk, so it passes only if the game looks for it where the
# launcher put it.
file(WRITE "${WORK}/saved_character.rfs" "expect save.characters.current == 4\n")
file(WRITE "${WORK}/own_character.rfs" "expect save.characters.current == 5\n")
file(WRITE "${WORK}/own/rivetfall.vk" "[characters]\ncurrent=5\n")

function(launch want_rc env)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=XDG_DATA_HOME HOME=${home} ${env}
                          "${launcher}" --headless ${ARGN}
                  WORKING_DIRECTORY "${WORK}/elsewhere" RESULT_VARIABLE rc
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL want_rc)
    message(FATAL_ERROR "'${env} rivetfall ${ARGN}' exited ${rc}, wanted ${want_rc}\n${out}${err}")
  endif()
endfunction()

# XDG_DATA_HOME as set, or (unset, empty or relative) the default under HOME.
set(cases
    "XDG_DATA_HOME=${WORK}/xdg|${WORK}/xdg/rivetfall"
    "|${home}/.local/share/rivetfall"
    "XDG_DATA_HOME=|${home}/.local/share/rivetfall"
    "XDG_DATA_HOME=relative/share|${home}/.local/share/rivetfall")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 env)
  list(GET case 1 data)
  file(REMOVE_RECURSE "${WORK}/xdg" "${home}")
  file(MAKE_DIRECTORY "${home}")

  # A relative --dump, with a space in its name, lands in the data folder the game ran in.
  launch(0 "${env}" --ticks 10 --dump "state dump.json")
  if(NOT IS_DIRECTORY "${data}")
    message(FATAL_ERROR "'${env}': the launcher made no ${data}")
  endif()
  if(NOT EXISTS "${data}/state dump.json")
    file(GLOB_RECURSE found RELATIVE "${WORK}" "${WORK}/*.json")
    message(FATAL_ERROR "'${env}': the dump is not in ${data}; found: ${found}")
  endif()

  file(WRITE "${data}/rivetfall.vk" "[characters]\ncurrent=4\n")
  launch(0 "${env}" --script "${WORK}/saved_character.rfs")
endforeach()

# The player's own --save-dir, in both spellings, is the one the game uses.
launch(0 "XDG_DATA_HOME=${WORK}/xdg" --save-dir "${WORK}/own" --script "${WORK}/own_character.rfs")
launch(0 "XDG_DATA_HOME=${WORK}/xdg" "--save-dir=${WORK}/own" --script "${WORK}/own_character.rfs")
# A bad option still reaches the game and gets its answer.
launch(2 "XDG_DATA_HOME=${WORK}/xdg" --no-such-option)
