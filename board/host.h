/*
 * What the simulated board asks of the system it runs on: its settings'
 * text, where its complaints go, its process id, appending a line to its
 * trace file, and a named board's hold that other processes see. On Windows (host_win32.cpp) the
 * settings and paths are read and used as UTF-16 and carried as UTF-8, so that a path or a value
 * outside the system's code page stays as the user wrote it, and a
 * complaint also goes to the debugger's output, which a window program's
 * user can still see when it has no console; natively (host_posix.cpp) the
 * bytes are the environment's own.
 */
#ifndef OSTREVAN_BOARD_HOST_H
#define OSTREVAN_BOARD_HOST_H

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "text/outcome.h"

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
 * returns. On a failure, the system's words for why it could not be done. */
text::Outcome<> AppendLine(const std::string& path, std::string_view line);

/* A named board held by this process; let go of when destroyed, and by the
 * system when the process ends, however it ends. */
class BoardHold {
public:
    BoardHold() = default;
    BoardHold(const BoardHold&) = delete;
    BoardHold& operator=(const BoardHold&) = delete;
    virtual ~BoardHold() = default;
};

/* The file that holds the board named `name` (board=NAME,
 * board/sim_config.h): tolvanio-sim-NAME.lock in the user's temporary
 * folder. It stays there between holds. */
std::string BoardHoldPath(const std::string& name);

/* Takes the board named `name` for this process while no other holds it,
 * by locking its file: the hold when the board was free, none when
 * another holder has it (this process included), and a failure, the
 * file's whole path quoted, when it could not be asked. */
text::Outcome<std::unique_ptr<BoardHold>> ClaimBoard(const std::string& name);

}  // namespace board

#endif
