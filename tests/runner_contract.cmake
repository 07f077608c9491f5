# The headless runner's contract: exit statuses, messages naming the line or the file, identical
# dumps for the same seed and script.
include("${CMAKE_CURRENT_LIST_DIR}/support/expect_run.cmake")

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/ok.rfs" "wait 30\ntap 100 100\nwait 30\n")
file(WRITE "${WORK}/syntax.rfs" "wait 3\n\nwiat 4\n")
file(WRITE "${WORK}/badslot.rfs" "down 5 1 1\n")
file(WRITE "${WORK}/fails.rfs" "wait 1\nexpect control_game.points == 5\n")
file(WRITE "${WORK}/until.rfs" "until control_game.points > 1 max 10\n")
file(WRITE "${WORK}/badpath.rfs" "expect nothing.here == 1\n")
file(WRITE "${WORK}/hugeslot.rfs" "down 99999999999 1 1\n")
file(WRITE "${WORK}/dotslot.rfs" "down .0 1 1\n")
file(WRITE "${WORK}/waitinf.rfs" "wait inf\n")
file(WRITE "${WORK}/untilinf.rfs" "until tick > 5 max inf\n")

set(run "${RIVETFALL}" --headless --save-dir "${WORK}")
expect_run(0 "" ${run} --ticks 10)
expect_run(2 "line 3" ${run} --script syntax.rfs)
expect_run(2 "line 1" ${run} --script badslot.rfs)
expect_run(1 "line 2" ${run} --script fails.rfs)
expect_run(1 "line 1.*10 ticks" ${run} --script until.rfs)
expect_run(2 "line 1" ${run} --script badpath.rfs)
foreach(bad hugeslot waitinf untilinf)
  expect_run(2 "line 1" ${run} --script ${bad}.rfs)
endforeach()
expect_run(0 "" ${run} --script dotslot.rfs)

# Coordinates a double holds exactly run as the parser read them.
file(WRITE "${WORK}/subnormal.rfs"
     "tap 1e-310 5\ndown 0 1e-310 5\nmove 0 138.51e-310 140\nup 0 1 1\ncreate player 1e-310 5\n")
expect_run(0 "" ${run} --script subnormal.rfs)
file(WRITE "${WORK}/huge.rfs" "wait 1\ntap 1e300 5\n")
expect_run(2 "line 2" ${run} --script huge.rfs)

# A script, an output or a save folder that is not what it should be: status 2 naming it. The
# FIFO has neither reader nor writer, so a program that opens it as a file waits for ever.
file(MAKE_DIRECTORY "${WORK}/folder")
file(WRITE "${WORK}/a_file" "")
file(REMOVE "${WORK}/fifo")
execute_process(COMMAND mkfifo "${WORK}/fifo" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot make a FIFO")
endif()
file(WRITE "${WORK}/shot_folder.rfs" "shot folder\n")
file(WRITE "${WORK}/dump_fifo.rfs" "wait 1\ndump fifo\n")
set(bad_paths
    "--script|/|script /: it is a folder"
    "--script|fifo|script fifo: it is not a regular file"
    "--script|missing.rfs|script missing.rfs: there is no such file"
    "--dump|folder|dump folder: it is a folder"
    "--dump|fifo|dump fifo: it is a FIFO"
    "--dump|missing/d.json|dump missing/d.json: missing does not exist"
    "--dump|a_file/d.json|dump a_file/d.json: a_file is not a folder"
    "--analytics-log|folder|analytics log folder: it is a folder"
    "--analytics-log|fifo|analytics log fifo: it is a FIFO"
    "--script|shot_folder.rfs|line 1: cannot write the screenshot folder: it is a folder"
    "--script|dump_fifo.rfs|line 2: cannot write the dump fifo: it is a FIFO")
foreach(case IN LISTS bad_paths)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 option)
  list(GET case 1 path)
  list(GET case 2 says)
  expect_run(2 "${says}" ${TIMEOUT} 10 ${run} ${option} ${path})
endforeach()
expect_run(2 "--save-dir a_file: not a folder" "${RIVETFALL}" --headless --save-dir a_file)
expect_run(2 "--save-dir missing: no such folder" "${RIVETFALL}" --headless --save-dir missing)
expect_run(2 "cannot create a_file" "${RIVETFALL}" --export-sounds a_file)
if(NOT IS_DIRECTORY "${WORK}/folder" OR NOT EXISTS "${WORK}/fifo")
  message(FATAL_ERROR "an output replaced the folder or the FIFO it was refused")
endif()

# Options out of their ranges name the option; a display flatter or taller than the game plays
# on is taken at the nearest end, with a note.
foreach(bad "--display;1x2147483647" "--display;2147483647x1" "--display;99999999999x1"
        "--display;1x6710886" "--seed;-1" "--seed;18446744073709551616"
        "--ticks;99999999999999999999" "--ads-ready-after;99999999999999999999")
  list(GET bad 0 option)
  expect_run(2 "rivetfall: ${option}: " ${run} ${bad})
endforeach()
foreach(case "1x1|400" "1080x1920|569" "1000x16384|768")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 display)
  list(GET case 1 height)
  expect_run(0 "" ${run} --profile android --display ${display} --dump display.json)
  file(READ "${WORK}/display.json" d)
  string(JSON h GET "${d}" globals screen_height)
  if(NOT h EQUAL height)
    message(FATAL_ERROR "--display ${display} gave a screen ${h} high, wanted ${height}")
  endif()
endforeach()
expect_run(0 "note: the display 1x1 has the aspect ratio 1.000; the game takes it as 1.25"
           ${run} --display 1x1)

# A save file with bytes that are not UTF-8 in a section, a key and a value dumps as valid JSON.
file(MAKE_DIRECTORY "${WORK}/bytes")
string(ASCII 255 ff)
string(ASCII 195 c3)
file(WRITE "${WORK}/bytes/rivetfall.vk" "[s${ff}]\nk${ff}=1\nname=${c3}(\n")
file(WRITE "${WORK}/dump_bytes.rfs" "dump bytes.json\n")
expect_run(0 "" "${RIVETFALL}" --headless --save-dir bytes --script dump_bytes.rfs --dump
           bytes_exit.json)
foreach(name bytes.json bytes_exit.json)
  file(READ "${WORK}/${name}" d)
  string(JSON saved ERROR_VARIABLE json_error GET "${d}" save)
  if(json_error)
    message(FATAL_ERROR "${name} is not valid JSON: ${json_error}")
  endif()
endforeach()
expect_run(2 "" ${run} --no-such-option)
expect_run(2 "" ${run} --profile beos)
expect_run(2 "WxH" ${run} --display 12)
expect_run(0 "Usage" "${RIVETFALL}" --help)
expect_run(0 "rivetfall" "${RIVETFALL}" --version)

# The same seed and script give byte-identical dumps.
foreach(n 1 2)
  file(REMOVE "${WORK}/rivetfall.vk")
  expect_run(0 "" ${run} --seed 7 --script ok.rfs --ticks 600 --dump "dump${n}.json")
endforeach()
file(READ "${WORK}/dump1.json" d1)
file(READ "${WORK}/dump2.json" d2)
if(NOT d1 STREQUAL d2)
  message(FATAL_ERROR "two runs with the same seed and script gave different dumps")
endif()
