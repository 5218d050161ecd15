/*
 * The system's half of platform/named_file.h, which its portable part
 * builds on: named_file_posix.cpp natively, named_file_win32.cpp on
 * Windows. Paths are as the command line gave them.
 */
#ifndef OSTREVAN_PLATFORM_NAMED_FILE_SYSTEM_H
#define OSTREVAN_PLATFORM_NAMED_FILE_SYSTEM_H

#include <cstdio>
#include <string>

#include "text/outcome.h"

namespace platform {

/* A file made for writing in binary that was not there before; null (with
 * errno set) when it cannot be, or when something is there already. */
std::FILE* OpenNewFile(const std::string& path);
/* Puts the file `from` in the place of `to`, replacing it in one step; a
 * failure's cause is an errno value. */
text::Outcome<> MoveOver(const std::string& from, const std::string& to);
void RemoveFile(const std::string& path);
/* Whether `path` names something that is there and is no file on a disk:
 * a device (/dev/full, NUL) or a pipe, which is written into, never
 * replaced. */
bool IsNoDiskFile(const std::string& path);
unsigned long CurrentProcessNumber();

}  // namespace platform

#endif
