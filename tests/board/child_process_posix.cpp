/*
 * Child processes with fork and exec; the child's output goes to files so
 * that no pipe can fill up and stall it.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/board/child_process.h"

namespace boardtest {
namespace {

// Numbers the children of this process. With the process id it keeps output files apart: the first
// child of process 500 writes child_500_1.out and child_500_1.err.
int g_children = 0;

}  // namespace

Child StartChild(const std::string& program, const std::vector<std::string>& args,
                 const std::optional<std::string>& sim) {
    Child child;
    const std::string stem =
        "child_" + std::to_string(getpid()) + "_" + std::to_string(++g_children);
    child.outPath = stem + ".out";
    child.errPath = stem + ".err";
    std::vector<std::string> argvText = {program};
    argvText.insert(argvText.end(), args.begin(), args.end());

    const pid_t pid = fork();
    if (pid == 0) {
        // An empty `sim` still sets the variable; only a missing one removes what the child would
        // inherit.
        if (sim)
            setenv("TOLVANIO_SIM", sim->c_str(), 1);
        else
            unsetenv("TOLVANIO_SIM");
        const int out = open(child.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(child.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Descriptors 1 and 2 stay open across execv, so the program writes to the files from its
        // first byte.
        dup2(out, 1);
        dup2(err, 2);
        // execv wants a list ended by a null pointer. The pointers refer into argvText, which must
        // stay unchanged until the call.
        std::vector<char*> argv;
        for (std::string& a : argvText) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and buffered output copied
        // from the parent; 127 is the shell's code for a command not found.
        _exit(127);
    }
    child.id = pid;
    return child;
}

// Call once per child: it reaps the process and deletes its files. A child ended by SIGINT (2)
// gives 130.
ChildResult WaitChild(const Child& child) {
    ChildResult result;
    int status = 0;
    if (waitpid(static_cast<pid_t>(child.id), &status, 0) == static_cast<pid_t>(child.id))
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // The files are complete only once the child has ended, so they are read after the wait.
    result.out = ReadText(child.outPath);
    result.err = ReadText(child.errPath);
    std::remove(child.outPath.c_str());
    std::remove(child.errPath.c_str());
    return result;
}

void InterruptChild(const Child& child) { kill(static_cast<pid_t>(child.id), SIGINT); }

// A file that cannot be opened reads as an empty string.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace boardtest
