# Replays: recording a round as it is played, playing one again to verify it (the scores
# service links this with the simulation, no front end), and feeding one to a front end to watch.
list(APPEND RF_SIM_SOURCES
  ${CMAKE_SOURCE_DIR}/src/replay/replay.cpp
  ${CMAKE_SOURCE_DIR}/src/replay/replay_watch.cpp
)
