#pragma once
// LumWildcard: matches texts against a pattern in folded case (through the
// host's string service, so case-insensitive where the host folds case).
// "*" matches any run of code units, "?" any one, "[abc]" and "[a-c]" one of
// a class; there is no negated class and no escape. The match runs the
// pattern's states side by side: one byte per pattern position, for the
// position before the current text unit and the one after it.

#include "frame/lum_wstring.h"

class LumWildcard {
public:
    explicit LumWildcard(const LumWString& pattern);
    ~LumWildcard();
    LumWildcard(const LumWildcard&) = delete;
    LumWildcard& operator=(const LumWildcard&) = delete;

    // True when the whole text matches the whole pattern.
    bool match(const LumWString& text);

private:
    // Sets state i + 1 for every set state i whose pattern unit is "*", in
    // increasing i, so that a star also matches nothing.
    void closeOverStars(unsigned char* states) const;
    // The position of the "]" closing the class whose "[" is at `open`; -1 when none.
    int classEnd(int open) const;
    // Whether the class between `open` and `close` (both excluded) holds `unit`.
    bool classHolds(int open, int close, char16_t unit) const;

    LumWString pattern_;
    int length_ = 0;
    unsigned char* previous_ = nullptr;
    unsigned char* current_ = nullptr;
};
