# A long seeded autoplay run must end in the same state as the stored hash of its dump says, so
# that any change to play shows up in review. The whole dump is hashed: it holds no path, time or
# other trace of the machine (the profile is named, the save folder fresh). When a change to play
# is intended, RF_UPDATE_DETERMINISM=1 writes the new hash into the stored file instead.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${RIVETFALL}" --headless --autoplay --profile ${PROFILE} --seed ${SEED}
                        --ticks ${TICKS} --save-dir "${WORK}" --dump "${WORK}/dump.json"
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "autoplay exited ${rc}\n${out}${err}")
endif()
file(SHA256 "${WORK}/dump.json" got)
if(DEFINED ENV{RF_UPDATE_DETERMINISM} AND NOT "$ENV{RF_UPDATE_DETERMINISM}" STREQUAL "0")
  file(WRITE "${STORED}" "${got}\n")
  message(STATUS "stored ${got} in ${STORED}")
  return()
endif()
file(STRINGS "${STORED}" want LIMIT_COUNT 1)
if(NOT got STREQUAL want)
  message(FATAL_ERROR "the ${PROFILE} run at seed ${SEED} over ${TICKS} ticks ended elsewhere: its dump "
                      "${WORK}/dump.json hashes to ${got}, the stored ${STORED} says ${want}. If the "
                      "change to play is intended: RF_UPDATE_DETERMINISM=1 ctest --test-dir build -R determinism")
endif()
