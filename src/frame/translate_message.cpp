/*
 * Forwards message texts to the translator in force: each overload asks currentTranslator() anew
 * and passes its arguments on unchanged to the translator method for that number of arguments. No
 * translator is kept between calls, so a call uses the one current at that moment. The pointer is
 * used without a test, so a translator must exist before the first call. The returned reference is
 * the one the translator hands back.
 */
#include "frame/translate_message.h"

#include "frame/current_translator.h"

LumWString& translateMessage(LumWString& out, const char* message) {
    return currentTranslator()->translate(out, message);
}

LumWString& translateMessage(LumWString& out, const char* message, const LumWString* a1) {
    return currentTranslator()->translate1(out, message, a1);
}

LumWString& translateMessage(LumWString& out, const char* message, const LumWString* a1,
                             const LumWString* a2) {
    return currentTranslator()->translate2(out, message, a1, a2);
}

LumWString& translateMessage(LumWString& out, const char* message, const LumWString* a1,
                             const LumWString* a2, const LumWString* a3) {
    return currentTranslator()->translate3(out, message, a1, a2, a3);
}

LumWString& translateMessage(LumWString& out, const char* message, const LumWString* a1,
                             const LumWString* a2, const LumWString* a3, const LumWString* a4) {
    return currentTranslator()->translate4(out, message, a1, a2, a3, a4);
}

LumWString& translateMessage(LumWString& out, const char* message, const LumWString* a1,
                             const LumWString* a2, const LumWString* a3, const LumWString* a4,
                             const LumWString* a5) {
    return currentTranslator()->translate5(out, message, a1, a2, a3, a4, a5);
}

LumWString& translateMessage(LumWString& out, const char* message, const LumWString* a1,
                             const LumWString* a2, const LumWString* a3, const LumWString* a4,
                             const LumWString* a5, const LumWString* a6) {
    return currentTranslator()->translate6(out, message, a1, a2, a3, a4, a5, a6);
}

// An int as third argument selects this overload, a LumWString pointer one of the fixed forms. It
// is the way to pass more than six arguments, or a number known only at run time.
LumWString& translateMessage(LumWString& out, const char* message, int count,
                             const LumWString* items) {
    return currentTranslator()->translateList(out, message, count, items);
}
