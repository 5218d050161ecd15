/*
 * SIGINT and SIGTERM raise the flag; the handler does nothing else, which
 * keeps it async-signal-safe. SIGPIPE is ignored.
 */
#include <csignal>

#include "cli/interrupt.h"

namespace cli {
namespace {

volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void OnSignal(int) { g_interrupted = 1; }

}  // namespace

void InstallInterruptHandler() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a sleep ends early and the loop looks at the flag
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A reader that has gone away shows as a failed write, which the loop
    // ends on, rather than as a signal that would end the process with the
    // board still open.
    std::signal(SIGPIPE, SIG_IGN);
}

bool InterruptRequested() { return g_interrupted != 0; }

void NoteBoardClosed() {}

}  // namespace cli
