/*
 * The timer unit worked out in closed form: counts are numbers of events in
 * a time interval, captures the count at the last capture edge before now.
 */
#include "board/timer_unit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace board {
namespace {

constexpr std::int64_t kCounterSpan = 65536;
constexpr double kBaseTickNs = 40.0;  // one tick of the 25 MHz clock
constexpr double kPpm = 1.0e-6;
constexpr std::int32_t kAllChannels = 0x7;
// Beyond this many periods between two calls a near-65,536-tick period is
// taken to have overflowed somewhere rather than looked at pair by pair.
constexpr std::int64_t kPairsLookedAt = 100000;
constexpr double kHourNs = 3.6e12;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

std::int64_t FloorToIndex(double x) {
    // Clamped so that no input can make the conversion undefined.
    constexpr double kLimit = 9.0e18;
    if (!(x > -kLimit)) return -static_cast<std::int64_t>(kLimit);
    if (x > kLimit) return static_cast<std::int64_t>(kLimit);
    return static_cast<std::int64_t>(std::floor(x));
}

std::int32_t Low16(std::int64_t count) { return static_cast<std::int32_t>(count & 0xFFFF); }

// The value a capture register takes from a count worked out as events
// since the last clear, less one: a cleared count that has seen no count
// event yet (-1 here) still reads 0.
std::int32_t Captured(std::int64_t count) { return Low16(count < 0 ? 0 : count); }

bool ValidChannel(std::int32_t channel) {
    return channel >= 0 && channel < TimerUnit::kChannelCount;
}
bool Valid16(std::int32_t value) { return value >= 0 && value < kCounterSpan; }
bool ValidCondition(std::int32_t c) {
    return c == TimerUnit::kCaptureNever || c == TimerUnit::kCaptureOnRising ||
           c == TimerUnit::kCaptureOnFalling;
}

EdgeSeries Periodic(double offset, double period) {
    EdgeSeries s;
    s.kind = EdgeSeries::Kind::kPeriodic;
    s.offset = offset;
    s.period = period;
    return s;
}

EdgeSeries OnWave(Oscillator* wave, double cycles, double period) {
    EdgeSeries s;
    s.kind = EdgeSeries::Kind::kWave;
    s.wave = wave;
    s.offset = cycles;
    s.period = period;
    return s;
}

EdgeSeries Single(double t) {
    EdgeSeries s;
    s.kind = EdgeSeries::Kind::kList;
    s.times[0] = t;
    s.count = 1;
    return s;
}

// Whether the count overflows between any two consecutive second-capture
// edges among indices first..last: each such period starts from a cleared
// count and overflows at its 65,537th count event.
bool AnyPeriodOverflows(const EdgeSeries& edges, const EdgeSeries& events, std::int64_t first,
                        std::int64_t last) {
    if (last <= first || events.kind != EdgeSeries::Kind::kPeriodic) return false;
    if (edges.kind == EdgeSeries::Kind::kPeriodic || edges.kind == EdgeSeries::Kind::kWave) {
        // A wave's periods lie within half and twice its nominal one.
        const bool wave = edges.kind == EdgeSeries::Kind::kWave;
        const double perPeriod = edges.period / events.period;
        const double longest = wave ? 2.0 * perPeriod : perPeriod;
        const double shortest = wave ? perPeriod / 2.0 : perPeriod;
        if (longest + 1.0 < static_cast<double>(kCounterSpan + 1)) return false;
        if (std::floor(shortest) >= static_cast<double>(kCounterSpan + 1)) return true;
        if (last - first > kPairsLookedAt) return true;
    }
    for (std::int64_t k = first + 1; k <= last; ++k)
        if (events.CountIn(edges.Edge(k - 1), edges.Edge(k)) - 1 >= kCounterSpan) return true;
    return false;
}

}  // namespace

std::int64_t EdgeSeries::IndexAtOrBefore(double t) const {
    switch (kind) {
        case Kind::kPeriodic:
            return FloorToIndex((t - offset) / period);
        case Kind::kWave:
            return FloorToIndex(wave->CyclesAt(t) - offset);
        case Kind::kList: {
            std::int64_t index = -1;
            for (int i = 0; i < count; ++i)
                if (times[i] <= t) index = i;
            return index;
        }
        case Kind::kNone:
            break;
    }
    return -1;
}

