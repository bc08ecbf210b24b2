/*
 * Translates messages through a table guarded by a mutex and fills their placeholders. All the
 * translate operations get their text from convert; the numbered ones pack their arguments into an
 * array and share substituted, while translateList fills from a contiguous list. The counter is
 * atomic and is raised outside the lock, once per operation.
 */
#include "host/services/stand_in_translator.h"

#include <utility>

#include "frame/query_context.h"

bool StandInTranslator::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<INaxTranslator*>(this),
                              INaxTranslator::kInterfaceName);
}

void StandInTranslator::addTranslation(const std::string& message, const std::string& translation) {
    std::lock_guard lock(mutex_);
    // A second translation for the same message replaces the first.
    table_[message] = translation;
}

void StandInTranslator::setMarker(const std::string& marker) {
    std::lock_guard lock(mutex_);
    marker_ = marker;
}

bool StandInTranslator::convert(const char* message, LumWString& out) {
    // A null message is looked up as the empty text.
    const std::string english = message ? message : "";
    std::string translated;
    {
        // The lock covers the table and the marker only; the widening below works on a private
        // copy, so other threads are not held up by it.
        std::lock_guard lock(mutex_);
        auto it = table_.find(english);
        // With the default marker, "Open" without an entry becomes "[tr] Open".
        translated = it != table_.end() ? it->second : marker_ + english;
    }
    out = LumWString::fromUtf8(translated.c_str());
    return true;
}

LumWString& StandInTranslator::translate(LumWString& out, const char* message) {
    // Counted here and not in convert, which callers may also use directly without being counted.
    ++translations_;
    convert(message, out);
    return out;
}

LumWString& StandInTranslator::substituted(LumWString& out, const char* message,
                                           const LumWString* const* arguments, int count) {
    ++translations_;
    // The text is built in a local and moved to out at the end, so an argument that is the same
    // object as out keeps its value until it has been substituted.
    LumWString result;
    convert(message, result);
    result.substituteArgs(arguments, count);
    out = std::move(result);
    return out;
}

LumWString& StandInTranslator::translate6(LumWString& out, const char* message,
                                          const LumWString* a1, const LumWString* a2,
                                          const LumWString* a3, const LumWString* a4,
                                          const LumWString* a5, const LumWString* a6) {
    // The array need only live until substituted returns. The count passed with it must match its
    // length, here and in the shorter forms below.
    const LumWString* arguments[] = {a1, a2, a3, a4, a5, a6};
    return substituted(out, message, arguments, 6);
}

LumWString& StandInTranslator::translate5(LumWString& out, const char* message,
                                          const LumWString* a1, const LumWString* a2,
                                          const LumWString* a3, const LumWString* a4,
                                          const LumWString* a5) {
    const LumWString* arguments[] = {a1, a2, a3, a4, a5};
    return substituted(out, message, arguments, 5);
}

LumWString& StandInTranslator::translate4(LumWString& out, const char* message,
                                          const LumWString* a1, const LumWString* a2,
                                          const LumWString* a3, const LumWString* a4) {
    const LumWString* arguments[] = {a1, a2, a3, a4};
    return substituted(out, message, arguments, 4);
}

LumWString& StandInTranslator::translate3(LumWString& out, const char* message,
                                          const LumWString* a1, const LumWString* a2,
                                          const LumWString* a3) {
    const LumWString* arguments[] = {a1, a2, a3};
    return substituted(out, message, arguments, 3);
}

LumWString& StandInTranslator::translate2(LumWString& out, const char* message,
                                          const LumWString* a1, const LumWString* a2) {
    const LumWString* arguments[] = {a1, a2};
    return substituted(out, message, arguments, 2);
}

LumWString& StandInTranslator::translate1(LumWString& out, const char* message,
                                          const LumWString* a1) {
    const LumWString* arguments[] = {a1};
    return substituted(out, message, arguments, 1);
}

LumWString& StandInTranslator::translateList(LumWString& out, const char* message, int count,
                                             const LumWString* items) {
    // This path does not go through substituted, so it counts for itself.
    ++translations_;
    LumWString result;
    convert(message, result);
    // Placeholders are numbered from 1 and items from 0, so placeholder 1 takes items[0]. With
    // null items or a count of 0 the translated text is left unfilled.
    for (int i = 1; i <= count && items; ++i)
        result.substituteArg(i, items[i - 1]);
    out = std::move(result);
    return out;
}
