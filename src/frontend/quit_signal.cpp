// The quit-signal handlers.
#include "frontend/quit_signal.hpp"

#include <csignal>

namespace rf {
namespace {

volatile std::sig_atomic_t asked = 0;

extern "C" void on_quit_signal(int sig) {
    if (asked != 0) {
        // Asked twice: the player means it.
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    asked = sig;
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