double EdgeSeries::Edge(std::int64_t index) const {
    if (kind == Kind::kPeriodic) return offset + static_cast<double>(index) * period;
    if (kind == Kind::kWave) return wave->TimeOf(offset + static_cast<double>(index));
    if (kind == Kind::kList && index >= 0 && index < count) return times[index];
    return std::numeric_limits<double>::infinity();
}

TimerUnit::TimerUnit(InputSignal signal, Clock clock, PhaseSource phase, Oscillators oscillators,
                     Wiring wiring)
    : signal_(signal),
      wiring_(wiring),
      tickNs_(kBaseTickNs / (1.0 + oscillators.clockPpm * kPpm)),
      clock_(std::move(clock)),
      phase_(std::move(phase)) {
    if (!oscillators.noise.Steady() && signal_.frequencyHz > 0.0 &&
        std::isfinite(1.0e9 / signal_.frequencyHz))
        wave_ = std::make_unique<Oscillator>(signal_.frequencyHz, oscillators.noise,
                                             oscillators.noiseSeed);
    origin_ = clock_();
    Reset();
}

void TimerUnit::Reset() {
    for (Channel& channel : channels_) channel = Channel{};
    level_ = 0;
    bytes_.clear();
}

double TimerUnit::Now() {
    // Relative to the unit's creation, so doubles hold the nanoseconds
    // exactly for months; a clock that steps back is held where it was.
    const double now = static_cast<double>(clock_() - origin_);
    if (now > lastNow_) lastNow_ = now;
    return lastNow_;
}

void TimerUnit::DrawPhase(double now) {
    rising_ = EdgeSeries{};
    falling_ = EdgeSeries{};
    const double f = signal_.frequencyHz;
    const double duty = signal_.dutyPercent;
    if (!(f > 0.0) || !(duty > 0.0) || !(duty < 100.0)) return;
    double fraction = phase_ ? phase_() : 0.0;
    if (!(fraction >= 0.0) || !(fraction < 1.0)) fraction = 0.0;
    const double period = 1.0e9 / f;
    if (!std::isfinite(period)) return;  // so slow that no edge ever comes
    // A high or low phase too short for the time's doubles to keep its two
    // edges apart is held at a few steps of their resolution an hour from
    // now: still far below a tick, so it captures as the true pulse would,
    // and each falling edge stays between its rising edge and the next.
    const double later = now + kHourNs;
    const double resolution = 16.0 * (std::nextafter(later, kInfinity) - later);
    const double shortest = std::min(period / 4.0, resolution);
    const double high = std::clamp(duty / 100.0 * period, shortest, period - shortest);
    if (wave_) {
        // The same hold in cycles, whose doubles resolve less as the wave
        // runs on.
        const double cycles = wave_->CyclesAt(now) + fraction;
        const double laterCycles = cycles + f * kHourNs / 1.0e9;
        const double least =
            std::min(0.25, 16.0 * (std::nextafter(laterCycles, kInfinity) - laterCycles));
        rising_ = OnWave(wave_.get(), cycles, period);
        falling_ =
            OnWave(wave_.get(), cycles + std::clamp(high / period, least, 1.0 - least), period);
        return;
    }
    rising_ = Periodic(now + fraction * period, period);
    falling_ = Periodic(rising_.offset + high, period);
}

EdgeSeries TimerUnit::CountEvents(int index) const {
    const Channel& channel = channels_[index];
    if (channel.code == kExternalClock)
        return index == 2 && !wiring_.channel2Clock ? EdgeSeries{} : rising_;
    return Periodic(channel.gridStart, tickNs_ * static_cast<double>(1 << channel.code));
}

EdgeSeries TimerUnit::CaptureEdges(int index, std::int32_t condition) const {
    if (condition == kCaptureNever) return EdgeSeries{};
    const bool onRising = condition == kCaptureOnRising;
    switch (index) {
        case 0:
            if (!wiring_.channel0Capture) return EdgeSeries{};
            return onRising ? rising_ : falling_;
        case 2:
            if (!wiring_.gate) return EdgeSeries{};
            return onRising ? channels_[1].pulseRising : channels_[1].pulseFalling;
        default:
            return EdgeSeries{};
    }
}

