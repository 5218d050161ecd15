/*
 * The part of running a child that is the same on every platform: where
 * its output goes and how it is read back once the child has ended.
 */
#include "tests/cli/child_process.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace clitest {
namespace {

int g_children = 0;

}  // namespace

Child NewChildFiles(long long parentId) {
    Child child;
    const std::string stem =
        "child_" + std::to_string(parentId) + "_" + std::to_string(++g_children);
    child.outPath = stem + ".out";
    child.errPath = stem + ".err";
    return child;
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
