# expect_run(STATUS TEXT COMMAND...): runs COMMAND in ${WORK} and fails the test unless it exits
# with STATUS and, when TEXT is not empty, its output and errors match the regular expression TEXT.
function(expect_run want_rc want_text)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL want_rc)
    message(FATAL_ERROR "'${ARGN}' exited ${rc}, wanted ${want_rc}\n${out}${err}")
  endif()
  if(NOT want_text STREQUAL "" AND NOT "${out}${err}" MATCHES "${want_text}")
    message(FATAL_ERROR "'${ARGN}' did not say '${want_text}':\n${out}${err}")
  endif()
endfunction()
