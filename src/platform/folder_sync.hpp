// Folder syncs done on a background thread: a save's rename is made durable without the game
// waiting for the disk a second time.
#pragma once

#include <string>

namespace rf {

// Asks for `dir` to be synced (fsync of the folder) soon; returns at once. A folder asked for
// again before its sync started is synced once.
void sync_folder_later(const std::string& dir);

// Waits until every folder asked for so far has been synced. Runs by itself at exit.
void wait_for_folder_syncs();

} // namespace rf
