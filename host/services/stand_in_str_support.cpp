/*
 * Character tests, case changes and searches on zero-terminated UTF-16 text, working one code unit
 * at a time without any locale. The reading operations take null as empty text. The editing ones
 * work in the caller's buffer and never make the text longer, so the buffer that held it is large
 * enough.
 */
#include "host/services/stand_in_str_support.h"

#include <string>

#include "frame/lum_cstring.h"
#include "frame/lum_number_format.h"
#include "frame/query_context.h"

namespace {

std::u16string textOf(const char16_t* text) {
    return text ? std::u16string(text) : std::u16string();
}

}  // namespace

bool StandInStrSupport::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<INaxStrSupport*>(this),
                              INaxStrSupport::kInterfaceName);
}

char16_t StandInStrSupport::lower(char16_t u) {
    // 0xD7 is the multiplication sign, which sits among the capitals but has no case. Elsewhere in
    // these ranges the small letter lies 0x20 higher: 0xC9 becomes 0xE9.
    if ((u >= u'A' && u <= u'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7)) return u + 0x20;
    return u;
}

char16_t StandInStrSupport::upper(char16_t u) {
    // 0xF7 is the division sign. 0xFF stays as it is because its capital lies outside Latin-1.
    if ((u >= u'a' && u <= u'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7)) return u - 0x20;
    return u;
}

void StandInStrSupport::narrow(LumCString* out, const char16_t* text) {
    std::string bytes;
    for (const char16_t* p = text; p && *p; ++p)
        bytes += *p < 0x100 ? static_cast<char>(*p) : '?';
    *out = LumCString(bytes.c_str());
}

int StandInStrSupport::compare(const char16_t* a, const char16_t* b) {
    const int order = textOf(a).compare(textOf(b));
    // Reduces the library's result, of which only the sign is defined, to -1, 0 or 1.
    return (order > 0) - (order < 0);
}

bool StandInStrSupport::isSpace(char16_t u) {
    return u == 32 || (u >= 9 && u <= 13) || u == 0x85 || u == 0xA0 ||
           (u >= 0x2000 && u <= 0x200A) || u == 0x2028 || u == 0x2029 || u == 0x3000;
}

bool StandInStrSupport::isDigit(char16_t u) {
    return u >= u'0' && u <= u'9';
}

bool StandInStrSupport::contains(const char16_t* text, const char16_t* pattern, bool flag) {
    std::u16string t = textOf(text), p = textOf(pattern);
    if (flag) {
        for (auto& u : t)
            u = lower(u);
        for (auto& u : p)
            u = lower(u);
    }
    // An empty or null pattern is found in every text, even an empty one.
    return t.find(p) != std::u16string::npos;
}

void StandInStrSupport::removeWhiteSpace(char16_t* text) {
    char16_t* out = text;
    // The write position never passes the read position, so the text can be compacted in place.
    for (char16_t* p = text; p && *p; ++p)
        if (!isSpace(*p)) *out++ = *p;
    if (out) *out = 0;
}

void StandInStrSupport::rewrite(char16_t* text) {
    if (!text) return;
    std::u16string t(text);
    const size_t begin = t.find_first_not_of(u" \t\n\v\f\r\u00a0");
    if (begin == std::u16string::npos) {
        text[0] = 0;
        return;
    }
    const size_t end = t.find_last_not_of(u" \t\n\v\f\r\u00a0");
    // For "  ab " begin is 2 and end is 3, so two units are kept; copy writes no terminator, hence
    // the separate zero below.
    const std::u16string kept = t.substr(begin, end - begin + 1);
    kept.copy(text, kept.size());
    text[kept.size()] = 0;
}

void StandInStrSupport::foldCase(char16_t* text) {
    for (char16_t* p = text; p && *p; ++p)
        *p = lower(*p);
}

void StandInStrSupport::convert(char16_t* text) {
    for (char16_t* p = text; p && *p; ++p)
        *p = upper(*p);
}

double StandInStrSupport::parseNumber(const char16_t* text, int) {
    std::string ascii;
    for (const char16_t* p = text; p && *p; ++p)
        ascii += *p < 0x80 ? static_cast<char>(*p) : '?';
    double value = 0.0;
    // A result of 0 can mean the number zero or text that could not be scanned; callers cannot
    // tell them apart.
    return lumScanDoubleC(ascii.c_str(), &value) ? value : 0.0;
}
