/*
 * The board's device library, TOLVANIO.dll, as this program calls it: the
 * shared device types and the library's 14 functions. Declarations only.
 *
 * The library exports each function under its plain name with the standard
 * Windows calling convention (the callee pops its arguments), so the
 * program imports them by name. Every argument is 32 bits wide on Win32; a
 * byte or a ClockCode travels in the low 8 bits of its argument slot, which
 * is what a parameter of an 8-bit type gives on that platform. Off Windows
 * the same names are plain C functions, supplied by the simulated board or
 * by a test's fake.
 */
#ifndef OSTREVAN_DEVICE_TOLVANIO_H
#define OSTREVAN_DEVICE_TOLVANIO_H

#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
#define TOLVAN_CALL __stdcall
#else
#define TOLVAN_CALL
#endif

#if defined(_WIN32) && defined(TOLVANIO_BUILDING_LIBRARY)
#define TOLVAN_EXPORT __declspec(dllexport)
#else
#define TOLVAN_EXPORT
#endif

/* A board opened by Tolvan_Open; 0 means no device. */
using DeviceHandle = std::int32_t;
/* Status of every library call but Tolvan_Open, and of the measurement
 * routines: 0 is success, anything else a failure. */
using DeviceStatus = std::int32_t;
/* A timer channel's count source: 0 to 3 the 25 MHz clock divided by
 * 2^code, 4 the channel's external clock input. */
using ClockCode = std::uint8_t;
/* Bit n stands for timer channel n. */
using ChannelMask = std::int32_t;

/* What the measurement routines return for their own argument errors. */
constexpr DeviceStatus kErrorBadArgument = 16;

extern "C" {

TOLVAN_EXPORT DeviceHandle TOLVAN_CALL Tolvan_Open(std::int32_t reserved);
TOLVAN_EXPORT DeviceStatus TOLVAN_CALL Tolvan_Initialize(DeviceHandle handle);
TOLVAN_EXPORT DeviceStatus TOLVAN_CALL Tolvan_Close(DeviceHandle handle);
TOLVAN_EXPORT DeviceStatus TOLVAN_CALL Tolvan_PortRead8(DeviceHandle handle, std::uint32_t address,
                                                        std::uint8_t* value);
TOLVAN_EXPORT DeviceStatus TOLVAN_CALL Tolvan_PortWrite8(DeviceHandle handle, std::uint32_t address,
                                                         std::uint8_t value);
TOLVAN_EXPORT DeviceStatus TOLVAN_CALL Tolvan_TimerStop(DeviceHandle handle, ChannelMask channels,
                                                        std::int32_t arg2, std::int32_t arg3,
                                                        std::int32_t arg4);
TOLVAN_EXPORT DeviceStatus TOLVAN_CALL Tolvan_TimerStartA(DeviceHandle handle, ChannelMask channels,
                                                          std::int32_t arg2, std::int32_t arg3,
                                                          std::int32_t arg4);
TOLVAN_EXPORT DeviceStatus TOLVAN_CALL Tolvan_TimerSetClk(DeviceHandle handle, std::int32_t channel,
                                                          ClockCode code);
TOLVAN_EXPORT DeviceStatus TOLVAN_CALL Tolvan_TimerSetLevel(DeviceHandle handle,
                                                            std::int32_t level);
TOLVAN_EXPORT DeviceStatus TOLVAN_CALL Tolvan_TimerSetCapture(DeviceHandle handle,
                                                              std::int32_t channel,
                                                              std::int32_t firstCondition,
                                                              std::int32_t secondCondition);
TOLVAN_EXPORT DeviceStatus TOLVAN_CALL Tolvan_TimerSetCaptureCnt(DeviceHandle handle,
                                                                 std::int32_t channel,
                                                                 std::int32_t first,
                                                                 std::int32_t second);
TOLVAN_EXPORT DeviceStatus TOLVAN_CALL Tolvan_TimerReadCaptureCnt(DeviceHandle handle,
                                                                  std::int32_t channel,
                                                                  std::int32_t* first,
                                                                  std::int32_t* second);
TOLVAN_EXPORT DeviceStatus TOLVAN_CALL Tolvan_TimerSetCnt(DeviceHandle handle, std::int32_t channel,
                                                          std::int32_t count);
TOLVAN_EXPORT DeviceStatus TOLVAN_CALL Tolvan_TimerSetSinglePulse(DeviceHandle handle,
                                                                  std::int32_t channel,
                                                                  std::int32_t arg2,
                                                                  std::int32_t ticks,
                                                                  std::int32_t arg4);

}  // extern "C"

#endif
