# Replays through the real executable: --record keeps the round a script played by touch and
# nothing when the script wrote a field or was not asked to record; --replay plays it again.
include("${CMAKE_CURRENT_LIST_DIR}/support/expect_run.cmake")

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/plain" "${WORK}/recorded" "${WORK}/scened")
set(round "wait 125\ntap 160 479\nuntil control_game.state == tutorial max 1000\ntap 160 60\n")
string(APPEND round "down 1 100 300\nmove 1 120.125 300\n")
string(APPEND round "until control_game.state == \"game over\" max 36000\nwait 60\n")
file(WRITE "${WORK}/round.rfs" "${round}")
file(WRITE "${WORK}/scened.rfs" "set globals.coins 50\n${round}")
set(run "${RIVETFALL}" --headless --profile android --display 1080x1920 --seed 4)

expect_run(0 "" ${run} --save-dir plain --script round.rfs)
if(EXISTS "${WORK}/plain/replays")
  message(FATAL_ERROR "a run that did not ask for it kept a replay")
endif()
expect_run(0 "" ${run} --save-dir scened --script scened.rfs --record)
file(GLOB scened "${WORK}/scened/replays/*")
if(scened)
  message(FATAL_ERROR "a round a script wrote fields into was kept: ${scened}")
endif()

expect_run(0 "" ${run} --save-dir recorded --script round.rfs --record)
file(GLOB kept "${WORK}/recorded/replays/*.rfr")
list(LENGTH kept n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "wanted one replay, found ${n}: ${kept}")
endif()
file(STRINGS "${kept}" header LIMIT_COUNT 1)
foreach(key "\"version\":1" "\"profile\":\"android\"" "\"seed\":\"4\"" "\"autoplay\":false")
  if(NOT header MATCHES "${key}")
    message(FATAL_ERROR "the header lacks ${key}: ${header}")
  endif()
endforeach()
expect_run(0 "^{\"points\":0.0,\"reason\":\"\",\"tick\":null,\"ticks\":[0-9]+,\"verified\":true}"
           "${RIVETFALL}" --headless --replay "${kept}")
expect_run(2 "round.rfs: the replay header is not a JSON object"
           "${RIVETFALL}" --headless --replay "${WORK}/round.rfs")
# Watched in the window, a file that is no replay is refused before any window opens.
expect_run(2 "round.rfs: the replay header is not a JSON object" "${RIVETFALL}" --replay "${WORK}/round.rfs")
expect_run(2 "plays the replay's own input" "${RIVETFALL}" --replay "${kept}" --autoplay)
expect_run(2 "" "${RIVETFALL}" --record)
