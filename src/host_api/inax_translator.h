#pragma once
// The translator: turns an English 8-bit message into the user's language
// and fills its numbered placeholders ("%1" to "%9", "%:" for the tenth)
// with argument strings. The host offers one through its translator service;
// the module's own NaxTrivialTranslator only widens the message. Every
// translating operation writes into `out` and returns it. A null argument
// pointer counts as an empty argument.

#include "frame/nax_object.h"

class LumWString;

class INaxTranslator : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxTranslator";

    // slot 0: translates with `count` arguments in `items`; argument i fills
    // the first "%i" (decimal, so also 10 and above).
    virtual LumWString& translateList(LumWString& out, const char* message, int count,
                                      const LumWString* items) = 0;
    // slots 1 to 6: translates with six down to one arguments.
    virtual LumWString& translate6(LumWString& out, const char* message, const LumWString* a1,
                                   const LumWString* a2, const LumWString* a3, const LumWString* a4,
                                   const LumWString* a5, const LumWString* a6) = 0;
    virtual LumWString& translate5(LumWString& out, const char* message, const LumWString* a1,
                                   const LumWString* a2, const LumWString* a3, const LumWString* a4,
                                   const LumWString* a5) = 0;
    virtual LumWString& translate4(LumWString& out, const char* message, const LumWString* a1,
                                   const LumWString* a2, const LumWString* a3,
                                   const LumWString* a4) = 0;
    virtual LumWString& translate3(LumWString& out, const char* message, const LumWString* a1,
                                   const LumWString* a2, const LumWString* a3) = 0;
    virtual LumWString& translate2(LumWString& out, const char* message, const LumWString* a1,
                                   const LumWString* a2) = 0;
    virtual LumWString& translate1(LumWString& out, const char* message, const LumWString* a1) = 0;
    // slot 7: translates a message without arguments.
    virtual LumWString& translate(LumWString& out, const char* message) = 0;
    // slot 8: a query without arguments; the module's own translator answers
    // false and the module never asks it.
    virtual bool query8() = 0;
    // slot 9: `out` becomes the message in the translator's language, its
    // placeholders untouched; true on success.
    virtual bool convert(const char* message, LumWString& out) = 0;
};
