/*
 * A small dialog framework of our own over raw Win32, offering under the
 * familiar framework names exactly what the counter's windows use: the
 * application object and its start-up, windows and modal dialogs made from
 * resource templates, static message maps, dialog data exchange for control
 * wrappers, the readout font, painting, string loading, the application's
 * message box and the F1 help command. Nothing else.
 *
 * This is the one header the program's windows include; each section has
 * its own beside it. The program sees a narrow layer: every text it gives
 * or gets is a Shift-JIS string, as its literals are. Towards the platform
 * the layer is a Unicode one: texts are converted with code page 932 named
 * (text.h), never the system's, and go through the W functions, and the
 * dialogs are Unicode windows; so the windows read the same on a system of
 * any language. One thread only.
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
