/*
 * The quoting of outside input in messages: a UTF-8 decoder that only has
 * to tell a well-formed, printable character from anything else.
 */
#include "text/message_quote.h"

namespace text {
namespace {

// The length of the well-formed UTF-8 character at the start of `rest`, or
// 0 when its first byte does not begin one. Overlong forms, surrogates and
// values above U+10FFFF are not well-formed.
std::size_t Utf8CharacterLength(std::string_view rest) {
    const auto byte = [&rest](std::size_t i) { return static_cast<unsigned char>(rest[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (rest.size() < length) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

// U+0080 to U+009F, which some terminals obey as controls.
bool IsC1Control(std::string_view character) {
    return character.size() == 2 && static_cast<unsigned char>(character[0]) == 0xC2 &&
           static_cast<unsigned char>(character[1]) <= 0x9F;
}

void AppendEscaped(std::string& out, unsigned char byte) {
    constexpr char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
}

}  // namespace

std::string QuoteForMessage(std::string_view input, std::size_t shownBytes) {
    std::string out = "\"";
    std::size_t at = 0;
    while (at < input.size()) {
        const unsigned char byte = static_cast<unsigned char>(input[at]);
        std::size_t length = 1;
        if (byte >= 0x80) {
            length = Utf8CharacterLength(input.substr(at));
            if (length == 0) length = 1;
        }
        if (at + length > shownBytes) break;
        const std::string_view character = input.substr(at, length);
        if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && length == 1))
            AppendEscaped(out, byte);
        else if (IsC1Control(character))
            for (const char part : character) AppendEscaped(out, static_cast<unsigned char>(part));
        else
            out += character;
        at += length;
    }
    out += '"';
    if (at < input.size()) out += "... (" + std::to_string(input.size()) + " bytes in all)";
    return out;
}

}  // namespace text
