/*
 * The measurement routines on a board that answers at random: a seeded run
 * of a million cycles by default, each with both routines called directly
 * beside it, every invariant of random_device.h checked on every one.
 *
 * A developer gives the seed and the number of cycles in the environment:
 *   OSTREVAN_RANDOM_SEED=12345 OSTREVAN_RANDOM_CYCLES=10000000 \
 *     build/native/bin/measure_random_device_tests
 * Without a seed each run takes a fresh one. Cycle i of a run draws from
 * seed + i alone, so a failure names the one seed that replays it with
 * OSTREVAN_RANDOM_CYCLES=1.
 */
#include "tests/measure/random_device.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace measuretest {
namespace {

constexpr std::uint64_t kDefaultCycles = 1000000;

// The number in the environment variable `name`, if it holds one.
bool NumberFromEnvironment(const char* name, std::uint64_t& number) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 0);
    if (errno != 0 || *end != '\0' || *text == '-') {
        ADD_FAILURE() << name << " is not a number: \"" << text << "\"";
        return false;
    }
    number = value;
    return true;
}

TEST(RandomDevice, EveryInvariantHoldsOnEveryCycle) {
    std::uint64_t seed = 0;
    if (!NumberFromEnvironment("OSTREVAN_RANDOM_SEED", seed)) {
        std::random_device entropy;
        seed = (std::uint64_t{entropy()} << 32) | entropy();
    }
    std::uint64_t cycles = kDefaultCycles;
    NumberFromEnvironment("OSTREVAN_RANDOM_CYCLES", cycles);

    const auto start = std::chrono::steady_clock::now();
    for (std::uint64_t i = 0; i < cycles; ++i) {
        SeededStream draws(seed + i);
        const std::string fault = CheckOneRound(draws);
        if (!fault.empty()) {
            FAIL() << "cycle " << i << " of the run from seed " << seed << ": " << fault
                   << "\nreplay it: OSTREVAN_RANDOM_SEED=" << seed + i
                   << " OSTREVAN_RANDOM_CYCLES=1";
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%llu cycles from seed %llu in %.2f s\n", static_cast<unsigned long long>(cycles),
                static_cast<unsigned long long>(seed), seconds);
}

}  // namespace
}  // namespace measuretest
