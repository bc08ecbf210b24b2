#pragma once
// The host's string service. Where it exists, the module's wide strings
// delegate classification, case conversion, comparison, narrowing and number
// parsing to it. Texts are zero-terminated UTF-16; the in-place operations
// receive a private, writable copy.

#include "frame/nax_object.h"

class LumCString;

class INaxStrSupport : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxStrSupport";

    virtual void reserved0() {}  // slot 0: not called by the module
    // slot 1: the 8-bit form of the text (in the host's code page) into *out.
    virtual void narrow(LumCString* out, const char16_t* text) = 0;
    // slot 2: below, at or above zero for less, equal, greater.
    virtual int compare(const char16_t* a, const char16_t* b) = 0;
    // slots 3, 4: classification of one code unit.
    virtual bool isSpace(char16_t unit) = 0;
    virtual bool isDigit(char16_t unit) = 0;
    // slot 5: whether the pattern occurs in the text; the flag's meaning is the host's.
    virtual bool contains(const char16_t* text, const char16_t* pattern, bool flag) = 0;
    // slot 6: removes white space in place.
    virtual void removeWhiteSpace(char16_t* text) = 0;
    // slot 7: the rewrite made before white space is replaced.
    virtual void rewrite(char16_t* text) = 0;
    // slot 8: folds the text in place into the case used for case-insensitive comparison.
    virtual void foldCase(char16_t* text) = 0;
    // slot 9: the host's second conversion, in place.
    virtual void convert(char16_t* text) = 0;
    // slot 10: the number the text spells (`flags` is 0 from the module).
    virtual double parseNumber(const char16_t* text, int flags) = 0;
};
