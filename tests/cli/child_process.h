/*
 * Runs a program of the build as a child process with a chosen
 * TOLVANIO_SIM and collects what it printed and its exit status, so that
 * ostrevan-cli is tested as a user runs it. On Windows the child is another
 * Windows process of the same Wine session. A child that outlives its
 * deadline is killed and the test fails with the command line it ran, so a
 * program that never ends holds the tests for seconds, not for good.
 */
#ifndef OSTREVAN_TESTS_CLI_CHILD_PROCESS_H
#define OSTREVAN_TESTS_CLI_CHILD_PROCESS_H

#include <optional>
#include <string>
#include <vector>

namespace clitest {

/* The exit code of a child that was killed at its deadline, or never ran. */
constexpr int kKilledChild = -1;

struct ChildResult {
    int exitCode = kKilledChild;
    std::string out;
    std::string err;
};

struct Child {
    long long id = 0;  // process id, or the process handle on Windows
    std::string outPath;
    std::string errPath;
    std::string commandLine;  // as a shell would run it, for a failure's message
};

/* How long a child may run before it is killed: only a child that hangs
 * meets it. The longest runs the tests make (200 readings on the 20 ms
 * gate, or 250 at 20 ms intervals) take five to seven seconds of the
 * simulated board's real clock, which a loaded two-core machine under Wine
 * has stretched past ten; the rest is room for that many times over. */
constexpr int kChildDeadlineMs = 60000;

/* Where the child's standard output goes: a file read back into the
 * result, a full disk, nowhere (closed), a pipe whose reader has gone
 * already, so that every write to it fails, or (natively) a small pipe
 * that is never read, so that a write soon blocks. */
enum class Output { kCollected, kDiskFull, kClosed, kPipeWithoutReader, kPipeNeverRead };

/* Starts `program` with `args`; TOLVANIO_SIM is set to *sim, or unset.
 * WaitChild waits kChildDeadlineMs at most; a child still running then is
 * killed, the test fails, and exitCode is kKilledChild. */
Child StartChild(const std::string& program, const std::vector<std::string>& args,
                 const std::optional<std::string>& sim, Output output = Output::kCollected);
ChildResult WaitChild(const Child& child);

inline ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                            const std::optional<std::string>& sim,
                            Output output = Output::kCollected) {
    return WaitChild(StartChild(program, args, sim, output));
}

#if !defined(_WIN32)
/* Sends the signal: SIGINT as Ctrl-C in a terminal does, SIGHUP as a
 * terminal closing does, SIGTERM as kill does. */
void SignalChild(const Child& child, int signal);
#endif

/* The file's text, with Windows line ends turned into plain ones. */
std::string ReadText(const std::string& path);

/* For the platform halves: a child's output files, named after the parent
 * so that test processes running side by side never share one, and its
 * command line; the files read into `result` and removed once the child
 * has ended; and the failure of a child killed at its deadline. */
Child NewChild(long long parentId, const std::string& program, const std::vector<std::string>& args,
               const std::optional<std::string>& sim);
void TakeOutput(const Child& child, ChildResult& result);
void FailKilledAtDeadline(const Child& child);

}  // namespace clitest

#endif