void TimerUnit::AdvanceTo(double now) {
    for (int i = 0; i < kChannelCount; ++i)
        if (channels_[i].running) Advance(channels_[i], i, now);
}

void TimerUnit::Advance(Channel& ch, int index, double until) {
    const double from = ch.doneUntil;
    if (!(until > from)) return;
    const EdgeSeries events = CountEvents(index);
    const EdgeSeries seconds = CaptureEdges(index, ch.secondCondition);
    const EdgeSeries firsts = CaptureEdges(index, ch.firstCondition);
    const double oldFrom = ch.countFrom;
    const std::int64_t oldBase = ch.countBase;
    bool overflow = false;

    const std::int64_t s0 = seconds.IndexAtOrBefore(from);
    const std::int64_t s1 = seconds.IndexAtOrBefore(until);
    if (s1 > s0) {
        // Up to the first of these edges the count runs on from where it
        // stood; from each one it restarts, cleared.
        std::int64_t value = oldBase + events.CountIn(oldFrom, seconds.Edge(s0 + 1));
        overflow = overflow || value >= kCounterSpan;
        if (s1 - s0 >= 2) {
            overflow = overflow || AnyPeriodOverflows(seconds, events, s0 + 1, s1);
            value = events.CountIn(seconds.Edge(s1 - 1), seconds.Edge(s1)) - 1;
        }
        ch.second = Captured(value);
        ch.countFrom = seconds.Edge(s1);
        ch.countBase = -1;
    }

    const std::int64_t f0 = firsts.IndexAtOrBefore(from);
    const std::int64_t f1 = firsts.IndexAtOrBefore(until);
    if (f1 > f0) {
        const double at = firsts.Edge(f1);
        // The count at this edge runs from the last clear strictly before it.
        std::int64_t clear = seconds.IndexAtOrBefore(at);
        if (clear > s0 && !(seconds.Edge(clear) < at)) --clear;
        const std::int64_t value = clear > s0 ? events.CountIn(seconds.Edge(clear), at) - 1
                                              : oldBase + events.CountIn(oldFrom, at);
        ch.first = Captured(value);
    }

    std::int64_t now = ch.countBase + events.CountIn(ch.countFrom, until);
    if (now >= kCounterSpan) {
        overflow = true;
        now %= kCounterSpan;
    }
    ch.countFrom = until;
    ch.countBase = now;
    ch.doneUntil = until;
    if (overflow && index == 0) bytes_[kStatusByteAddress] |= 0x01;
}

std::int32_t TimerUnit::Stop(std::int32_t mask) {
    if ((mask & ~kAllChannels) != 0) return kBadMask;
    const double now = Now();
    AdvanceTo(now);
    for (int i = 0; i < kChannelCount; ++i) {
        Channel& ch = channels_[i];
        if ((mask & (1 << i)) == 0 || !ch.running) continue;
        ch.running = false;
        // The output keeps its level: pulse edges still to come never come.
        if (ch.pulseFalling.count > 0 && ch.pulseFalling.times[0] > now) ch.pulseFalling = {};
        if (ch.pulseRising.count > 0 && ch.pulseRising.times[0] > now) ch.pulseRising = {};
    }
    return kOk;
}

std::int32_t TimerUnit::Start(std::int32_t mask) {
    if ((mask & ~kAllChannels) != 0) return kBadMask;
    const double now = Now();
    AdvanceTo(now);
    bool anyRunning = false;
    bool anyStarting = false;
    for (int i = 0; i < kChannelCount; ++i) {
        anyRunning = anyRunning || channels_[i].running;
        anyStarting = anyStarting || ((mask & (1 << i)) != 0 && !channels_[i].running);
    }
    if (anyStarting && !anyRunning) DrawPhase(now);
    for (int i = 0; i < kChannelCount; ++i) {
        Channel& ch = channels_[i];
        if ((mask & (1 << i)) == 0 || ch.running) continue;
        ch.running = true;
        ch.gridStart = now;
        ch.countFrom = now;
        ch.countBase = ch.startCount;
        ch.startCount = 0;
        ch.doneUntil = now;
        ch.pulseFalling = {};
        ch.pulseRising = {};
        const EdgeSeries events = CountEvents(i);
        if (ch.pulseArmed && events.kind == EdgeSeries::Kind::kPeriodic) {
            const std::int64_t k = events.IndexAtOrBefore(now);
            ch.pulseFalling = Single(events.Edge(k + 1));
            ch.pulseRising = Single(events.Edge(k + 1 + ch.pulseTicks));
        }
    }
    return kOk;
}

