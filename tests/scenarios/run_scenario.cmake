# Runs one scenario script through the headless runner in a fresh folder.
# Header lines of the script:
#   #args ARG...   extra command-line arguments (default ones: --headless --seed 1)
#   #vk LINE       a line of the save file rivetfall.vk to start with
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(STRINGS "${SCRIPT}" lines)
set(args "")
set(save "")
foreach(line IN LISTS lines)
  if(line MATCHES "^#args (.*)$")
    separate_arguments(extra UNIX_COMMAND "${CMAKE_MATCH_1}")
    list(APPEND args ${extra})
  elseif(line MATCHES "^#vk (.*)$")
    string(APPEND save "${CMAKE_MATCH_1}\n")
  endif()
endforeach()
if(NOT save STREQUAL "")
  file(WRITE "${WORK}/rivetfall.vk" "${save}")
endif()
execute_process(
  COMMAND "${RIVETFALL}" --headless --seed 1 --save-dir "${WORK}" --script "${SCRIPT}" ${args}
  WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "scenario failed with status ${rc}")
endif()
