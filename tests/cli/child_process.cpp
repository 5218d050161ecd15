/*
 * The part of running a child that is the same on every platform: where
 * its output goes, how it is read back once the child has ended, and how a
 * child killed at its deadline is reported.
 */
#include "tests/cli/child_process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace clitest {
namespace {

int g_children = 0;

// A word of the command line as a shell would read it back.
std::string ShellWord(const std::string& word) {
    std::string quoted = "'";
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

Child NewChild(long long parentId, const std::string& program, const std::vector<std::string>& args,
               const std::optional<std::string>& sim) {
    Child child;
    const std::string stem =
        "child_" + std::to_string(parentId) + "_" + std::to_string(++g_children);
    child.outPath = stem + ".out";
    child.errPath = stem + ".err";
    child.commandLine = sim ? "TOLVANIO_SIM=" + ShellWord(*sim) + " " : "env -u TOLVANIO_SIM ";
    child.commandLine += ShellWord(program);
    for (const std::string& arg : args) child.commandLine += " " + ShellWord(arg);
    return child;
}

void FailKilledAtDeadline(const Child& child) {
    ADD_FAILURE() << "still running after " << kChildDeadlineMs
                  << " ms, so killed: " << child.commandLine;
}

void TakeOutput(const Child& child, ChildResult& result) {
    result.out = ReadText(child.outPath);
    result.err = ReadText(child.errPath);
    std::remove(child.outPath.c_str());
    std::remove(child.errPath.c_str());
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string plain;
    for (const char c : text.str())
        if (c != '\r') plain += c;
    return plain;
}

}  // namespace clitest
