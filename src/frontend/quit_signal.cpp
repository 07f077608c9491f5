// The quit-signal handlers.
#include "frontend/quit_signal.hpp"

#include <csignal>

namespace rf {
namespace {

volatile std::sig_atomic_t asked = 0;

// A signal that comes again (timeout(1) sends one to the game and one to its process group)
// asks for the same quit: the game is gone within the writer's two seconds in any case.
extern "C" void on_quit_signal(int sig) {
    if (asked == 0) asked = sig;
}

} // namespace

void catch_quit_signals() {
    struct sigaction sa {};
    sa.sa_handler = on_quit_signal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

int quit_signal() {
    return asked;
}

void end_by_quit_signal() {
    int sig = asked;
    if (sig == 0) return;
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

} // namespace rf
