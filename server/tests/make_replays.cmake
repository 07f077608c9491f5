# The rounds the scores service's tests upload, recorded by the game: a short round played by
# touch in which the fence takes its six hits (short.rfr), and a round autoplay played
# (autoplay.rfr; seed 7 on android ends its first round at tick 64719).
include("${CMAKE_CURRENT_LIST_DIR}/../../tests/support/expect_run.cmake")

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/short" "${WORK}/autoplay")
file(WRITE "${WORK}/round.rfs"
     "wait 125\ntap 160 479\nuntil control_game.state == tutorial max 1000\ntap 160 60\n"
     "down 1 100 300\nmove 1 120.125 300\n"
     "until control_game.state == \"game over\" max 36000\nwait 60\n")
set(run "${RIVETFALL}" --headless --profile android --display 1080x1920)
expect_run(0 "" ${run} --seed 4 --save-dir short --script round.rfs --record)
expect_run(0 "" ${run} --seed 7 --save-dir autoplay --autoplay --ticks 64800 --record)
foreach(name short autoplay)
  file(GLOB kept "${WORK}/${name}/replays/*.rfr")
  list(LENGTH kept n)
  if(NOT n EQUAL 1)
    message(FATAL_ERROR "wanted one ${name} replay, found ${n}: ${kept}")
  endif()
  file(COPY_FILE "${kept}" "${WORK}/${name}.rfr")
endforeach()
