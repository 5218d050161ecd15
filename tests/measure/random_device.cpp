/*
 * The drawn board and the invariants of one round (see random_device.h).
 *
 * The board also keeps the board's side of the story, from the calls alone:
 * a count succeeded when a gate was started and then stopped cleanly with
 * nothing failing in between, a period was taken when channel 0 was started,
 * stopped cleanly and the status byte read after it. The invariants hold
 * the routines' results against that, not against the routines' own logic.
 *
 * A round makes some eighty device calls and millions of rounds run under
 * the sanitizers, so the texts that describe a fault are made only once one
 * is found.
 */
#include "tests/measure/random_device.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>

#include "measure/cycle.h"
#include "measure/frequency.h"
#include "measure/period.h"
#include "measure/timer_wiring.h"
#include "tests/measure/fake_device.h"

namespace measuretest {

std::uint64_t SeededStream::Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

std::uint64_t ByteStream::Next() {
    std::uint64_t word = 0;
    for (int i = 0; i < 8 && used_ < size_; ++i) word |= std::uint64_t{data_[used_++]} << (8 * i);
    return word;
}

namespace {

using fakedevice::Function;

// The board's own copies of what the library sees: the channel masks of
// the gate (channels 1 and 2) and of the capture (channel 0), the capture's
// channel and the overflow flag. A model never takes these from the code
// it checks.
constexpr std::int64_t kGateMask = 6;
constexpr std::int64_t kPeriodMask = 1;
constexpr std::int64_t kPeriodChannel = 0;
constexpr std::int64_t kCountChannel = 2;
constexpr std::uint32_t kGateWaitMs = 50;
constexpr std::uint8_t kOverflowFlag = 0x01;
constexpr std::size_t kNoFailure = std::numeric_limits<std::size_t>::max();
// How often a call fails, one in N, drawn once a round; 0 is never.
constexpr std::uint64_t kFailOneIn[] = {0, 0, 1024, 128, 32, 8, 2, 1};

class DrawnBoard : public fakedevice::Answers {
public:
    explicit DrawnBoard(DrawStream& draws) : draws_(draws) {
        handle_ = static_cast<DeviceHandle>(static_cast<std::int32_t>(draws_.Next() | 1u));
        now_ = static_cast<std::uint32_t>(draws_.Next());
        failOneIn_ = kFailOneIn[draws_.Next() % std::size(kFailOneIn)];
    }

    // Forgets what the previous routine did; the clock runs on.
    void BeginRoutine() {
        calls_ = 0;
        firstFailure_ = kNoFailure;
        failureStatus_ = 0;
        tickReads_ = 0;
        sleeps_ = 0;
        countsTaken_ = 0;
        periodsTaken_ = 0;
        gateRunning_ = periodRunning_ = periodStopped_ = false;
        justFailed_ = false;
        periodCapture_ = highCapture_ = 0;
        finalByte_ = 0;
        waitStart_.reset();
        countReadAt_.reset();
        staleCount_ = false;
    }

