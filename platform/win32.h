/*
 * The Windows helpers that the window layer, the driver of show/, the call
 * recorder and the simulated board's Windows half share, written once: the
 * code-page conversions, the module's whole path, a path made whole, an
 * environment variable as the user wrote it, a system error's text, the
 * system time, and a line on standard error that reads right whatever the
 * console's code page. Windows only;
 * the portable core never includes this.
 */
#ifndef OSTREVAN_PLATFORM_WIN32_H
#define OSTREVAN_PLATFORM_WIN32_H

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "text/outcome.h"

namespace platform {

/* Text of code page `codePage` as UTF-16; bytes that are no character of
 * it become U+FFFD (or the code page's own default character). */
std::wstring WideFrom(std::string_view text, UINT codePage);

/* How a character that the code page cannot hold is written. */
enum class Unmappable {
    kQuestionMark,  // '?', never a look-alike that would read as something else
    kBestFit,       // the system's nearest character, as its A functions give it
};

/* UTF-16 in code page `codePage` (UTF-8, which holds every character,
 * has nothing unmappable). */
std::string NarrowTo(std::wstring_view text, UINT codePage,
                     Unmappable unmappable = Unmappable::kQuestionMark);

/* The module's whole path (null: the program's), however long; empty if
 * the system gives none. */
std::wstring ModulePath(HMODULE module);

/* `path` made whole against the current folder, its slashes turned into
 * backslashes and its "." and ".." taken out (GetFullPathNameW); as given
 * when the system cannot. */
std::wstring FullPath(std::wstring_view path);

/* The environment variable's value as UTF-16, as the user wrote it;
 * unset and empty are the same. */
std::wstring EnvironmentValue(const wchar_t* name);

/* The system's text for an error code and the code itself, in one line:
 * "Access is denied (error 5)". */
std::wstring SystemErrorText(DWORD error);

/* The failure of a call that ended in `error`: SystemErrorText's words in
 * UTF-8, and the code as its cause. */
text::Failure SystemFailure(DWORD error);

/* Appends `bytes` to the end of `file` as one piece: while it writes it
 * holds a lock that every writer through this takes, so that what two
 * processes append to one file never falls into each other, even where the
 * system's own appends are not one step. A failure is the error that
 * stopped it (ERROR_DISK_FULL for a write that fell short, SystemFailure's
 * words); `written` says, either way, how much
 * of `bytes` reached the file. The handle needs GENERIC_WRITE, as the lock
 * does (LockFileEx, learn.microsoft.com/windows/win32/api/fileapi/nf-fileapi-lockfileex). */
text::Outcome<> AppendToFile(HANDLE file, std::string_view bytes, std::size_t& written);

/* The system time now, in UTC: to the microsecond through
 * GetSystemTimePreciseAsFileTime where the system has it (Windows 8 and
 * later), else through GetSystemTimeAsFileTime, which moves in steps of the
 * system tick (often 15.6 ms). Every time stamp a program of ours gives a
 * reading or a trace comes from here, so that two of them compare.
 * (learn.microsoft.com/windows/win32/api/sysinfoapi/
 * nf-sysinfoapi-getsystemtimepreciseasfiletime) */
FILETIME SystemTimeNow();

/* Writes one line (its end added) to standard error: as UTF-16 when it is
 * a console, so that any character shows as it is, and as UTF-8 when it
 * is redirected to a file or a pipe. Nothing when there is none, as in a
 * window program. */
void WriteErrorLine(std::wstring_view line);

}  // namespace platform

#endif
