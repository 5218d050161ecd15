/*
 * The one form of a failure's return (text/outcome.h), as a table of what
 * each way of making an Outcome holds: a success with nothing to give, a
 * value, and a failure with and without the system's code behind it; and
 * a value that only moves, taken out whole.
 */
#include "text/outcome.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace {

struct OutcomeCase {
    const char* name;
    text::Outcome<std::string> outcome;
    bool succeeded;
    std::string why;
    long cause;
};

void PrintTo(const OutcomeCase& c, std::ostream* out) { *out << c.name; }

class AnOutcome : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(AnOutcome, HoldsEitherItsValueOrItsFailure) {
    const OutcomeCase& c = GetParam();
    EXPECT_EQ(static_cast<bool>(c.outcome), c.succeeded);
    EXPECT_EQ(c.outcome.Why(), c.why);
    EXPECT_EQ(c.outcome.Cause(), c.cause);
    if (c.succeeded) {
        EXPECT_EQ(*c.outcome, "value");
        EXPECT_EQ(c.outcome->size(), 5U);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnOutcome,
    ::testing::Values(OutcomeCase{"value", std::string("value"), true, "", 0},
                      OutcomeCase{"failure", text::Failure{"no such board"}, false, "no such board",
                                  0},
                      OutcomeCase{"failure with its cause", text::Failure{"disk full", 28}, false,
                                  "disk full", 28},
                      OutcomeCase{"failure with no words", text::Failure{}, false, "", 0}));

TEST(OutcomeOfNothing, IsASuccessUntilAFailureIsGiven) {
    const text::Outcome<> done;
    EXPECT_TRUE(done);
    EXPECT_EQ(done.Why(), "");
    const text::Outcome<> failed = text::Failure{"cannot", 13};
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.Why(), "cannot");
    EXPECT_EQ(failed.Cause(), 13);
}

TEST(OutcomeOfNothing, EmptyValueIsStillASuccess) {
    const text::Outcome<std::string> empty = std::string();
    EXPECT_TRUE(empty);
    EXPECT_EQ(*empty, "");
}

TEST(OutcomeOfAValueThatOnlyMoves, GivesItUpWhole) {
    text::Outcome<std::unique_ptr<int>> held = std::make_unique<int>(7);
    ASSERT_TRUE(held);
    const std::unique_ptr<int> taken = *std::move(held);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(*taken, 7);
}

}  // namespace
