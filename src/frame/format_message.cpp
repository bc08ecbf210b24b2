/*
 * Fills numbered placeholders in an owned copy of the message and widens the result at the end.
 * The fixed-argument overloads pack their arguments into an array and share one descending loop.
 * The item-list overload ascends instead and needs a digit check, because its numbers can reach
 * two digits.
 */
#include "frame/format_message.h"

#include <cstdio>

#include "frame/lum_cstring.h"
#include "frame/lum_wstring.h"

namespace {

// The placeholder of number n: "%" and n in decimal.
LumCString placeholder(int n) {
    // The longest int takes 11 characters with its sign, so the percent sign and the terminator
    // still fit in 16.
    char text[16];
    std::snprintf(text, sizeof text, "%%%d", n);
    return LumCString(text);
}

// The separate-argument forms: the highest placeholder first, each
// replaced everywhere, down to "%1".
LumWString filled(const char* message, int n, const char* const* arguments) {
    LumCString text(message);  // an owned copy
    // The order shows in the result: "%1 of %2" with "a" and "%1b" becomes "%1 of %1b", then "a of
    // ab".
    for (int i = n; i >= 1; --i)
        text.replaceAll(placeholder(i).c_str(), arguments[i - 1]);
    return LumWString(text);
}

// Replaces every occurrence of the placeholder of number n that is not
// followed by another digit; inserted text is not rescanned.
void replaceNumbered(LumCString& text, int n, const char* argument) {
    if (!argument) return;
    const LumCString pattern = placeholder(n);
    const LumCString with(argument);  // the argument may lie inside `text`
    const int patternLength = pattern.length();
    int position = 0;
    for (;;) {
        const int found = text.find(pattern.c_str(), position);
        if (found < 0) break;
        // In "%10 %1" the match at 0 is followed by a digit and skipped, and the one at 4 is
        // replaced. At the end of the text this reads the terminator, which is no digit.
        if (lumIsDigit(text.c_str()[found + patternLength])) {
            position = found + patternLength;
            continue;
        }
        text.replaceAt(found, patternLength, with.c_str());
        // Continuing behind the inserted text keeps an argument that itself contains the
        // placeholder from being replaced endlessly.
        position = found + with.length();
    }
}

}  // namespace

LumWString formatMessage(const char* message, const char* a1) {
    const char* arguments[] = {a1};
    return filled(message, 1, arguments);
}

LumWString formatMessage(const char* message, const char* a1, const char* a2) {
    const char* arguments[] = {a1, a2};
    return filled(message, 2, arguments);
}

LumWString formatMessage(const char* message, const char* a1, const char* a2, const char* a3) {
    const char* arguments[] = {a1, a2, a3};
    return filled(message, 3, arguments);
}

LumWString formatMessage(const char* message, const char* a1, const char* a2, const char* a3,
                         const char* a4) {
    const char* arguments[] = {a1, a2, a3, a4};
    return filled(message, 4, arguments);
}

LumWString formatMessage(const char* message, const char* a1, const char* a2, const char* a3,
                         const char* a4, const char* a5) {
    const char* arguments[] = {a1, a2, a3, a4, a5};
    return filled(message, 5, arguments);
}

LumWString formatMessage(const char* message, const char* a1, const char* a2, const char* a3,
                         const char* a4, const char* a5, const char* a6) {
    const char* arguments[] = {a1, a2, a3, a4, a5, a6};
    return filled(message, 6, arguments);
}

LumWString formatMessage(const char* message, int count, const LumCString* items) {
    LumCString text(message);
    // Ascending order means a "%2" inside item 1 is filled by the next pass, while a "%1" inside
    // item 2 stays.
    for (int i = 1; i <= count && items; ++i)
        replaceNumbered(text, i, items[i - 1].c_str());
    return LumWString(text);
}
