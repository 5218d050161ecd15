/*
 * The board's timer unit as the measurement routines program it: its
 * clock, the clock codes, the gate's length, which channel does what, the
 * capture conditions and the overflow-status byte. These are facts of the
 * hardware and of how this program wires it up, so they stand in one
 * place, and the gate-time count and the period capture take every such
 * value from here.
 *
 * The simulated board keeps its own copies of the clock and the address on
 * purpose: a model of the hardware never takes its values from the code it
 * is there to test.
 */
#ifndef OSTREVAN_MEASURE_TIMER_WIRING_H
#define OSTREVAN_MEASURE_TIMER_WIRING_H

#include <cstdint>

#include "device/tolvanio.h"

namespace measure {

/* The internal count clock; codes 0 to 3 divide it by 2^code. */
constexpr std::int32_t kCountClockHz = 25000000;
/* The highest clock code of the internal clock, and the highest code the
 * measurement routines accept from their callers. */
constexpr ClockCode kHighestInternalClockCode = 3;
/* The code with which a channel counts its external clock input. */
constexpr ClockCode kExternalClockCode = 4;

/* Channel 0 captures the input's period and high phase; its bit of the
 * channel mask starts and stops it alone. */
constexpr std::int32_t kPeriodChannel = 0;
constexpr ChannelMask kPeriodChannelMask = ChannelMask{1} << kPeriodChannel;
/* Channel 1 makes the gate pulse and channel 2 counts the input's cycles
 * within it; the two start and stop together. */
constexpr std::int32_t kGateChannel = 1;
constexpr std::int32_t kCountChannel = 2;
constexpr ChannelMask kGateChannelsMask =
    (ChannelMask{1} << kGateChannel) | (ChannelMask{1} << kCountChannel);
/* The gate pulse's length in ticks of channel 1: 2.5 ms x 2^code. */
constexpr std::int32_t kGateTicks = 62500;
/* How long the gate count polls for the gate to close, by the tick counter,
 * before it takes what it has; a replayed clock keeps the same limit. */
constexpr std::uint32_t kGateWaitLimitMs = 50;

/*
 * The further arguments of every Tolvan_TimerStop and Tolvan_TimerStartA
 * call, after the channel mask. Their meaning belongs to the device
 * library; the routines pass them as they stand and rely on none of them.
 */
constexpr std::int32_t kStartStopArg2 = -1;
constexpr std::int32_t kStartStopArg3 = 0;
constexpr std::int32_t kStartStopArg4 = 1;

/*
 * The capture conditions both routines give Tolvan_TimerSetCapture, for
 * the first and for the second capture value. What the values select
 * inside the timer unit is the device library's matter; the routines rely
 * only on what the two capture values hold afterwards, as each of them
 * says.
 */
constexpr std::int32_t kFirstCaptureCondition = 5;
constexpr std::int32_t kSecondCaptureCondition = 4;

/* A capture register holds 16 bits: 0 to 65,535. */
constexpr std::int32_t kHighestCaptureValue = 65535;

/*
 * What a routine returns when a capture read succeeded with a value no
 * 16-bit register holds (above 65,535, or below 0): only a faulty library
 * gives one, and a reading made of it would be shown as valid, so the read
 * is taken as failed, the outputs stay as they were, and the reading falls
 * back as for any failed call. Beside kErrorBadArgument, the routines' own
 * status.
 */
constexpr DeviceStatus kErrorImpossibleValue = 17;

/* The device address of the overflow-status byte. */
constexpr std::uint32_t kOverflowStatusAddress = 0xFFFF66;
/* Its bit 0: set by the board when channel 0's counter overflowed, cleared
 * by writing the byte with the bit at 0. */
constexpr std::uint8_t kOverflowFlagBit = 0x01;
/* Its bit 2, which the period capture writes as 0 once per run and nothing
 * reads; the other bits go back as they were read. */
constexpr std::uint8_t kOverflowByteBit2 = 0x04;

}  // namespace measure

#endif
