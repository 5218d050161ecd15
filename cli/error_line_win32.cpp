/*
 * On Windows the console shows bytes in its own code page, which is not
 * UTF-8: each line goes through the shared writer, which gives a console
 * UTF-16.
 */
#include <string_view>

#include "cli/error_line.h"
#include "platform/win32.h"

namespace cli {

void SayOnStandardError(const std::string& text) {
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        platform::WriteErrorLine(platform::WideFrom(line, CP_UTF8));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
}

}  // namespace cli
