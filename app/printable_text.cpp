#include "app/printable_text.h"

#include <algorithm>

namespace {

// The length of the UTF-8 sequence that starts at `at` (1 to 4), or 0 when
// the bytes there are no valid sequence of a printable character.
std::size_t sequenceLength(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(at);
    if (lead < 0x20 || lead == 0x7f) return 0;
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned minimum = 0, code = 0;
    if ((lead & 0xe0) == 0xc0) {
        length = 2, minimum = 0x80, code = lead & 0x1fu;
    } else if ((lead & 0xf0) == 0xe0) {
        length = 3, minimum = 0x800, code = lead & 0x0fu;
    } else if ((lead & 0xf8) == 0xf0) {
        length = 4, minimum = 0x10000, code = lead & 0x07u;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(at + k) & 0xc0) != 0x80) return 0;
        code = (code << 6) | (byte(at + k) & 0x3fu);
    }
    // Overlong forms, surrogates, code points past Unicode and the C1
    // controls are no printable text.
    if (code < minimum || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff ||
        (code >= 0x80 && code < 0xa0))
        return 0;
    return length;
}

// The character at `at` as printed (itself, or its byte as \xNN); moves
// `at` past it.
void appendCharacter(const std::string& text, std::size_t& at, std::string& out) {
    const std::size_t length = sequenceLength(text, at);
    if (length > 0) {
        out.append(text, at, length);
        at += length;
        return;
    }
    static const char kHex[] = "0123456789abcdef";
    const auto value = static_cast<unsigned char>(text[at++]);
    out += "\\x";
    out += kHex[value >> 4];
    out += kHex[value & 15u];
}

// Moves `at` past one character (a byte that starts none counts as one).
void skipCharacter(const std::string& text, std::size_t& at) {
    const std::size_t length = sequenceLength(text, at);
    at += length > 0 ? length : 1;
}

}  // namespace

std::string printableText(const std::string& text) {
    constexpr std::size_t kHead = kLongestRun - 32, kTail = 16;
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        if (text[at] == ' ') {
            out += ' ';
            ++at;
            continue;
        }
        // A run of non-blank characters (a blank is never part of a longer
        // UTF-8 sequence).
        const std::size_t end = std::min(text.find(' ', at), text.size());
        std::size_t characters = 0;
        for (std::size_t k = at; k < end; ++characters)
            skipCharacter(text, k);
        if (characters <= kLongestRun) {
            while (at < end)
                appendCharacter(text, at, out);
            continue;
        }
        for (std::size_t k = 0; k < kHead; ++k)
            appendCharacter(text, at, out);
        const std::size_t cut = at;
        for (std::size_t k = kHead; k < characters - kTail; ++k)
            skipCharacter(text, at);
        out += "...[" + std::to_string(at - cut) + " bytes left out]...";
        while (at < end)
            appendCharacter(text, at, out);
    }
    return out;
}
