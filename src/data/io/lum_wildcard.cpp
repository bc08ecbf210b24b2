/*
 * Matches a text in one pass by tracking every pattern position that could come next, so a star
 * needs no backtracking. The two state rows are allocated once per pattern and swapped for each
 * unit. Since match writes to them, one object must not serve two threads at once.
 */
#include "data/io/lum_wildcard.h"

#include <cstring>

#include "runtime/lum_alloc.h"

LumWildcard::LumWildcard(const LumWString& pattern)
    : pattern_(pattern.caseFolded()), length_(pattern_.length()) {
    // One state more than the pattern has units: the last, at length_, means the whole pattern is
    // used up.
    lumMallocT(previous_, length_ + 1);
    lumMallocT(current_, length_ + 1);
    std::memset(previous_, 0, static_cast<size_t>(length_) + 1);
    std::memset(current_, 0, static_cast<size_t>(length_) + 1);
}

LumWildcard::~LumWildcard() {
    lumFree(previous_);
    lumFree(current_);
}

void LumWildcard::closeOverStars(unsigned char* states) const {
    // Going upwards carries a state through a run such as "**" in a single pass.
    for (int i = 0; i < length_; ++i)
        if (states[i] && pattern_.charAt(i) == u'*') states[i + 1] = 1;
}

int LumWildcard::classEnd(int open) const {
    for (int k = open + 1; k < length_; ++k)
        if (pattern_.charAt(k) == u']') return k;
    return -1;
}

bool LumWildcard::classHolds(int open, int close, char16_t unit) const {
    for (int k = open + 1; k < close; ++k) {
        const char16_t at = pattern_.charAt(k);
        // A range "a-c" (its upper bound may be the closing "]"), or the unit itself.
        if (pattern_.charAt(k + 1) == u'-' && at <= unit && unit <= pattern_.charAt(k + 2))
            return true;
        if (at == unit) return true;
    }
    return false;
}

bool LumWildcard::match(const LumWString& text) {
    const LumWString folded = text.caseFolded();
    const size_t bytes = static_cast<size_t>(length_) + 1;
    std::memset(previous_, 0, bytes);
    std::memset(current_, 0, bytes);
    // "a*c" on "abc": the start is state 0; "a" gives 1 and, past the star, 2; "b" keeps both; "c"
    // adds 3, the accepting state.
    current_[0] = 1;
    closeOverStars(current_);
    const int n = folded.length();
    for (int t = 0; t < n; ++t) {
        const char16_t unit = folded.charAt(t);
        unsigned char* swap = previous_;
        previous_ = current_;
        current_ = swap;
        std::memset(current_, 0, bytes);
        for (int j = 0; j < length_; ++j) {
            if (!previous_[j]) continue;
            const char16_t p = pattern_.charAt(j);
            if (p == u'*') {
                current_[j] = 1;  // the star takes the unit and stays
            } else if (p == u'?' || p == unit) {
                current_[j + 1] = 1;  // the literal test comes before a class
            } else if (p == u'[') {
                const int close = classEnd(j);
                // A class takes one unit and continues behind its "]". An unclosed "[" can match
                // only itself, through the literal test.
                if (close >= 0 && classHolds(j, close, unit)) current_[close + 1] = 1;
            }
        }
        closeOverStars(current_);
    }
    return current_[length_] != 0;
}
