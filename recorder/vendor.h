/*
 * Loading the board maker's library (Windows): by the full path that
 * recorder/paths.h chose, never searched for, with the 14 functions looked
 * up by name. The libraries it needs in turn are found as the program
 * itself would find them, PATH included, but never in the current folder.
 */
#ifndef OSTREVAN_RECORDER_VENDOR_H
#define OSTREVAN_RECORDER_VENDOR_H

#include <windows.h>

#include <string>

#include "device/functions.h"

namespace recorder {

struct LoadedVendor {
    HMODULE module = nullptr;  // null when it failed, said why
    device::FunctionTable functions;
    std::wstring path;  // as the system loaded it
    std::string error;  // in UTF-8, when it failed
};

/* Loads the library at `path` (`named`: TOLVANIO_VENDOR gave it) unless it
 * is `self`, the recorder. */
LoadedVendor LoadVendor(const std::wstring& path, bool named, HMODULE self);

}  // namespace recorder

#endif