    DeviceStatus Status(Function function, DeviceHandle handle,
                        std::initializer_list<std::int64_t> args) override {
        const std::size_t position = calls_++;
        if (handle != handle_) wrongHandle_ = true;
        // After a failure a routine returns at once; only the next routine
        // may call again, and every routine begins with a stop.
        if (justFailed_ && function != Function::kTimerStop) callAfterFailure_ = true;
        justFailed_ = false;
        DeviceStatus status = 0;
        if (failOneIn_ != 0 && draws_.Next() % failOneIn_ == 0) status = DrawFailureStatus();
        if (status != 0) {
            if (firstFailure_ == kNoFailure) {
                firstFailure_ = position;
                failureStatus_ = status;
            }
            justFailed_ = true;
            gateRunning_ = periodRunning_ = periodStopped_ = false;
            return status;
        }
        const std::int64_t first = args.size() > 0 ? *args.begin() : 0;
        readingPeriod_ = false;
        readingCount_ = false;
        finalRead_ = false;
        switch (function) {
            case Function::kTimerStartA:
                if (first == kGateMask) {
                    gateRunning_ = true;
                    waitStart_.reset();
                    countReadAt_.reset();
                }
                if (first == kPeriodMask) periodRunning_ = true;
                break;
            case Function::kTimerStop:
                if (first == kGateMask && gateRunning_) {
                    ++countsTaken_;
                    // A count taken from a poll that still saw the gate
                    // open (its second value 0) is right only when that
                    // read came after the wait's limit: one from before it
                    // may be a gate still running.
                    if (countSecond_ == 0 &&
                        (!countReadAt_ || !waitStart_ ||
                         static_cast<std::uint32_t>(*countReadAt_ - *waitStart_) < kGateWaitMs))
                        staleCount_ = true;
                }
                if (first == kGateMask) gateRunning_ = false;
                if (first == kPeriodMask) {
                    periodStopped_ = periodRunning_;
                    periodRunning_ = false;
                }
                break;
            case Function::kTimerReadCaptureCnt:
                readingPeriod_ = first == kPeriodChannel;
                readingCount_ = first == kCountChannel;
                if (readingCount_) {
                    countReadAt_.reset();
                    if (waitStart_) countReadAt_ = lastTick_;
                }
                captureIndex_ = 0;
                break;
            case Function::kPortRead8:
                if (periodStopped_) {
                    ++periodsTaken_;
                    finalRead_ = true;
                }
                periodStopped_ = false;
                break;
            default:
                break;
        }
        return 0;
    }

    std::int32_t CaptureValue() override {
        const std::int32_t value = DrawCaptureValue();
        const int index = captureIndex_++;
        if (readingPeriod_) (index == 0 ? highCapture_ : periodCapture_) = value;
        if (readingCount_ && index == 1) countSecond_ = value;
        // A value no 16-bit register holds fails the read that gave it, as
        // a status would: the routine must return at once with its own
        // status for it.
        if ((value < 0 || value > measure::kHighestCaptureValue) && !justFailed_) {
            if (firstFailure_ == kNoFailure) {
                firstFailure_ = calls_ - 1;
                failureStatus_ = measure::kErrorImpossibleValue;
            }
            justFailed_ = true;
            gateRunning_ = periodRunning_ = periodStopped_ = false;
        }
        return value;
    }

    std::uint8_t PortByte() override {
        const auto byte = static_cast<std::uint8_t>(draws_.Next());
        if (finalRead_) {
            finalByte_ = byte;
            // A high phase longer than its period, with no overflow, fails
            // the capture at this last read: no period was taken.
            if ((byte & kOverflowFlag) == 0 && highCapture_ > periodCapture_ && !justFailed_) {
                if (firstFailure_ == kNoFailure) {
                    firstFailure_ = calls_ - 1;
                    failureStatus_ = measure::kErrorImpossibleValue;
                }
                justFailed_ = true;
                --periodsTaken_;
            }
        }
        return byte;
    }

    std::uint32_t Ticks() override {
        if (justFailed_) callAfterFailure_ = true;
        ++tickReads_;
        const std::uint32_t ticks = now_;
        if (gateRunning_ && !waitStart_) waitStart_ = ticks;
        lastTick_ = ticks;
        now_ += 1 + static_cast<std::uint32_t>(draws_.Next() % 25);
        return ticks;
    }

    void Slept(std::uint32_t milliseconds) override {
        if (justFailed_) callAfterFailure_ = true;
        ++sleeps_;
        now_ += milliseconds;
    }

