/*
 * Formats and reads numbers in the "C" locale, so the decimal point is '.' whatever locale the
 * thread uses. LumNumberFormat owns a checked copy of the flags, width and precision; its format()
 * puts a conversion letter behind them and runs the pattern through lumFormatC, which switches the
 * locale for the length of the call.
 */
#include "frame/lum_number_format.h"

#include <locale.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frame/lum_wstring.h"
#include "runtime/lum_alloc.h"

namespace {

// The "C" locale, made once and kept for the life of the process.
locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// Switches the calling thread to the "C" locale for the scope.
class CLocaleScope {
public:
    CLocaleScope() {
        // uselocale returns the locale that was active, which the destructor puts back. If the "C"
        // locale could not be made, previous_ stays null and nothing is switched or restored.
        if (locale_t c = cLocale()) previous_ = uselocale(c);
    }
    ~CLocaleScope() {
        if (previous_) uselocale(previous_);
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t previous_ = static_cast<locale_t>(nullptr);
};

}  // namespace

int lumFormatC(char* buffer, size_t size, const char* format, ...) {
    CLocaleScope scope;
    va_list args;
    va_start(args, format);
    // The result is the full length the text needs, even when the buffer cuts it short; format()
    // relies on that to detect a buffer that is too small.
    const int n = std::vsnprintf(buffer, size, format, args);
    va_end(args);
    return n;
}

bool lumScanDoubleC(const char* text, double* value) {
    if (!text) return false;
    CLocaleScope scope;
    // Only the start of the text has to be a number: "3.5mm" gives 3.5. On failure `value` is not
    // written.
    return std::sscanf(text, "%lf", value) == 1;
}

// Accepts flags, width and precision and nothing else, so "-08.3" passes while "5.2f" and "*"
// fail. This ensures that the pattern built in format() consumes exactly one double.
bool lumIsNumberSpec(const char* spec) {
    if (!spec) return false;
    const char* p = spec;
    // The test for the terminator is needed because strchr also finds '\0', which would carry the
    // loop past the end.
    while (*p && std::strchr("-+ #0", *p))
        ++p;
    while (*p >= '0' && *p <= '9')
        ++p;
    if (*p == '.') {
        ++p;
        while (*p >= '0' && *p <= '9')
            ++p;
    }
    return *p == '\0';
}

LumNumberFormat::LumNumberFormat(const char* spec, bool scientific, bool exponent)
    : scientific_(scientific ? 1 : 0), exponent_(exponent ? 1 : 0) {
    setSpec(spec);
}

LumNumberFormat::LumNumberFormat(const LumNumberFormat& other)
    : scientific_(other.scientific_), exponent_(other.exponent_) {
    setSpec(other.spec_);
}

LumNumberFormat& LumNumberFormat::operator=(const LumNumberFormat& other) {
    if (this == &other) return *this;
    scientific_ = other.scientific_;
    exponent_ = other.exponent_;
    setSpec(other.spec_);
    return *this;
}

LumNumberFormat::~LumNumberFormat() {
    std::free(spec_);
}

void LumNumberFormat::setSpec(const char* spec) {
    // A null or rejected spec becomes "", which formats with the default width and precision.
    const char* kept = lumIsNumberSpec(spec) ? spec : "";
    const int n = static_cast<int>(std::strlen(kept));
    void* copy = nullptr;
    lumMalloc(&copy, 1, n + 1);
    std::memcpy(copy, kept, static_cast<size_t>(n) + 1);
    // Freed only after the copy is made, so `spec` may point into the current one.
    std::free(spec_);
    spec_ = static_cast<char*>(copy);
}

LumWString LumNumberFormat::format(double value) const {
    // Without scientific_ the exponent_ flag has no effect. A spec of "8.3" then gives the pattern
    // "%8.3f".
    const char letter = !scientific_ ? 'f' : (exponent_ ? 'e' : 'g');
    const std::string pattern = std::string("%") + spec() + letter;
    // Start with 40 bytes and grow until the text fits.
    std::string buffer(40, '\0');
    for (;;) {
        const int n = lumFormatC(buffer.data(), buffer.size(), pattern.c_str(), value);
        if (n < 0) return LumWString::copyOf(u"");
        // n leaves out the terminator, so it must be strictly smaller than the buffer. With "%f",
        // 1e50 needs 58 characters: 40 bytes fail and the doubled 80 succeed.
        if (static_cast<size_t>(n) < buffer.size()) return LumWString(buffer.c_str());
        buffer.assign(buffer.size() * 2, '\0');
    }
}
