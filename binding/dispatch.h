/*
 * Where the program's calls of the 14 Tolvan_* functions go. The
 * measurement routines call the functions by name; binding/dispatch.cpp
 * defines those names and forwards each call to the table chosen here at
 * run time: a library loaded from the program's own folder, the simulated
 * board linked in, or anything else that speaks the same 14 functions.
 *
 * A call before Use, or to an entry the table leaves null, fails as it would
 * with no board connected: Tolvan_Open returns 0, every other function
 * status 1.
 */
#ifndef OSTREVAN_BINDING_DISPATCH_H
#define OSTREVAN_BINDING_DISPATCH_H

#include "device/functions.h"

namespace binding {

/* What a call to a missing function returns, as an unknown handle does. */
constexpr DeviceStatus kNoFunction = 1;

/* Sends every later call to `table`'s functions. Made once at start, before
 * any call and before a second thread exists; the table is copied. */
void Use(const device::FunctionTable& table);

}  // namespace binding

#endif