    DeviceHandle Handle() const { return handle_; }
    std::size_t Calls() const { return calls_; }
    std::size_t FirstFailure() const { return firstFailure_; }
    DeviceStatus FailureStatus() const { return failureStatus_; }
    bool KernelUsed() const { return tickReads_ != 0 || sleeps_ != 0; }
    std::size_t Sleeps() const { return sleeps_; }
    int CountsTaken() const { return countsTaken_; }
    int PeriodsTaken() const { return periodsTaken_; }
    bool WrongHandle() const { return wrongHandle_; }
    bool CallAfterFailure() const { return callAfterFailure_; }
    bool StaleCount() const { return staleCount_; }
    bool Overflowed() const { return (finalByte_ & kOverflowFlag) != 0; }
    // The capture values of the period taken: a count of ticks is the value
    // plus one, so a value below 0 is no length at all.
    bool PeriodIsALength() const { return periodCapture_ >= 0; }
    bool HighTimeIsALength() const { return highCapture_ >= 0; }
    std::int32_t PeriodCapture() const { return periodCapture_; }

private:
    std::int32_t DrawCaptureValue() {
        const std::uint64_t word = draws_.Next();
        switch (word % 8) {
            case 0:
                return 0;
            case 1:
                return static_cast<std::int32_t>((word >> 3) % 16);
            case 2:
                return static_cast<std::int32_t>(static_cast<std::uint32_t>(word >> 32));
            case 3: {
                constexpr std::int32_t kEdges[] = {std::numeric_limits<std::int32_t>::min(),
                                                   std::numeric_limits<std::int32_t>::max(), -1,
                                                   65535, 65536};
                return kEdges[(word >> 3) % std::size(kEdges)];
            }
            default:
                return static_cast<std::int32_t>((word >> 3) & 0xFFFFu);
        }
    }

    DeviceStatus DrawFailureStatus() {
        const std::uint64_t word = draws_.Next();
        switch (word % 6) {
            case 0:
                return static_cast<DeviceStatus>(1 + (word >> 3) % 9);
            case 1:
                return kErrorBadArgument;
            case 2:
                return -1;
            case 3:
                return std::numeric_limits<DeviceStatus>::min();
            case 4:
                return std::numeric_limits<DeviceStatus>::max();
            default: {
                const auto any = static_cast<DeviceStatus>(static_cast<std::uint32_t>(word >> 32));
                return any != 0 ? any : 1;
            }
        }
    }

