/*
 * The simulated board's configuration, from the environment variable
 * TOLVANIO_SIM: a comma-separated list of key=value, read at every
 * Tolvan_Open. Unset or empty means every default.
 *
 *   freq=HZ        the input's frequency, a decimal number 0 to 1e9 (default
 *                  1000); 0 means no signal. Decimal numbers are written as
 *                  digits, with at most one point between digits: no sign,
 *                  exponent or hex; one too small for a double reads as 0
 *   duty=PERCENT   the input's high phase, 0 to 100 (default 50); 0 and 100
 *                  are a constant level, so no signal either
 *   board=absent   Tolvan_Open finds no board and returns 0
 *   board=present  the default: a board of the process's own
 *   board=NAME     the board NAME, which every process that names it
 *                  shares one at a time, as two programs share one USB
 *                  board: while one has it open, another's Tolvan_Open
 *                  returns 0. NAME is 1 to 32 lower-case letters, digits,
 *                  - and _, other than absent and present
 *   unwired=PIN    nothing on one of the board's inputs (board/timer_unit.h):
 *                  0, channel 0's capture input; 2, channel 2's external
 *                  clock input; gate, channel 2's capture input, where
 *                  channel 1's gate comes in. The key may be given more
 *                  than once
 *   unplug=SECONDS every call fails with status 8 once that long has passed
 *                  since the open
 *   fail=NAME      that function fails with status 9 on every call, or with
 *   fail=NAME@N    NAME@N on its Nth call since the open only (Tolvan_Open:
 *                  the Nth open of the process). NAME with or without the
 *                  "Tolvan_" prefix; the key may be given more than once
 *   stall=NAME@N:MS  the Nth call of that function since the open (counted
 *                  as fail= counts) returns MS milliseconds (0 to 60000) late,
 *                  with the values it had when it was made: a program held
 *                  up just after the call, as on a busy PC. The board runs
 *                  on meanwhile. The key may be given more than once
 *   trace=PATH     one line per call appended to PATH (whether it can be
 *                  written is for the open to find out)
 *   trace_times=1  each trace line stamped with the process and the call's
 *                  time since the open (trace/stamp.h); 0, the default, is
 *                  the call's line alone
 *   seed=N         seeds the input's random phase and its oscillator's
 *                  noise, so runs repeat exactly
 *   clock_ppm=P    the board's 25 MHz clock runs P ppm fast (-100000 to
 *                  100000, a minus sign allowed; default 0), so that every
 *                  reading is about P ppm low
 *   drift_ppm_per_hour=D  the input's frequency moves linearly by D ppm an
 *                  hour from the open (-1000000 to 1000000, minus allowed)
 *   white_fm_ppm=W the input's white frequency noise: the sd of one
 *                  second's mean frequency, in ppm (0 to 100000)
 *   rw_fm_ppm=R    the input's random-walk frequency noise: the sd of the
 *                  change of its frequency over one second, in ppm (0 to
 *                  100000)
 *
 * Parsing is pure so that it is tested on its own; a bad list gives one
 * line saying what was wrong, and no configuration. The line quotes the
 * input that was wrong in the safe form of text/message_quote.h.
 */
#ifndef OSTREVAN_BOARD_SIM_CONFIG_H
#define OSTREVAN_BOARD_SIM_CONFIG_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/library.h"
#include "board/oscillator.h"
#include "board/timer_unit.h"
#include "device/functions.h"
#include "text/outcome.h"

namespace board {

struct FailRule {
    device::Function function = device::Function::kOpen;
    /* 0: every call; otherwise only the Nth, counted from 1. */
    std::uint64_t onlyCall = 0;
};

struct StallRule {
    device::Function function = device::Function::kOpen;
    std::uint64_t call = 1;  // counted from 1
    std::uint32_t lateMs = 0;
};

struct SimConfig {
    double frequencyHz = 1000.0;
    double dutyPercent = 50.0;
    bool boardPresent = true;
    std::string boardName;  // empty: the process's own board
    Wiring wiring;
    std::optional<double> unplugAfterSeconds;
    std::vector<FailRule> failures;
    std::vector<StallRule> stalls;
    std::string tracePath;
    bool traceTimes = false;
    std::optional<std::uint64_t> seed;
    double clockPpm = 0.0;
    OscillatorNoise noise;

    /* Whether the rules make call number `callNumber` (from 1) of
     * `function` fail. */
    bool Fails(device::Function function, std::uint64_t callNumber) const;
    /* How late the rules make call number `callNumber` of `function`
     * return, in ms: the sum of every rule for it, 0 for none. */
    std::uint64_t StallMs(device::Function function, std::uint64_t callNumber) const;
};

/* Parses the variable's text, or says what is wrong with it; null stands
 * for an unset variable. */
text::Outcome<SimConfig> ParseSimConfig(const char* text);

/* The keys ParseSimConfig takes, in the order its complaint and the
 * README's table give them. */
std::vector<std::string_view> SimConfigKeys();

}  // namespace board

#endif
