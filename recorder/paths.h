/*
 * Which files the call recorder uses: the board maker's library it loads
 * and the trace file it writes. Plain C++, so that the rules are tested on
 * both builds; recorder.cpp asks Windows for the inputs.
 *
 * The recorder loads that library by a full path only: a relative name
 * would be looked up in the current directory or along the search path,
 * where anyone who can drop a file there decides what the recorder loads.
 * So TOLVANIO_VENDOR must be a whole path (platform/whole_path.h); a name
 * alone or a path from a current directory or drive is refused, not
 * resolved.
 * Without TOLVANIO_VENDOR the library is TOLVANIO-vendor.dll in the
 * recorder's own folder, the program's folder where the user put it.
 */
#ifndef OSTREVAN_RECORDER_PATHS_H
#define OSTREVAN_RECORDER_PATHS_H

#include <string>
#include <string_view>

#include "text/outcome.h"

namespace recorder {

/* The name the recorder looks for beside itself. */
inline constexpr std::wstring_view kVendorFileName = L"TOLVANIO-vendor.dll";
/* The trace file's name in the user's temporary folder. */
inline constexpr std::wstring_view kTraceFileName = L"tolvanio-trace.txt";

/* The library to load, from TOLVANIO_VENDOR's value (empty when unset) and
 * the recorder's own full path; refused, said why (recorder/messages.h),
 * when neither gives a full path. */
text::Outcome<std::wstring> ChooseVendorPath(std::wstring_view named,
                                             std::wstring_view recorderPath);

/* The trace file, from TOLVANIO_TRACE's value (empty when unset) and the
 * user's temporary folder, with or without its closing separator. The
 * caller makes the result a full path, so that a relative TOLVANIO_TRACE
 * is fixed at the open, not wherever the current directory later goes. */
std::wstring ChooseTracePath(std::wstring_view named, std::wstring_view tempFolder);

}  // namespace recorder

#endif
