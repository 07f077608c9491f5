# Replays: recording a round as it is played, and playing one again to verify it (the scores
# service links this with the simulation, no front end).
list(APPEND RF_SIM_SOURCES
  ${CMAKE_SOURCE_DIR}/src/replay/replay.cpp
)
