/*
 * The simulated board's timer unit: three 16-bit channels, their count
 * sources, captures and single pulse, and the byte map of the device
 * address space, driven by a square wave on the input. Plain C++ with no
 * platform code: the time comes from an injected clock and the input's
 * phase from an injected source, so the same model runs inside
 * TOLVANIO.dll on the real monotonic clock and in tests on a clock they
 * move by hand.
 *
 * Nothing ticks. Every call first brings the unit up to the clock's present
 * time by working out, from the times of the input's edges and of the
 * channels' count events, what the counters and captures have done since
 * the last call. So a channel counts a 9 MHz input or a 25 MHz clock at no
 * cost per edge, and the readings follow from the call sequence alone.
 *
 * What the unit does:
 *  - Channels 0 to 2 each count their source: the 25 MHz clock divided by
 *    2^code (codes 0 to 3; a channel's ticks fall on a grid that starts when
 *    the channel starts), or code 4, the rising edges of the input signal.
 *    A start counts from the value set with SetCount since the channel's
 *    last start, else from 0; SetCount on a running channel sets its count
 *    there and then; a stop freezes the channel. A new clock code for a
 *    running channel restarts its divider there and then.
 *  - Each channel has a first and a second capture value, each taken at an
 *    edge of the channel's capture input chosen by its condition: 0 never,
 *    4 at a rising edge, 5 at a falling edge. The count is taken as it
 *    stands at the edge. A second capture also clears the count: it reads
 *    0 from the edge until the second count event after it, then 1, and so
 *    on. So with the input as capture input, a channel counting ticks with
 *    conditions 5 and 4 holds in its second value one less than the ticks
 *    of the last full period, and in its first one less than the ticks from
 *    that period's rising edge to its falling edge; a high phase or a
 *    period that holds no tick at all captures 0, as a cleared register
 *    reads, so the first value never exceeds its period's second.
 *  - Every rising edge of the input is counted, however fast (the
 *    configuration allows up to 1 GHz), and a count wraps at 16 bits as a
 *    real one does: above 13,107,200 Hz the 5 ms gate's count wraps, so the
 *    count reads low. A real board's input stops following at a rate its
 *    maker gives, which the model does not pretend to know.
 *  - Capture inputs as the board is wired: channel 0 has the input signal;
 *    channel 2 has channel 1's output; channel 1 has none.
 *  - An input with nothing on it (Wiring, below) holds one level, so it
 *    gives no edge at all: channel 0 without the signal captures nothing,
 *    channel 2 without it counts nothing on its external clock, and
 *    channel 2 without channel 1's output captures nothing. The rest of the
 *    unit runs as wired: channel 1 still makes its pulse, and the wave on
 *    the inputs that have it goes on at the same phase.
 *  - A channel's output idles high. With its single pulse armed, each start
 *    drives it low at the channel's first count event and high again that
 *    many count events later: channel 1's pulse is the gate that opens
 *    (falling edge) and closes (rising edge) channel 2's captures. The
 *    pulse's times are fixed at the start; a stop freezes the output, and
 *    the next start begins a new pulse from idle.
 *  - Channel 0's count passing 65,535 sets bit 0 of the byte at 0xFFFF66;
 *    a write of that byte with bit 0 at 0 clears the flag, with bit 0 at 1
 *    leaves it as it is; its other bits, and every other byte of the 24-bit
 *    address space, simply hold what was written (0 after a reset).
 *  - The input's phase is drawn anew at a start when no channel was
 *    running, so every measurement meets the wave at a random point, as a
 *    real counter does; while any channel runs the wave goes on unbroken.
 *  - The input may be a real oscillator's (board/oscillator.h): a drifting,
 *    noisy frequency whose phase runs on continuously, so that its edges
 *    are no longer periodic; a phase drawn anew shifts where its cycles
 *    fall, never the frequency's own course since time 0.
 *  - The 25 MHz clock may run off by Oscillators::clockPpm (fast for a positive one):
 *    its ticks, and so the gates and captures timed by them, are that much
 *    shorter.
 *
 * Every operation returns kOk or the board::Status (board/library.h) of
 * its first bad argument, and changes nothing when it fails: kBadChannel,
 * kBadClockCode, kBadMask, kBadAddress, kNullPointer or kBadValue as each
 * operation's arguments allow. The library's own statuses (a bad handle,
 * unplugged, made to fail) are never the model's.
 */
#ifndef OSTREVAN_BOARD_TIMER_UNIT_H
#define OSTREVAN_BOARD_TIMER_UNIT_H

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

#include "board/library.h"
#include "board/oscillator.h"

