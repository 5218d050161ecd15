/*
 * The simulated oscillator: its one-second means and their changes have
 * the spread its settings give, its drift is the frequency at each time,
 * its two answers invert each other across the kept segments' edges and a
 * leap, and its seed repeats it. Then the timer unit counting it, and
 * counting with a clock off its nominal rate.
 */
#include "board/oscillator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "board/timer_unit.h"

namespace {

using board::Oscillator;
using board::OscillatorNoise;

constexpr double kSecondNs = 1.0e9;
constexpr double kHz = 1.0e6;

// Fractional frequency, in ppm, of each of `n` back-to-back seconds.
std::vector<double> SecondMeansPpm(Oscillator& wave, int n, double fromS = 0.0) {
    std::vector<double> ppm;
    double before = wave.CyclesAt(fromS * kSecondNs);
    for (int k = 1; k <= n; ++k) {
        const double after = wave.CyclesAt((fromS + k) * kSecondNs);
        ppm.push_back(((after - before) / kHz - 1.0) * 1.0e6);
        before = after;
    }
    return ppm;
}

double Sd(const std::vector<double>& x) {
    double mean = 0.0;
    for (const double v : x) mean += v;
    mean /= static_cast<double>(x.size());
    double sum = 0.0;
    for (const double v : x) sum += (v - mean) * (v - mean);
    return std::sqrt(sum / static_cast<double>(x.size() - 1));
}

std::vector<double> Changes(const std::vector<double>& x) {
    std::vector<double> d;
    for (std::size_t i = 1; i < x.size(); ++i) d.push_back(x[i] - x[i - 1]);
    return d;
}

// 400 seconds: an sd's estimate is within 4 of its standard errors
// (1 / sqrt(2 n), 3.5 %) of the truth.
constexpr int kSeconds = 400;
constexpr double kSdSlack = 0.15;

TEST(Oscillator, WhiteNoiseIsTheSdOfOneSecondsMean) {
    for (const std::uint64_t seed : {1u, 2u, 3u}) {
        Oscillator wave(kHz, OscillatorNoise{0.0, 2.0, 0.0}, seed);
        EXPECT_NEAR(Sd(SecondMeansPpm(wave, kSeconds)) / 2.0, 1.0, kSdSlack) << seed;
    }
}

TEST(Oscillator, RandomWalkMovesTheFrequencyByItsSdEachSecond) {
    // Of a random walk's one-second means, consecutive ones differ by
    // sqrt(2/3) of its one-second step.
    for (const std::uint64_t seed : {1u, 2u, 3u}) {
        Oscillator wave(kHz, OscillatorNoise{0.0, 0.0, 3.0}, seed);
        EXPECT_NEAR(Sd(Changes(SecondMeansPpm(wave, kSeconds))) / (3.0 * std::sqrt(2.0 / 3.0)), 1.0,
                    kSdSlack)
            << seed;
    }
}

TEST(Oscillator, DriftIsTheFrequencyAtEachTime) {
    Oscillator wave(kHz, OscillatorNoise{-36.0, 0.0, 0.0}, 7);
    // -36 ppm an hour is -0.01 ppm a second: the mean of second k lies at
    // its middle, k + 0.5 s. The second after an hour lies beyond a leap.
    for (const double fromS : {0.0, 10.0, 3600.0}) {
        const std::vector<double> ppm = SecondMeansPpm(wave, 2, fromS);
        EXPECT_NEAR(ppm[0], -0.01 * (fromS + 0.5), 1e-6) << fromS;
        EXPECT_NEAR(ppm[1], -0.01 * (fromS + 1.5), 1e-6) << fromS;
    }
}

TEST(Oscillator, TimeOfInvertsCyclesAtEverywhere) {
    Oscillator wave(kHz, OscillatorNoise{5.0, 50.0, 50.0}, 11);
    // Ahead, then back before the kept segments, then a leap ahead.
    for (const double ns : {0.0, 0.4e6, 1.0e6, 2.5e9, 250.0e9, 1.0e9, 7200.0e9, 7199.9e9}) {
        const double cycles = wave.CyclesAt(ns);
        EXPECT_NEAR(wave.TimeOf(cycles), ns, 1e-3) << ns;
    }
    // Rising: a later time has run more cycles.
    EXPECT_LT(wave.CyclesAt(7200.0e9), wave.CyclesAt(7200.0e9 + 1.0));
}

TEST(Oscillator, TheSeedRepeatsTheWave) {
    Oscillator a(kHz, OscillatorNoise{0.0, 1.0, 1.0}, 5);
    Oscillator b(kHz, OscillatorNoise{0.0, 1.0, 1.0}, 5);
    Oscillator c(kHz, OscillatorNoise{0.0, 1.0, 1.0}, 6);
    EXPECT_EQ(SecondMeansPpm(a, 3), SecondMeansPpm(b, 3));
    EXPECT_NE(SecondMeansPpm(a, 3), SecondMeansPpm(c, 3));
}

// The count of a 5 ms gate (channel 1 at code 1, 62,500 ticks) of the
// input, started at `atNs`.
std::int32_t GateCount(board::InputSignal signal, board::Oscillators oscillators,
                       std::int64_t atNs) {
    std::int64_t now = 0;
    board::TimerUnit unit(
        signal, [&now] { return now; }, [] { return 0.5; }, oscillators);
    now = atNs;
    EXPECT_EQ(unit.SetClock(2, 4), 0);
    EXPECT_EQ(unit.SetClock(1, 1), 0);
    EXPECT_EQ(unit.SetCapture(2, 5, 4), 0);
    EXPECT_EQ(unit.SetSinglePulse(1, 1, 62500), 0);
    EXPECT_EQ(unit.Start(6), 0);
    now += std::int64_t{6000000};  // 6 ms: past the gate
    std::int32_t first = 0;
    std::int32_t second = 0;
    EXPECT_EQ(unit.ReadCaptureValues(2, &first, &second), 0);
    return second;
}

TEST(OscillatorCounted, AFastClockShortensTheGateAndTheDriftMovesTheCount) {
    const board::InputSignal signal{kHz, 50.0};
    EXPECT_NEAR(GateCount(signal, {}, 0), 5000, 1);
    // A clock 1 % fast: the gate is 5 ms / 1.01.
    EXPECT_NEAR(GateCount(signal, board::Oscillators{10000.0, {}, 0}, 0), 4950.5, 1);
    // 1,000,000 ppm an hour: 10 % up at 360 s since the unit began.
    const board::Oscillators drifting{0.0, OscillatorNoise{1.0e6, 0.0, 0.0}, 1};
    EXPECT_NEAR(GateCount(signal, drifting, 0), 5000, 1);
    EXPECT_NEAR(GateCount(signal, drifting, 360 * 1000000000LL), 5500, 1);
}

}  // namespace
