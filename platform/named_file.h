/*
 * What a user types on ostrevan-cli's command line, and the files it names
 * (its readings, its picture, a trace to replay), so that any name a user
 * can type reaches the file system as typed and no file is lost: the
 * arguments in UTF-8; whether a file can be written, checked without
 * changing it; whether two names are one file, told by the file's identity
 * and not by its spelling; and a file replaced only by a whole new one.
 * Paths are UTF-8, as CommandLineArguments gives them. POSIX natively,
 * the Windows W calls on Windows.
 */
#ifndef OSTREVAN_PLATFORM_NAMED_FILE_H
#define OSTREVAN_PLATFORM_NAMED_FILE_H

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "text/outcome.h"

namespace platform {

/* The program's arguments, its own name first, as the user typed them, in
 * UTF-8: natively `argv` as it is (the bytes the file system takes); on
 * Windows read again from the UTF-16 command line, since the C runtime's
 * narrow `argv` holds them in the ANSI code page, with a look-alike (or
 * `?`) for each character it cannot hold. */
std::vector<std::string> CommandLineArguments(int argc, char** argv);

/* Whether `path` can be written; a failure's cause is the errno value that
 * says why, and its words the C library's for it. The file is left as it
 * was: one that is there is opened for writing and closed, one that is not
 * is made and removed again. */
text::Outcome<> CheckWritable(const std::string& path);

/* Whether `a` and `b` name one file: by its identity (the device and inode
 * natively, the volume and file id on Windows) when both are there, so
 * that any two of its names agree; by the whole paths, in the file
 * system's rule for case, when neither is; and never when only one is. */
bool NameOneFile(const std::string& a, const std::string& b);

/* The failure of a call that set `error`, an errno value (EIO for none),
 * in the C library's words. */
text::Failure ErrnoFailure(int error);

/* std::fopen of the path. */
std::FILE* OpenFile(const std::string& path, const char* mode);

/* Whether `path` names a folder. */
bool IsFolder(const std::string& path);

/* Puts `bytes` in the place of the file at `path`: written into a new file
 * beside it, which replaces it only once whole; on a failure the new file
 * is removed and `path` is as it was. A device or a pipe at `path` is
 * written into, never replaced. A failure's cause is an errno value
 * (platform/file_write.h's for the writing), its words the C library's. */
text::Outcome<> ReplaceWhole(const std::string& path, std::string_view bytes);

}  // namespace platform

#endif
