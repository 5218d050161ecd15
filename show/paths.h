/*
 * Where the driver's own files are: the folder part of a path, the folder
 * of the running executable, the program under test beside it and the
 * folder the results go to.
 *
 * Paths are the ANSI code page's text, as the program itself reads its
 * own: in code page 932 the second byte of a double-byte character may be
 * 0x5C, which is no backslash there, and a path may be longer than
 * MAX_PATH.
 */
#ifndef OSTREVAN_SHOW_PATHS_H
#define OSTREVAN_SHOW_PATHS_H

#include <string>

namespace show {

/* The folder part of a path, with its trailing separator, cut at the
 * separators the program cuts its own name at: the last backslash, slash
 * or colon that is one in the ANSI code page, a double-byte character's
 * second byte never taken for one. Empty when the path names no folder. */
std::string FolderOf(const std::string& path);

/* The folder of the running test executable, with a trailing backslash. */
std::string ExecutableFolder();
/* Where screenshots and other results go: %OSTREVAN_TEST_RESULTS% if set,
 * else "test-results" beside the build's bin folder. Made on demand. */
std::string ResultsFolder();
/* The program under test: Ostrevan.exe beside this executable. */
std::string ProgramPath();

}  // namespace show

#endif
