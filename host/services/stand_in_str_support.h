#pragma once
// The stand-in host's string service ("INaxStrSupport"). Its choices: the
// 8-bit form is Latin-1 ('?' for other code units), white space is that of
// the "C" locale plus the Unicode spaces, case folding lowers ASCII and
// Latin-1 letters, the second conversion raises them, the rewrite trims
// white space at both ends, and `contains` with the flag set ignores case.
// Removing it from the host (StandInHook::removeService) switches it off.

#include "host_api/inax_str_support.h"

class StandInStrSupport : public virtual INaxStrSupport {
public:
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "StandInStrSupport"; }

    void narrow(LumCString* out, const char16_t* text) override;
    int compare(const char16_t* a, const char16_t* b) override;
    bool isSpace(char16_t unit) override;
    bool isDigit(char16_t unit) override;
    bool contains(const char16_t* text, const char16_t* pattern, bool flag) override;
    void removeWhiteSpace(char16_t* text) override;
    void rewrite(char16_t* text) override;
    void foldCase(char16_t* text) override;
    void convert(char16_t* text) override;
    double parseNumber(const char16_t* text, int flags) override;

    static char16_t lower(char16_t unit);
    static char16_t upper(char16_t unit);
};