namespace board {

/* The square wave on the input: no signal when the frequency is 0 or the
 * duty is 0 or 100 percent (a constant level, so no edges). */
struct InputSignal {
    double frequencyHz = 1000.0;
    double dutyPercent = 50.0;
};

/* Which of the board's inputs are wired, as Ostrevan wires them: the signal
 * to channel 0's capture input and to channel 2's external clock input, and
 * channel 1's output (the gate) to channel 2's capture input. */
struct Wiring {
    bool channel0Capture = true;
    bool channel2Clock = true;
    bool gate = true;
};

/* What the board's clock and the input's oscillator do beside the ideal:
 * the clock's offset, the input's drift and noise, and the noise's seed. */
struct Oscillators {
    double clockPpm = 0.0;
    OscillatorNoise noise;
    std::uint64_t noiseSeed = 0;
};

/* The instants of one kind of edge: every offset + k * period, or where a
 * wandering wave has run offset + k cycles, or a short list of times, or
 * none. Indexed so that consecutive edges are k and k + 1. */
struct EdgeSeries {
    enum class Kind { kNone, kPeriodic, kWave, kList };
    Kind kind = Kind::kNone;
    double offset = 0.0;
    double period = 0.0;  // for a wave, its nominal period
    Oscillator* wave = nullptr;
    double times[2] = {0.0, 0.0};
    int count = 0;

    /* Index of the last edge at or before t (for a list, -1 when none is). */
    std::int64_t IndexAtOrBefore(double t) const;
    double Edge(std::int64_t index) const;
    /* Number of edges in (a, b]. */
    std::int64_t CountIn(double a, double b) const {
        return IndexAtOrBefore(b) - IndexAtOrBefore(a);
    }
};

class TimerUnit {
public:
    /* Nanoseconds of a monotonic clock. */
    using Clock = std::function<std::int64_t()>;
    /* A phase for the input, as a fraction of its period in [0, 1). */
    using PhaseSource = std::function<double()>;

    static constexpr int kChannelCount = 3;
    static constexpr std::uint32_t kAddressLimit = 0x1000000;
    static constexpr std::uint32_t kStatusByteAddress = 0xFFFF66;
    static constexpr std::int32_t kExternalClock = 4;
    static constexpr std::int32_t kCaptureNever = 0;
    static constexpr std::int32_t kCaptureOnRising = 4;
    static constexpr std::int32_t kCaptureOnFalling = 5;

    TimerUnit(InputSignal signal, Clock clock, PhaseSource phase, Oscillators oscillators = {},
              Wiring wiring = {});

    /* Back to the state at power-on: all channels stopped at code 0 with
     * no captures, no pulse armed, every byte 0. */
    void Reset();

    std::int32_t Stop(std::int32_t mask);
    std::int32_t Start(std::int32_t mask);
    std::int32_t SetClock(std::int32_t channel, std::int32_t code);
    /* The unit's level register, 0 to 7: held, and read by nothing here. */
    std::int32_t SetLevel(std::int32_t level);
    std::int32_t SetCapture(std::int32_t channel, std::int32_t firstCondition,
                            std::int32_t secondCondition);
    std::int32_t SetCaptureValues(std::int32_t channel, std::int32_t first, std::int32_t second);
    std::int32_t ReadCaptureValues(std::int32_t channel, std::int32_t* first, std::int32_t* second);
    std::int32_t SetCount(std::int32_t channel, std::int32_t count);
    /* mode 1 arms the pulse of `ticks` (1 to 65,535) count events for the
     * channel's next start, 0 disarms it. */
    std::int32_t SetSinglePulse(std::int32_t channel, std::int32_t mode, std::int32_t ticks);
    std::int32_t ReadPort(std::uint32_t address, std::uint8_t* value);
    std::int32_t WritePort(std::uint32_t address, std::uint8_t value);

    const InputSignal& Signal() const { return signal_; }

private:
    struct Channel {
        std::int32_t code = 0;
        bool running = false;
        double gridStart = 0.0;      // internal ticks at gridStart + k * tick, k >= 1
        double countFrom = 0.0;      // the count is countBase plus the events after this
        std::int64_t countBase = 0;  // may be -1 just after a clear
        std::int32_t startCount = 0;
        std::int32_t firstCondition = kCaptureNever;
        std::int32_t secondCondition = kCaptureNever;
        std::int32_t first = 0;
        std::int32_t second = 0;
        bool pulseArmed = false;
        std::int32_t pulseTicks = 0;
        EdgeSeries pulseFalling;  // this run's pulse
        EdgeSeries pulseRising;
        double doneUntil = 0.0;  // worked out up to this time
    };

    double Now();
    void AdvanceTo(double now);
    void Advance(Channel& channel, int index, double until);
    EdgeSeries CountEvents(int index) const;
    EdgeSeries CaptureEdges(int index, std::int32_t condition) const;
    void DrawPhase(double now);

    InputSignal signal_;
    Wiring wiring_;
    double tickNs_;
    std::unique_ptr<Oscillator> wave_;  // none for a steady input
    Clock clock_;
    PhaseSource phase_;
    std::int64_t origin_ = 0;
    double lastNow_ = 0.0;
    EdgeSeries rising_;
    EdgeSeries falling_;
    Channel channels_[kChannelCount];
    std::int32_t level_ = 0;
    std::unordered_map<std::uint32_t, std::uint8_t> bytes_;
};

}  // namespace board

#endif
