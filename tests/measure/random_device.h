/*
 * A board whose every answer is drawn: the status of each device call, each
 * capture value, each port byte and each step of the clock. The measurement
 * routines are run on it, directly and through the cycle, and what they
 * return is held against what must hold whatever a board says: the texts'
 * lengths and characters, a duty text exactly when a period was taken, out
 * of range whenever no count succeeded, outputs untouched on a failure, and
 * a failure handed back as it came with no device call after it.
 *
 * The draws come from a stream of 64-bit words: a seeded generator in the
 * test suite's random run, the fuzzer's bytes in the fuzz target. Both
 * check the same invariants through CheckOneRound.
 */
#ifndef OSTREVAN_TESTS_MEASURE_RANDOM_DEVICE_H
#define OSTREVAN_TESTS_MEASURE_RANDOM_DEVICE_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace measuretest {

/* Where the draws come from. */
class DrawStream {
public:
    virtual ~DrawStream() = default;
    virtual std::uint64_t Next() = 0;
};

/* A seeded generator (splitmix64): the same seed gives the same draws on
 * every build. */
class SeededStream : public DrawStream {
public:
    explicit SeededStream(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() override;

private:
    std::uint64_t state_;
};

/* The bytes of a buffer, eight to a draw; zeros once they run out. */
class ByteStream : public DrawStream {
public:
    ByteStream(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint64_t Next() override;

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t used_ = 0;
};

/*
 * One round on the drawn board: MeasureFrequency and MeasurePeriod called
 * directly, with a drawn clock code from 0 to 255 and outputs that may be
 * null, then one RunMeasurementCycle. Returns "" when every invariant held,
 * else a description of the first that did not.
 */
std::string CheckOneRound(DrawStream& draws);

}  // namespace measuretest

#endif
