/*
 * The random-device invariants as a libFuzzer target: the fuzzer's bytes
 * are the board's answers, eight to a draw, and a round that breaks an
 * invariant says which and aborts, so that the fuzzer keeps the input.
 * Built only with -DOSTREVAN_FUZZ=ON and clang (see the README); the test
 * suite runs the same round from a seeded generator.
 */
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/measure/random_device.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    measuretest::ByteStream draws(data, size);
    const std::string fault = measuretest::CheckOneRound(draws);
    if (!fault.empty()) {
        std::fprintf(stderr, "%s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
