# A replay of the corpus plays again to the end its header claims: status 0, every digest agreed,
# and the length and points it prints are the header's.
execute_process(COMMAND "${RIVETFALL}" --headless --replay "${REPLAY}" RESULT_VARIABLE rc
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the replay ${REPLAY} exited ${rc}: ${out}${err}If a change to play is "
                      "intended, raise play_version and record the corpus again: make replays")
endif()
file(STRINGS "${REPLAY}" header LIMIT_COUNT 1)
string(JSON claimed_ticks GET "${header}" ticks)
string(JSON claimed_points GET "${header}" results points)
string(JSON verified GET "${out}" verified)
string(JSON ticks GET "${out}" ticks)
string(JSON points GET "${out}" points)
if(NOT verified STREQUAL "ON" OR NOT ticks STREQUAL claimed_ticks OR
   NOT points STREQUAL claimed_points)
  message(FATAL_ERROR "the replay ${REPLAY} played ${out}, its header claims ${claimed_ticks} "
                      "ticks and ${claimed_points} points")
endif()
