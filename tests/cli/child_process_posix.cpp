/*
 * Child processes with fork and exec; the child's output goes to files so
 * that no pipe can fill up and stall it. The wait polls, so that it can end
 * at the deadline.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/cli/child_process.h"
#include "tests/common/sim_settings.h"

namespace clitest {

Child StartChild(const std::string& program, const std::vector<std::string>& args,
                 const std::optional<std::string>& sim, Output output) {
    Child child = NewChild(getpid(), program, args, sim);
    std::vector<std::string> argvText = {program};
    argvText.insert(argvText.end(), args.begin(), args.end());

    const pid_t pid = fork();
    if (pid == 0) {
        commontest::SetSimSettings(sim);
        const int err = open(child.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(err, 2);
        switch (output) {
            case Output::kCollected:
                dup2(open(child.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
                break;
            case Output::kDiskFull:
                dup2(open("/dev/full", O_WRONLY), 1);
                break;
            case Output::kClosed:
                close(1);
                break;
            case Output::kPipeWithoutReader: {
                int ends[2] = {-1, -1};
                if (pipe(ends) != 0) _exit(127);
                close(ends[0]);
                dup2(ends[1], 1);
                break;
            }
            case Output::kPipeNeverRead: {
                // The child holds the reading end itself and never reads;
                // one page of pipe fills within a few dozen lines.
                int ends[2] = {-1, -1};
                if (pipe(ends) != 0) _exit(127);
                fcntl(ends[1], F_SETPIPE_SZ, 4096);
                dup2(ends[1], 1);
                break;
            }
        }
        std::vector<char*> argv;
        argv.reserve(argvText.size() + 1);
        for (std::string& a : argvText) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    child.id = pid;
    return child;
}

ChildResult WaitChild(const Child& child) {
    ChildResult result;
    const pid_t pid = static_cast<pid_t>(child.id);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kChildDeadlineMs);
    int status = 0;
    pid_t ended = -1;  // a fork that failed has nothing to wait for
    if (pid > 0)
        while ((ended = waitpid(pid, &status, WNOHANG)) == 0 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (ended == 0) {
        // Only the child itself: what it started in turn (a shell's
        // pipeline) ends when its output's reader or writer goes.
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FailKilledAtDeadline(child);
    } else if (ended == pid) {
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    TakeOutput(child, result);
    return result;
}

void SignalChild(const Child& child, int signal) { kill(static_cast<pid_t>(child.id), signal); }

}  // namespace clitest
