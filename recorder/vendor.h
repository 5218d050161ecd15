/*
 * Loading the board maker's library (Windows): by the full path that
 * recorder/paths.h chose, never searched for, with the 14 functions looked
 * up by name. The libraries it needs in turn come from the folders the
 * programs take their own board library's from, in the same order, by the
 * same loader (platform/library_search.h): with the recorder in between,
 * the board's library finds what it found without it.
 */
#ifndef OSTREVAN_RECORDER_VENDOR_H
#define OSTREVAN_RECORDER_VENDOR_H

#include <windows.h>

#include <string>

#include "device/functions.h"
#include "text/outcome.h"

namespace recorder {

struct LoadedVendor {
    HMODULE module = nullptr;
    device::FunctionTable functions;
    std::wstring path;  // as the system loaded it
    /* The folder of PATH that supplied a library its own folder, the
     * program's and System32 lacked; empty when none was needed. */
    std::wstring pathFolder;
};

/* Loads the library at `path` (`named`: TOLVANIO_VENDOR gave it) unless it
 * is `self`, the recorder; a failure says why in UTF-8. */
text::Outcome<LoadedVendor> LoadVendor(const std::wstring& path, bool named, HMODULE self);

}  // namespace recorder

#endif
