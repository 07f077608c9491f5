// SIGINT and SIGTERM as a request to quit: the game leaves its loop and lets the save's writer
// catch up before it ends.
#pragma once

namespace rf {

// Installs the handlers.
void catch_quit_signals();
// The signal that asked to quit, or 0.
int quit_signal();
// Ends the process by the signal that asked to quit, as it would have ended without the handler
// (the parent sees the signal); returns when there was none.
void end_by_quit_signal();

} // namespace rf
