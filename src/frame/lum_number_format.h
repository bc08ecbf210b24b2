#pragma once
// LumNumberFormat: a printf-style number format (flags, width and precision,
// without the percent sign and the conversion letter) with the choice of
// fixed, exponent or shortest form for doubles. Numbers are always formatted
// in the "C" locale, whatever locale the host has set.

#include <cstddef>

class LumWString;

class LumNumberFormat {
public:
    // `spec` holds printf flags ("-+ #0"), a width and a precision (".3"),
    // e.g. "08.3"; anything else in it (a conversion, a '*', a '%') would let
    // the caller's text steer the formatter, so such a spec counts as empty.
    explicit LumNumberFormat(const char* spec = "", bool scientific = false, bool exponent = false);
    LumNumberFormat(const LumNumberFormat& other);
    LumNumberFormat& operator=(const LumNumberFormat& other);
    ~LumNumberFormat();

    // "%<spec>f" when not scientific, "%<spec>e" when scientific with the
    // exponent flag, "%<spec>g" when scientific without it.
    LumWString format(double value) const;

    const char* spec() const { return spec_ ? spec_ : ""; }
    bool scientific() const { return scientific_ != 0; }
    bool exponent() const { return exponent_ != 0; }

private:
    void setSpec(const char* spec);

    unsigned char scientific_ = 0;
    unsigned char exponent_ = 0;
    char* spec_ = nullptr;  // owned (lumMalloc), freed with the standard free
};

// True for a text of printf flags, width and precision only.
bool lumIsNumberSpec(const char* spec);

// snprintf in the "C" locale: answers the length the full text needs (as
// snprintf), or -1 on a formatting error.
int lumFormatC(char* buffer, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Reads a double with "%lf" in the "C" locale; false when the text does not
// start with a number.
bool lumScanDoubleC(const char* text, double* value);
