# The game plays itself headless: it finishes a round through its own controls, scores, and its
# report agrees with the records the game itself saved; under the keyboard profile it plays too.
function(run_autoplay out_var)
  execute_process(COMMAND "${RIVETFALL}" --headless --autoplay --save-dir "${WORK}" ${ARGN}
                  WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "autoplay exited ${rc}\n${out}${err}")
  endif()
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

if(SANITIZED)
  # Under the sanitizers a whole round (minutes of play) takes too long; a minute and a half of
  # touch play still runs every path of the player, its bags and the baddies.
  run_autoplay(out --seed 3 --ticks 6000 --dump "${WORK}/touch.json")
  file(READ "${WORK}/touch.json" dump)
  string(JSON kills GET "${dump}" control_game bots_deactivated)
  if(kills LESS 10)
    message(FATAL_ERROR "touch autoplay: only ${kills} kills")
  endif()
else()
  # A round lasts several minutes (the first at this seed about nine), so this runs for seventeen.
  run_autoplay(out --seed 3 --ticks 60000)
  if(NOT out MATCHES "autoplay rounds: ([0-9]+)" OR CMAKE_MATCH_1 LESS 1)
    message(FATAL_ERROR "no round finished:\n${out}")
  endif()
  if(NOT out MATCHES "autoplay best score: ([0-9]+)" OR CMAKE_MATCH_1 LESS 1)
    message(FATAL_ERROR "no score:\n${out}")
  endif()
  set(best "${CMAKE_MATCH_1}")
  if(NOT out MATCHES "autoplay mean round time: [0-9.]+ s")
    message(FATAL_ERROR "no round time:\n${out}")
  endif()
  file(STRINGS "${WORK}/rivetfall.vk" saved REGEX "^score_best=")
  if(NOT saved STREQUAL "score_best=${best}")
    message(FATAL_ERROR "the report's best score ${best} is not the saved ${saved}")
  endif()
endif()

# Arrow keys and the space bar: the bot leaves the middle of the roof and hits baddies.
file(REMOVE "${WORK}/rivetfall.vk")
run_autoplay(out --profile windows --seed 5 --ticks 6000 --dump "${WORK}/windows.json")
file(READ "${WORK}/windows.json" dump)
string(JSON kills GET "${dump}" control_game bots_deactivated)
string(JSON misses GET "${dump}" control_game weapon_miss)
if(kills LESS 10 OR misses GREATER kills)
  message(FATAL_ERROR "keyboard autoplay: ${kills} kills, ${misses} misses")
endif()
