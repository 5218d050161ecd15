/*
 * The board's device library, TOLVANIO.dll, loaded on Windows from the
 * program's own folder and from nowhere else, its 14 functions found by
 * their exported names. A library of the same name in the current folder or
 * on PATH is never looked at, and the libraries it needs come from known
 * folders (platform/library_search.h). Called once at start, explicitly, by the
 * program that wants this board; nothing loads it on its own.
 */
#ifndef OSTREVAN_PLATFORM_DEVICE_LIBRARY_H
#define OSTREVAN_PLATFORM_DEVICE_LIBRARY_H

#include <string>

#include "device/functions.h"

namespace platform {

/* The library's file name, in the program's folder. */
constexpr wchar_t kDeviceLibraryName[] = L"TOLVANIO.dll";

enum class DeviceLibraryFault {
    kNone,
    kMissing,          // no such file in the program's folder
    kNotLoadable,      // the file is there, but the system would not load it
    kFunctionMissing,  // loaded, but one of the 14 is not exported
};

struct DeviceLibrary {
    DeviceLibraryFault fault = DeviceLibraryFault::kNone;
    /* The program's own folder, where the library must be, as the system
     * gives it (UTF-16, without a trailing backslash). */
    std::wstring folder;
    /* kNotLoadable: the system's error code. */
    unsigned long systemError = 0;
    /* kFunctionMissing: the first exported name not found. */
    const char* missingFunction = nullptr;
    /* The folder of PATH that supplied a library the known folders lacked,
     * which the program says; empty when none was needed. */
    std::wstring pathFolder;
    /* The library exports the simulated board's marker
     * (device::kSimulatedBoardMarker). */
    bool simulated = false;
    /* Every entry set when fault is kNone; all null otherwise. */
    device::FunctionTable functions;
};

/* Loads the library once; it stays loaded for the life of the process. */
DeviceLibrary LoadDeviceLibrary();

}  // namespace platform

#endif
