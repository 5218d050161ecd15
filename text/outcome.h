/*
 * The one way the program's own functions say that they failed: an
 * Outcome holds either what was asked for or a Failure, the words that
 * say why. The board library's calls keep their status integers, which
 * are its interface; every other function that can fail returns an
 * Outcome (HACKING.md, "Names", says what is no failure), so that a caller
 * reads every failure the same way and no reason is lost between the
 * layer that met it and the one that says it.
 */
#ifndef OSTREVAN_TEXT_OUTCOME_H
#define OSTREVAN_TEXT_OUTCOME_H

#include <cstdlib>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace text {

/* What an Outcome holds when there is nothing to give but success. */
struct Done {};

struct Failure {
    /* The user's words, in UTF-8 and whole: said as they are, or after
     * the caller's own context ("cannot write the plot ...: " + why).
     * Empty for a failure with nothing to say, such as a write whose
     * reader went away on purpose. */
    std::string why;
    /* The system's code behind it (an errno value or a Windows error),
     * which the platform's failures carry for a caller that words or
     * decides by the number; 0 where there is none. */
    long cause = 0;
};

template <typename T = Done>
class [[nodiscard]] Outcome {
public:
    /* Only an Outcome with nothing to give is a success by default. */
    template <typename U = T, typename = std::enable_if_t<std::is_same_v<U, Done>>>
    Outcome() : state_(Done{}) {}
    // Implicit, so that a function returns its value, or its failure, as it is.
    Outcome(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Outcome(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

    explicit operator bool() const { return state_.index() == 0; }

    /* The value. Asking a failure for one is the caller's mistake, and
     * ends the program there rather than reading what is not a T. */
    T& operator*() & { return *Value(); }
    const T& operator*() const& { return *Value(); }
    T&& operator*() && { return std::move(*Value()); }
    T* operator->() { return Value(); }
    const T* operator->() const { return Value(); }

    /* Why it failed; empty, and 0, for a success. */
    const std::string& Why() const {
        static const std::string kNone;
        const Failure* failure = std::get_if<1>(&state_);
        return failure != nullptr ? failure->why : kNone;
    }
    long Cause() const {
        const Failure* failure = std::get_if<1>(&state_);
        return failure != nullptr ? failure->cause : 0;
    }

private:
    T* Value() { return const_cast<T*>(std::as_const(*this).Value()); }
    const T* Value() const {
        const T* value = std::get_if<0>(&state_);
        if (value == nullptr) std::abort();
        return value;
    }

    std::variant<T, Failure> state_;
};

}  // namespace text

#endif
