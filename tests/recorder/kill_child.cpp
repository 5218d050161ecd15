/*
 * The program the recorder's kill test kills: it loads the recorder by the
 * full path it is given, opens the board and then polls the captures as
 * fast as it can, as the counter does while a gate runs, until it is
 * killed. Windows only.
 */
#include <windows.h>

#include <cstdio>

#include "device/tolvanio.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const HMODULE recorder = LoadLibraryExA(argv[1], nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (recorder == nullptr) return 3;
    using Open = DeviceHandle(TOLVAN_CALL*)(std::int32_t);
    using Read =
        DeviceStatus(TOLVAN_CALL*)(DeviceHandle, std::int32_t, std::int32_t*, std::int32_t*);
    const auto open =
        reinterpret_cast<Open>(reinterpret_cast<void*>(GetProcAddress(recorder, "Tolvan_Open")));
    const auto read = reinterpret_cast<Read>(
        reinterpret_cast<void*>(GetProcAddress(recorder, "Tolvan_TimerReadCaptureCnt")));
    if (open == nullptr || read == nullptr) return 4;
    const DeviceHandle board = open(0);
    if (board == 0) return 5;
    std::int32_t first = 0;
    std::int32_t second = 0;
    for (;;) read(board, 2, &first, &second);
}
