/*
 * What another process holds, counted from outside: its memory, its
 * windows and its GDI objects. The soak command samples a running program
 * with it, to see that a long run does not grow.
 *
 * Windows answers the GDI count with GetGuiResources. Wine answers 0
 * there, so the count falls back to the process's GDI handle table: the
 * table that the system maps into every process and names in the process
 * environment block (its GdiSharedHandleTable field), read out of the
 * other process with ReadProcessMemory; every entry whose type is set is
 * an object in use. The table's layout is Wine's (entries of 24 bytes with
 * a 64-bit object pointer, the type in byte 14); the fallback is used only
 * where GetGuiResources answers 0.
 *
 * Private bytes are the process's PagefileUsage. Wine fills it from the
 * Unix process's resident anonymous memory and swap, so that memory
 * committed but never written does not count there until it is written;
 * memory that leaks has been written, and counts.
 */
#ifndef OSTREVAN_SHOW_PROCESS_RESOURCES_H
#define OSTREVAN_SHOW_PROCESS_RESOURCES_H

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

namespace show {

struct ProcessResources {
    bool valid = false;            // false when the process could not be read
    std::size_t privateBytes = 0;  // committed memory of its own
    std::size_t workingSetBytes = 0;
    long windows = -1;     // its windows, top-level and child, shown or hidden
    long gdiObjects = -1;  // GDI objects in use
    long handles = -1;     // kernel handles; -1 where the platform does not tell (Wine)
};

/* Samples the process; `process` needs PROCESS_QUERY_INFORMATION and
 * PROCESS_VM_READ access. */
ProcessResources SampleProcess(HANDLE process);

/* The GDI objects of the process, -1 when they cannot be counted. */
long CountGdiObjects(HANDLE process);
/* The windows of the process with this id: top-level ones and all their
 * descendants, visible or not. */
long CountWindows(DWORD processId);

/* How the GDI objects are counted here, for a help text. */
std::string GdiCountMethod();

}  // namespace show

#endif
