/*
 * The call lines read back by a table of each function's shape: the label
 * and the form of each argument, and what its outputs look like. The shapes
 * are those the call-line formatter writes; the round-trip test over every
 * function holds the two together.
 */
#include "replay/trace_line.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "trace/stamp.h"

namespace replay {
namespace {

using device::Function;

enum class Form {
    kDecimal,  // %d of a 32-bit slot
    kByte,     // %u of an 8-bit code, 0 to 255
    kAddress,  // 0x and six or more upper-case hex digits of a 32-bit slot
    kHexByte,  // 0x and two upper-case hex digits of an 8-bit value
};

struct Argument {
    const char* label;  // "h=", "ch=", or "" for an unnamed one
    Form form;
};

enum class Outputs { kNone, kByte, kPair };

struct Shape {
    Function function;
    Argument arguments[5];
    int argumentCount;
    Outputs outputs;
};

constexpr Argument kHandle{"h=", Form::kDecimal};
constexpr Argument kChannel{"ch=", Form::kDecimal};
constexpr Argument kUnnamed{"", Form::kDecimal};

constexpr Shape kShapes[] = {
    {Function::kOpen, {kUnnamed}, 1, Outputs::kNone},
    {Function::kInitialize, {kHandle}, 1, Outputs::kNone},
    {Function::kClose, {kHandle}, 1, Outputs::kNone},
    {Function::kPortRead8, {kHandle, {"addr=", Form::kAddress}}, 2, Outputs::kByte},
    {Function::kPortWrite8,
     {kHandle, {"addr=", Form::kAddress}, {"value=", Form::kHexByte}},
     3,
     Outputs::kNone},
    {Function::kTimerStop,
     {kHandle, {"mask=", Form::kDecimal}, kUnnamed, kUnnamed, kUnnamed},
     5,
     Outputs::kNone},
    {Function::kTimerStartA,
     {kHandle, {"mask=", Form::kDecimal}, kUnnamed, kUnnamed, kUnnamed},
     5,
     Outputs::kNone},
    {Function::kTimerSetClk, {kHandle, kChannel, {"code=", Form::kByte}}, 3, Outputs::kNone},
    {Function::kTimerSetLevel, {kHandle, {"level=", Form::kDecimal}}, 2, Outputs::kNone},
    {Function::kTimerSetCapture,
     {kHandle, kChannel, {"first=", Form::kDecimal}, {"second=", Form::kDecimal}},
     4,
     Outputs::kNone},
    {Function::kTimerSetCaptureCnt,
     {kHandle, kChannel, {"first=", Form::kDecimal}, {"second=", Form::kDecimal}},
     4,
     Outputs::kNone},
    {Function::kTimerReadCaptureCnt, {kHandle, kChannel}, 2, Outputs::kPair},
    {Function::kTimerSetCnt, {kHandle, kChannel, {"count=", Form::kDecimal}}, 3, Outputs::kNone},
    {Function::kTimerSetSinglePulse,
     {kHandle, kChannel, {"mode=", Form::kDecimal}, {"ticks=", Form::kDecimal}, kUnnamed},
     5,
     Outputs::kNone},
};
constexpr bool ShapesInFunctionOrder() {
    if (sizeof kShapes / sizeof kShapes[0] != device::kFunctionCount) return false;
    for (int i = 0; i < device::kFunctionCount; ++i)
        if (static_cast<int>(kShapes[i].function) != i) return false;
    return true;
}
static_assert(ShapesInFunctionOrder(), "a shape for each function, in the order of Function");

// Takes `prefix` off the front of `text`, if it is there.
bool Take(std::string_view& text, std::string_view prefix) {
    if (text.substr(0, prefix.size()) != prefix) return false;
    text.remove_prefix(prefix.size());
    return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsUpperHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F'); }

// A number off the front as %d (or, for an unsigned type, %u) writes it:
// no plus, no leading zero, no minus before a zero, within the type.
template <typename Integer>
bool TakeDecimal(std::string_view& text, Integer& value) {
    const std::size_t sign = !text.empty() && text.front() == '-' ? 1 : 0;
    if (text.size() <= sign || !IsDigit(text[sign])) return false;
    if (text[sign] == '0' && (sign == 1 || (text.size() > 1 && IsDigit(text[1])))) return false;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (r.ec != std::errc{}) return false;
    text.remove_prefix(static_cast<std::size_t>(r.ptr - text.data()));
    return true;
}

// "0x" and upper-case hex digits as %0NX writes them: at least `fewest`,
// with no leading zero past those, and none that a 32-bit value lacks.
bool TakeHex(std::string_view& text, std::uint32_t& value, std::size_t fewest) {
    if (!Take(text, "0x")) return false;
    std::size_t digits = 0;
    while (digits < text.size() && IsUpperHexDigit(text[digits])) ++digits;
    if (digits < fewest || (digits > fewest && text[0] == '0')) return false;
    const auto r = std::from_chars(text.data(), text.data() + digits, value, 16);
    if (r.ec != std::errc{}) return false;
    text.remove_prefix(digits);
    return true;
}

constexpr std::size_t kAddressDigits = 6;  // %06X
constexpr std::size_t kByteDigits = 2;     // %02X

bool TakeArgument(std::string_view& text, const Argument& argument, std::int32_t& slot) {
    if (!Take(text, argument.label)) return false;
    switch (argument.form) {
        case Form::kDecimal:
            return TakeDecimal(text, slot);
        case Form::kByte: {
            std::uint32_t code = 0;
            if (!TakeDecimal(text, code) || code > 0xFFu) return false;
            slot = static_cast<std::int32_t>(code);
            return true;
        }
        case Form::kAddress:
        case Form::kHexByte: {
            const bool byte = argument.form == Form::kHexByte;
            std::uint32_t value = 0;
            if (!TakeHex(text, value, byte ? kByteDigits : kAddressDigits)) return false;
            if (byte && value > 0xFFu) return false;
            slot = static_cast<std::int32_t>(value);
            return true;
        }
    }
    return false;
}

bool TakeOutputs(std::string_view& text, Outputs outputs, TracedCall& call) {
    switch (outputs) {
        case Outputs::kNone:
            return true;
        case Outputs::kByte: {
            if (Take(text, " value=(null pointer)")) {
                call.outputNull = true;
                return true;
            }
            std::uint32_t value = 0;
            if (!Take(text, " value=") || !TakeHex(text, value, kByteDigits) || value > 0xFFu)
                return false;
            call.outputs[0] = static_cast<std::int32_t>(value);
            return true;
        }
        case Outputs::kPair:
            if (Take(text, " (null pointer)")) {
                call.outputNull = true;
                return true;
            }
            return Take(text, " first=") && TakeDecimal(text, call.outputs[0]) &&
                   Take(text, " second=") && TakeDecimal(text, call.outputs[1]);
    }
    return false;
}

}  // namespace

std::optional<TracedCall> ParseCallLine(std::string_view text) {
    if (!Take(text, device::kNamePrefix)) return std::nullopt;
    const std::size_t open = text.find('(');
    if (open == text.npos) return std::nullopt;
    const std::string_view name = text.substr(0, open);
    text.remove_prefix(open + 1);
    for (const Shape& shape : kShapes) {
        const char* full = device::FunctionName(shape.function);
        if (name != std::string_view(full).substr(std::strlen(device::kNamePrefix))) continue;
        TracedCall call;
        call.function = shape.function;
        call.argumentCount = shape.argumentCount;
        for (int i = 0; i < shape.argumentCount; ++i) {
            if (i > 0 && !Take(text, ", ")) return std::nullopt;
            if (!TakeArgument(text, shape.arguments[i], call.arguments[i])) return std::nullopt;
        }
        if (!Take(text, ") -> ") || !TakeDecimal(text, call.result)) return std::nullopt;
        // Only Tolvan_Open's result is a handle; a status other than 0 has
        // no outputs to show.
        if (shape.function != Function::kOpen && call.result == 0 &&
            !TakeOutputs(text, shape.outputs, call))
            return std::nullopt;
        if (!text.empty()) return std::nullopt;
        return call;
    }
    return std::nullopt;
}

std::optional<TraceLine> ParseTraceLine(std::string_view line) {
    TraceLine parsed;
    if (const std::optional<trace::StampedLine> stamped = trace::ReadStampedLine(line)) {
        parsed.processId = static_cast<std::uint32_t>(stamped->processId);
        parsed.note = stamped->note;
        if (parsed.note) {
            parsed.noteText = stamped->text;
            return parsed;
        }
        parsed.sinceOpenUs = stamped->sinceOpenUs;
        line = stamped->text;
    }
    const std::optional<TracedCall> call = ParseCallLine(line);
    if (!call) return std::nullopt;
    parsed.call = *call;
    return parsed;
}

std::string DescribeCall(const TracedCall& call) {
    const Shape& shape = kShapes[static_cast<int>(call.function)];
    std::string text = device::FunctionName(call.function);
    text += '(';
    for (int i = 0; i < shape.argumentCount && i < call.argumentCount; ++i) {
        if (i > 0) text += ", ";
        const Argument& argument = shape.arguments[i];
        const std::int32_t slot = call.arguments[i];
        char number[16];
        switch (argument.form) {
            case Form::kDecimal:
                std::snprintf(number, sizeof number, "%d", static_cast<int>(slot));
                break;
            case Form::kByte:
                std::snprintf(number, sizeof number, "%u", static_cast<unsigned>(slot & 0xFF));
                break;
            case Form::kAddress:
                std::snprintf(number, sizeof number, "0x%06X", static_cast<unsigned>(slot));
                break;
            case Form::kHexByte:
                std::snprintf(number, sizeof number, "0x%02X", static_cast<unsigned>(slot & 0xFF));
                break;
        }
        text += argument.label;
        text += number;
    }
    return text + ')';
}

bool SameCall(const TracedCall& a, const TracedCall& b) {
    if (a.function != b.function || a.argumentCount != b.argumentCount) return false;
    for (int i = 0; i < a.argumentCount; ++i)
        if (a.arguments[i] != b.arguments[i]) return false;
    return true;
}

}  // namespace replay
