/*
 * ostrevan-cli's exit statuses, listed once: the program ends with them,
 * and the guides' tables of statuses are checked against the list
 * (tests/docs/).
 */
#ifndef OSTREVAN_CLI_EXIT_STATUS_H
#define OSTREVAN_CLI_EXIT_STATUS_H

namespace cli::exit_status {

constexpr int kExitDone = 0;  // N readings, a whole replay, or PASS
constexpr int kExitNoBoard = 1;
constexpr int kExitBadArguments = 2;
constexpr int kExitOutputLost = 3;
constexpr int kExitBadTrace = 2;  // what was given cannot be used, as with bad arguments
// The limit test's other two verdicts (PASS is 0).
constexpr int kExitLimitFail = 4;
constexpr int kExitLimitUndecided = 5;
// Ctrl-C on Windows; natively 128 plus the signal's number (cli/interrupt.h).
constexpr int kExitInterrupted = 130;

constexpr int kExitStatuses[] = {kExitDone,       kExitNoBoard,   kExitBadArguments,
                                 kExitOutputLost, kExitLimitFail, kExitLimitUndecided,
                                 kExitInterrupted};

}  // namespace cli::exit_status

#endif
