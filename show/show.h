/*
 * The driver that works Ostrevan.exe from outside, as a user would, for
 * the tests of the real program and for ostrevan-show: it starts the
 * program with a chosen environment and finds its windows (process.h),
 * beside the driver's own files (paths.h), reads what the controls show
 * (window_reading.h), presses buttons and keys and sends system commands
 * (input.h), finds the help engine F1 starts
 * (help_engine.h) and saves screenshots of a window (screenshot.h, over the
 * PNG writer of png.h), its texts passing between the ANSI code page and
 * UTF-16 (ansi_text.h). Apart from it: the program's dialog templates
 * (dialog_template.h) and what a process holds (process_resources.h), for
 * the tests of the program's file and for ostrevan-soak.
 *
 * Every wait polls with a time-out that only a failure reaches. Nothing
 * here uses the program's code: only Win32 calls on its windows. The
 * folder's one namespace is show, as its one header is show/show.h.
 */
#ifndef OSTREVAN_SHOW_SHOW_H
#define OSTREVAN_SHOW_SHOW_H

#include "show/ansi_text.h"
#include "show/help_engine.h"
#include "show/input.h"
#include "show/paths.h"
#include "show/png.h"
#include "show/process.h"
#include "show/screenshot.h"
#include "show/wait.h"
#include "show/window_reading.h"

#endif