std::int32_t TimerUnit::SetClock(std::int32_t channel, std::int32_t code) {
    if (!ValidChannel(channel)) return kBadChannel;
    if (code < 0 || code > kExternalClock) return kBadClockCode;
    const double now = Now();
    AdvanceTo(now);
    Channel& ch = channels_[channel];
    ch.code = code;
    if (ch.running) ch.gridStart = now;  // the divider restarts with the new clock
    return kOk;
}

std::int32_t TimerUnit::SetLevel(std::int32_t level) {
    if (level < 0 || level > 7) return kBadValue;
    level_ = level;
    return kOk;
}

std::int32_t TimerUnit::SetCapture(std::int32_t channel, std::int32_t firstCondition,
                                   std::int32_t secondCondition) {
    if (!ValidChannel(channel)) return kBadChannel;
    if (!ValidCondition(firstCondition) || !ValidCondition(secondCondition)) return kBadValue;
    AdvanceTo(Now());
    channels_[channel].firstCondition = firstCondition;
    channels_[channel].secondCondition = secondCondition;
    return kOk;
}

std::int32_t TimerUnit::SetCaptureValues(std::int32_t channel, std::int32_t first,
                                         std::int32_t second) {
    if (!ValidChannel(channel)) return kBadChannel;
    if (!Valid16(first) || !Valid16(second)) return kBadValue;
    AdvanceTo(Now());
    channels_[channel].first = first;
    channels_[channel].second = second;
    return kOk;
}

std::int32_t TimerUnit::ReadCaptureValues(std::int32_t channel, std::int32_t* first,
                                          std::int32_t* second) {
    if (!ValidChannel(channel)) return kBadChannel;
    if (first == nullptr || second == nullptr) return kNullPointer;
    AdvanceTo(Now());
    *first = channels_[channel].first;
    *second = channels_[channel].second;
    return kOk;
}

std::int32_t TimerUnit::SetCount(std::int32_t channel, std::int32_t count) {
    if (!ValidChannel(channel)) return kBadChannel;
    if (!Valid16(count)) return kBadValue;
    AdvanceTo(Now());
    Channel& ch = channels_[channel];
    if (ch.running)
        ch.countBase = count;  // AdvanceTo left countFrom at now
    else
        ch.startCount = count;
    return kOk;
}

std::int32_t TimerUnit::SetSinglePulse(std::int32_t channel, std::int32_t mode,
                                       std::int32_t ticks) {
    if (!ValidChannel(channel)) return kBadChannel;
    if (mode != 0 && mode != 1) return kBadValue;
    if (mode == 1 && (ticks < 1 || ticks >= kCounterSpan)) return kBadValue;
    channels_[channel].pulseArmed = mode == 1;
    channels_[channel].pulseTicks = mode == 1 ? ticks : 0;
    return kOk;
}

std::int32_t TimerUnit::ReadPort(std::uint32_t address, std::uint8_t* value) {
    if (address >= kAddressLimit) return kBadAddress;
    if (value == nullptr) return kNullPointer;
    AdvanceTo(Now());
    const auto it = bytes_.find(address);
    *value = it == bytes_.end() ? std::uint8_t{0} : it->second;
    return kOk;
}

std::int32_t TimerUnit::WritePort(std::uint32_t address, std::uint8_t value) {
    if (address >= kAddressLimit) return kBadAddress;
    AdvanceTo(Now());
    std::uint8_t& byte = bytes_[address];
    if (address == kStatusByteAddress)
        byte = static_cast<std::uint8_t>((value & 0xFE) | (byte & value & 0x01));
    else
        byte = value;
    return kOk;
}

}  // namespace board
