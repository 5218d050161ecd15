/*
 * What the simulated board asks of the system it runs on: its settings'
 * text, where its complaints go, its process id, and appending a line to
 * its trace file. On Windows (host_win32.cpp) the settings and paths are
 * read and used as UTF-16 and carried as UTF-8, so that a path or a value
 * outside the system's code page stays as the user wrote it, and a
 * complaint also goes to the debugger's output, which a window program's
 * user can still see when it has no console; natively (host_posix.cpp) the
 * bytes are the environment's own.
 */
#ifndef OSTREVAN_BOARD_HOST_H
#define OSTREVAN_BOARD_HOST_H

#include <optional>
#include <string>
#include <string_view>

namespace board {

/* TOLVANIO_SIM's text; nothing when it is unset. */
std::optional<std::string> ReadSettingsText();

/* One line of complaint, given without its end, on standard error (wide
 * text to a Windows console) and, on Windows, the debugger's output. */
void WriteComplaint(const std::string& line);

/* The process id that a stamped trace line begins with (trace/stamp.h):
 * Windows' own on Windows, so that it is the recorder's and the system
 * tools' too. */
unsigned long CurrentProcessId();

/* Appends `line` and the platform's line end to the file at `path`,
 * created if missing, in one write at the file's end, so that the lines of
 * two processes sharing the file never fall into each other; the file is
 * opened and closed each time, so the line is the system's as soon as this
 * returns. Empty, or why it could not be done. */
std::string AppendLine(const std::string& path, std::string_view line);

}  // namespace board

#endif
