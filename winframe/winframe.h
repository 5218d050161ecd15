/*
 * A small dialog framework of our own over raw Win32, offering under the
 * familiar framework names exactly what the counter's windows use: the
 * application object and its start-up, windows and modal dialogs made from
 * resource templates, static message maps, dialog data exchange for control
 * wrappers, the readout font, painting, string loading, the application's
 * message box and the F1 help command. Nothing else.
 *
 * This is the one header the program's windows include; each section has
 * its own beside it. It is an ANSI layer: every call is an A function and
 * every text a narrow string in the program's code page (932 for the
 * counter). One thread only.
 */
#ifndef OSTREVAN_WINFRAME_WINFRAME_H
#define OSTREVAN_WINFRAME_WINFRAME_H

#include "winframe/application.h"
#include "winframe/dialog.h"
#include "winframe/gdi.h"
#include "winframe/message_map.h"
#include "winframe/rules.h"
#include "winframe/text.h"
#include "winframe/window.h"

#endif