    DrawStream& draws_;
    DeviceHandle handle_ = 1;
    std::uint32_t now_ = 0;
    std::uint64_t failOneIn_ = 0;
    std::size_t calls_ = 0;
    std::size_t firstFailure_ = kNoFailure;
    DeviceStatus failureStatus_ = 0;
    std::size_t tickReads_ = 0;
    std::size_t sleeps_ = 0;
    int countsTaken_ = 0;
    int periodsTaken_ = 0;
    bool gateRunning_ = false;
    bool periodRunning_ = false;
    bool periodStopped_ = false;
    bool readingPeriod_ = false;
    bool finalRead_ = false;
    int captureIndex_ = 0;
    std::int32_t highCapture_ = 0;
    std::int32_t periodCapture_ = 0;
    std::uint8_t finalByte_ = 0;
    // The gate's wait as the board saw it: the first tick read after the
    // gate started, the last one, and what the last read of channel 2 gave
    // and when (the last tick read before it; none before the wait).
    std::optional<std::uint32_t> waitStart_;
    std::uint32_t lastTick_ = 0;
    bool readingCount_ = false;
    std::optional<std::uint32_t> countReadAt_;
    std::int32_t countSecond_ = 0;
    bool staleCount_ = false;
    bool justFailed_ = false;
    bool callAfterFailure_ = false;
    bool wrongHandle_ = false;
};

// Half the draws give the codes the routines accept, half any byte.
ClockCode DrawCode(DrawStream& draws) {
    const std::uint64_t word = draws.Next();
    return static_cast<ClockCode>((word & 1u) != 0 ? (word >> 1) % 4 : (word >> 1) & 0xFFu);
}

bool DrawNull(DrawStream& draws) { return draws.Next() % 8 == 0; }

// " *-?[0-9]+\.[0-9]": what the one-decimal texts may hold.
bool IsOneDecimalText(const std::string& text, bool minusAllowed) {
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos) return false;
    if (minusAllowed && text[i] == '-') ++i;
    const std::size_t digitsFrom = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i > digitsFrom && i + 2 == text.size() && text[i] == '.' && text[i + 1] >= '0' &&
           text[i + 1] <= '9';
}

// What a routine's status must say of the board's calls: success only
// when none failed, else the first failure's status, with no call after it.
std::string CheckStatus(DeviceStatus status, const DrawnBoard& board) {
    if (board.FirstFailure() == kNoFailure) {
        if (status == 0) return {};
        return "returned " + std::to_string(status) + " though every device call succeeded";
    }
    if (status != board.FailureStatus())
        return "returned " + std::to_string(status) + " where device call " +
               std::to_string(board.FirstFailure()) + " failed with " +
               std::to_string(board.FailureStatus());
    if (board.Calls() != board.FirstFailure() + 1 || board.CallAfterFailure())
        return "made " + std::to_string(board.Calls()) +
               " device calls (or read the clock) though call " +
               std::to_string(board.FirstFailure()) + " failed";
    return {};
}

std::string CheckFrequency(DrawnBoard& board, DrawStream& draws) {
    const ClockCode code = DrawCode(draws);
    const bool nullOutput = DrawNull(draws);
    constexpr std::int32_t kPreset = -777;
    std::int32_t hz = kPreset;
    board.BeginRoutine();
    const DeviceStatus status =
        measure::MeasureFrequency(board.Handle(), nullOutput ? nullptr : &hz, code);
    const auto fault = [&](const std::string& what) {
        return "MeasureFrequency(code " + std::to_string(int{code}) +
               (nullOutput ? ", null output" : "") + "): " + what;
    };
    if (nullOutput || code > 3) {
        if (status != kErrorBadArgument)
            return fault("returned " + std::to_string(status) + ", not 16");
        if (board.Calls() != 0 || board.KernelUsed()) return fault("touched the board or clock");
        return hz == kPreset ? std::string() : fault("wrote its output on a bad argument");
    }
    if (const std::string wrong = CheckStatus(status, board); !wrong.empty()) return fault(wrong);
    if (status != 0) return hz == kPreset ? std::string() : fault("wrote its output on a failure");
    if (board.CountsTaken() != 1) return fault("succeeded without a gate stopped cleanly");
    if (board.StaleCount())
        return fault("counted from a read that saw the gate open before the wait's limit");
    const std::int32_t step = 400 >> code;
    if (hz < 0 || hz > 65535 * step || hz % step != 0)
        return fault("gave " + std::to_string(hz) + " Hz, no count of " + std::to_string(step) +
                     " Hz steps");
    return {};
}

std::string CheckPeriod(DrawnBoard& board, DrawStream& draws) {
    const ClockCode code = DrawCode(draws);
    const bool nullPeriod = DrawNull(draws);
    const bool nullHigh = DrawNull(draws);
    constexpr double kPresetPeriod = 123.5;
    constexpr double kPresetHigh = -77.25;
    double period = kPresetPeriod;
    double high = kPresetHigh;
    board.BeginRoutine();
    const DeviceStatus status = measure::MeasurePeriod(
        board.Handle(), nullPeriod ? nullptr : &period, nullHigh ? nullptr : &high, code);
    const auto fault = [&](const std::string& what) {
        return "MeasurePeriod(code " + std::to_string(int{code}) +
               (nullPeriod ? ", null period" : "") + (nullHigh ? ", null high time" : "") +
               "): " + what;
    };
    const bool untouched = period == kPresetPeriod && high == kPresetHigh;
    if (nullPeriod || code > 3) {
        if (status != kErrorBadArgument)
            return fault("returned " + std::to_string(status) + ", not 16");
        if (board.Calls() != 0 || board.KernelUsed()) return fault("touched the board or clock");
        return untouched ? std::string() : fault("wrote an output on a bad argument");
    }
    if (const std::string wrong = CheckStatus(status, board); !wrong.empty()) return fault(wrong);
    if (status != 0) return untouched ? std::string() : fault("wrote an output on a failure");
    if (board.PeriodsTaken() != 1 || board.Sleeps() != 1)
        return fault("succeeded without a whole capture");
    if (!std::isfinite(period) || !std::isfinite(high)) return fault("gave a non-finite value");
    if (board.Overflowed() && period != measure::kOverflowPeriod)
        return fault("missed the overflow flag");
    if (!board.Overflowed() && (period > 0.0) != board.PeriodIsALength())
        return fault("gave a period of " + std::to_string(period) + " s from the capture value " +
                     std::to_string(board.PeriodCapture()));
    if (nullHigh) return high == kPresetHigh ? std::string() : fault("wrote through null");
    if ((high > 0.0) != board.HighTimeIsALength())
        return fault("a high time of " + std::to_string(high) + " s against its capture value");
    return {};
}

std::string Describe(const measure::Reading& r) {
    return " [" + std::to_string(r.frequencyHz) + " Hz, period " + std::to_string(r.periodSeconds) +
           " s, texts \"" + r.megaText + "\" \"" + r.kiloText + "\" \"" + r.unitsText +
           "\" duty \"" + r.dutyText + "\"" + (r.outOfRange ? ", out of range]" : "]");
}

std::string CheckCycle(DrawnBoard& board) {
    board.BeginRoutine();
    const measure::Reading r = measure::RunMeasurementCycle(board.Handle());
    const auto fault = [&](const std::string& what) {
        return "RunMeasurementCycle: " + what + Describe(r);
    };
    if (r.megaText.size() != 1 || r.kiloText.size() != 3 || r.unitsText.size() != 5)
        return fault("texts of the wrong lengths");
    // The shown value is a count or a period's reciprocal, never negative.
    if (!IsOneDecimalText(r.megaText + r.kiloText + r.unitsText, false))
        return fault("a frequency text that is no reading");
    if (!r.dutyText.empty() && (r.dutyText.size() < 5 || !IsOneDecimalText(r.dutyText, true)))
        return fault("a duty text that is no reading");
    if (board.CountsTaken() > 2 || board.PeriodsTaken() > 1)
        return fault("more than two counts or one capture");
    if (board.CallAfterFailure()) return fault("a routine went on after a failed call");
    // Every count is a whole number of 50 Hz steps at most: the 5 ms gate's
    // 200 Hz, the re-count's 100 or 50 Hz.
    if (r.frequencyHz < 0 || r.frequencyHz > 65535 * 200 || r.frequencyHz % 50 != 0)
        return fault("a frequency that no count gives");
    if (board.CountsTaken() == 0 && (!r.outOfRange || r.frequencyHz != 0))
        return fault("no count succeeded, yet a reading in range");
    if (board.StaleCount())
        return fault("a count from a read that saw the gate open before the wait's limit");
    // Marked out of range though in range only where a second measurement
    // could contradict the count: a re-count or a measured period.
    const bool periodMeasuredHere =
        board.PeriodsTaken() == 1 && !board.Overflowed() && board.PeriodIsALength();
    if (board.CountsTaken() != 0 && r.frequencyHz <= 8333333 &&
        r.periodSeconds != measure::kOverflowPeriod && r.outOfRange && board.CountsTaken() < 2 &&
        !periodMeasuredHere)
        return fault("a count within the range shown out of range");
    const bool periodTaken = board.PeriodsTaken() == 1;
    if (!periodTaken && (r.periodSeconds != 0.0 || r.highTimeSeconds != 0.0))
        return fault("a period though no capture was taken");
    if (periodTaken && board.Overflowed() &&
        (r.periodSeconds != measure::kOverflowPeriod || !r.outOfRange))
        return fault("an overflowed capture shown in range");
    const bool periodMeasured = periodTaken && !board.Overflowed() && board.PeriodIsALength();
    if ((r.periodSeconds > 0.0) != periodMeasured)
        return fault("a period that does not follow the capture");
    if (r.dutyText.empty() == periodMeasured)
        return fault("a duty text that does not follow the period");
    return {};
}

}  // namespace

std::string CheckOneRound(DrawStream& draws) {
    DrawnBoard board(draws);
    fakedevice::UseAnswers(&board);
    std::string fault = CheckFrequency(board, draws);
    if (fault.empty()) fault = CheckPeriod(board, draws);
    if (fault.empty()) fault = CheckCycle(board);
    if (fault.empty() && board.WrongHandle()) fault = "a device call with another handle";
    fakedevice::UseAnswers(nullptr);
    return fault;
}

}  // namespace measuretest
