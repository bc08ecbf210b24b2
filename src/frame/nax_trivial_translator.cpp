/*
 * Turns narrow messages into wide text without looking anything up, and fills placeholders from
 * wide-string arguments. The methods with a fixed number of arguments gather the pointers into a
 * local array and hand it to substituted, which widens the message through convert and replaces
 * the placeholders in one call. translateList takes a contiguous array of strings instead and
 * replaces one numbered placeholder at a time. Both routes build the result apart from the output
 * and move it in last.
 */
#include "frame/nax_trivial_translator.h"

#include <utility>

#include "frame/lum_wstring.h"
#include "frame/query_context.h"

// The class helper has to come first because it clears the result slot. matchInterfaceName answers
// true for a slot that already holds a pointer, so a stale value there would pass for a match.
bool NaxTrivialTranslator::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<INaxTranslator*>(this),
                              INaxTranslator::kInterfaceName);
}

bool NaxTrivialTranslator::convert(const char* message, LumWString& out) {
    out = LumWString(message);
    return true;
}

LumWString& NaxTrivialTranslator::translate(LumWString& out, const char* message) {
    // convert is virtual and its answer is ignored here; clearing first means that an override
    // which writes nothing leaves empty text, not the old content.
    out.clear();
    convert(message, out);
    return out;
}

LumWString& NaxTrivialTranslator::substituted(LumWString& out, const char* message,
                                              const LumWString* const* arguments, int count) {
    // Built apart and moved in last: an argument may be the output itself.
    LumWString result;
    convert(message, result);
    result.substituteArgs(arguments, count);
    out = std::move(result);
    return out;
}

LumWString& NaxTrivialTranslator::translate6(LumWString& out, const char* message,
                                             const LumWString* a1, const LumWString* a2,
                                             const LumWString* a3, const LumWString* a4,
                                             const LumWString* a5, const LumWString* a6) {
    // The array order follows the parameter order, and the count passed on must equal the array's
    // length.
    const LumWString* arguments[] = {a1, a2, a3, a4, a5, a6};
    return substituted(out, message, arguments, 6);
}

LumWString& NaxTrivialTranslator::translate5(LumWString& out, const char* message,
                                             const LumWString* a1, const LumWString* a2,
                                             const LumWString* a3, const LumWString* a4,
                                             const LumWString* a5) {
    const LumWString* arguments[] = {a1, a2, a3, a4, a5};
    return substituted(out, message, arguments, 5);
}

LumWString& NaxTrivialTranslator::translate4(LumWString& out, const char* message,
                                             const LumWString* a1, const LumWString* a2,
                                             const LumWString* a3, const LumWString* a4) {
    const LumWString* arguments[] = {a1, a2, a3, a4};
    return substituted(out, message, arguments, 4);
}

LumWString& NaxTrivialTranslator::translate3(LumWString& out, const char* message,
                                             const LumWString* a1, const LumWString* a2,
                                             const LumWString* a3) {
    const LumWString* arguments[] = {a1, a2, a3};
    return substituted(out, message, arguments, 3);
}

LumWString& NaxTrivialTranslator::translate2(LumWString& out, const char* message,
                                             const LumWString* a1, const LumWString* a2) {
    const LumWString* arguments[] = {a1, a2};
    return substituted(out, message, arguments, 2);
}

LumWString& NaxTrivialTranslator::translate1(LumWString& out, const char* message,
                                             const LumWString* a1) {
    const LumWString* arguments[] = {a1};
    return substituted(out, message, arguments, 1);
}

LumWString& NaxTrivialTranslator::translateList(LumWString& out, const char* message, int count,
                                                const LumWString* items) {
    LumWString result;  // the output may be one of the items
    convert(message, result);
    // Placeholders are numbered from 1 but items are indexed from 0: with count 2, items[0] fills
    // number 1 and items[1] fills number 2. A null list or a count of 0 or less leaves the widened
    // message unfilled.
    for (int i = 1; i <= count && items; ++i)
        result.substituteArg(i, items[i - 1]);
    out = std::move(result);
    return out;
}
