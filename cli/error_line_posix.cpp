/*
 * Natively a terminal reads the UTF-8 bytes as they are.
 */
#include <cstdio>

#include "cli/error_line.h"

namespace cli {

void SayOnStandardError(const std::string& text) {
    if (text.empty()) return;
    std::fputs(text.c_str(), stderr);
    if (text.back() != '\n') std::fputc('\n', stderr);
}

}  // namespace cli
