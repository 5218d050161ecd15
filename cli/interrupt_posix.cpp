/*
 * SIGINT, SIGHUP and SIGTERM raise the flag, holding the signal's number;
 * the handler does nothing else, which keeps it async-signal-safe. SIGPIPE
 * is ignored.
 */
#include <cerrno>
#include <csignal>
#include <initializer_list>

#include "cli/interrupt.h"

namespace cli {
namespace {

volatile std::sig_atomic_t g_signal = 0;

extern "C" void OnSignal(int signal) { g_signal = signal; }

}  // namespace

void TreatBrokenPipeAsWriteError() {
    // A reader that has gone away shows as a failed write, which the loop
    // ends on, rather than as a signal that would end the process with the
    // board still open.
    std::signal(SIGPIPE, SIG_IGN);
}

bool WriteFoundNoReader(int error) { return error == EPIPE; }

void InstallInterruptHandler() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a sleep ends early and the loop looks at the flag
    for (const int signal : {SIGINT, SIGHUP, SIGTERM}) sigaction(signal, &action, nullptr);
}

bool InterruptRequested() { return g_signal != 0; }

int InterruptExitStatus() { return 128 + static_cast<int>(g_signal); }

void NoteBoardClosed() {}

}  // namespace cli
