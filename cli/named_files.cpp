/*
 * Each pair of the named files is compared by the file it reaches, so that
 * no spelling of one file (through the current folder, a link, another
 * case or a short name on Windows) makes the trace the readings are
 * written over, or the readings the picture.
 */
#include "cli/named_files.h"

#include <cerrno>
#include <iterator>
#include <optional>

#include "platform/named_file.h"
#include "text/message_quote.h"

namespace cli {
namespace {

text::Failure CannotWrite(const char* option, const std::string& path, const std::string& why) {
    return {std::string("cannot write the ") + option + " file " + text::QuoteForMessage(path) +
            ": " + why};
}

}  // namespace

text::Outcome<> CheckNamedFiles(const Options& options) {
    const struct {
        const char* option;
        const std::optional<std::string>& path;
        bool written;  // the trace and the CSV are only read
    } named[] = {
        {"--replay", options.replayPath, false},
        {"--from-csv", options.fromCsvPath, false},
        {"--output", options.outputPath, true},
        {"--plot", options.plotPath, true},
        {"--export-frequency", options.exportFrequencyPath, true},
    };
    for (std::size_t i = 0; i < std::size(named); ++i)
        for (std::size_t j = i + 1; j < std::size(named); ++j)
            if (named[i].path && named[j].path &&
                platform::NameOneFile(*named[i].path, *named[j].path))
                return text::Failure{std::string(named[i].option) + " " +
                                     text::QuoteForMessage(*named[i].path) + " and " +
                                     named[j].option + " " + text::QuoteForMessage(*named[j].path) +
                                     " are one file: give each its own"};
    for (const auto& file : named) {
        if (!file.path || !file.written) continue;
        if (text::Outcome<> writable = platform::CheckWritable(*file.path); !writable)
            return CannotWrite(file.option, *file.path, writable.Why());
    }
    return {};
}

text::Outcome<std::FILE*> MakeOutputFile(const std::string& path) {
    // In the mode standard output has, so that its bytes are the same.
    errno = 0;
    std::FILE* file = platform::OpenFile(path, "w");
    if (file == nullptr) return CannotWrite("--output", path, platform::ErrnoFailure(errno).why);
    return file;
}

}  // namespace cli
