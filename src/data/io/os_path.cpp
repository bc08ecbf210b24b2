/*
 * Converts paths between UTF-8 with "/" and UTF-16 with "\", one character at a time, and reads
 * the working directory. Each conversion collects its result in a local string and assigns the
 * output only after the last character is accepted, so a refusal leaves the caller's value alone.
 * The working directory comes from a replaceable function or from getcwd, whose answer passes
 * through pathFromOs like any other system path.
 */
#include "data/io/os_path.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "data/io/path_seam.h"
#include "frame/lum_wstring.h"

namespace {

// Null means getcwd is used. The release store and acquire load let one thread replace it while
// another reads.
std::atomic<path_seam::WorkingDirectoryFn> gWorkingDirectory{nullptr};

// Always answers false, so a caller can record the reason and return in one statement.
bool refuse(std::string* why, const std::string& reason) {
    if (why) *why = reason;
    return false;
}

// The text with every byte outside printable ASCII shown as \xNN, so that a
// message about a malformed name can be printed safely.
std::string printable(const char* text) {
    std::string shown;
    // Unsigned bytes keep values from 0x80 up above the printable range instead of turning
    // negative.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (*p >= 0x20 && *p < 0x7F) {
            shown += static_cast<char>(*p);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", *p);
            shown += escaped;
        }
    }
    return shown;
}

// Decodes one UTF-8 sequence at `in` (shortest form, no surrogates, at most
// U+10FFFF). Answers its length, 0 when malformed.
int decodeUtf8(const unsigned char* in, unsigned* codePoint) {
    const unsigned lead = in[0];
    if (lead < 0x80) {
        *codePoint = lead;
        return 1;
    }
    int more;
    unsigned value;
    // C0 and C1 are left out because they could only encode values below 0x80, which have a
    // one-byte form.
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3;
        value = lead & 0x07;
    } else {
        return 0;  // a continuation byte, an overlong lead or beyond U+10FFFF
    }
    for (int k = 1; k <= more; ++k) {
        const unsigned next = in[k];  // the terminator ends a short sequence here
        if ((next & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        value = (value << 6) | (next & 0x3F);
    }
    // The lead byte alone cannot rule these out: E0 80 80 is overlong, ED A0 80 is a surrogate, F4
    // 90 80 80 gives 0x110000.
    if ((more == 2 && value < 0x800) || (more == 3 && value < 0x10000) || value > 0x10FFFF ||
        (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *codePoint = value;
    return more + 1;
}

// Expects a code point that is no surrogate; callers check that. U+00E9 becomes C3 A9.
void appendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool systemWorkingDirectory(LumWString* path) {
    std::vector<char> buffer(256);
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size())) return pathFromOs(buffer.data(), path);
        // ERANGE means only that the buffer was too small; any other error ends the attempt.
        if (errno != ERANGE) return false;
        buffer.resize(buffer.size() * 2);  // no fixed limit: grow until the name fits
    }
}

}  // namespace

bool pathFromOs(const char* osPath, LumWString* path, std::string* why) {
    if (!osPath || !*osPath) return refuse(why, "an empty path names no file");
    std::u16string units;
    const unsigned char* in = reinterpret_cast<const unsigned char*>(osPath);
    for (size_t i = 0; in[i];) {
        // Testing the raw byte is enough: i is always at the start of a sequence, and bytes inside
        // a longer one are 0x80 or above.
        if (in[i] == '\\')
            return refuse(why, "the path \"" + printable(osPath) +
                                   "\" contains a backslash, which cannot be told apart from a "
                                   "directory separator");
        unsigned cp = 0;
        const int used = decodeUtf8(in + i, &cp);
        if (used == 0) {
            char detail[64];
            std::snprintf(detail, sizeof detail, " (byte 0x%02X at offset %zu)", in[i], i);
            return refuse(why,
                          "the path \"" + printable(osPath) + "\" is not valid UTF-8" + detail);
        }
        if (cp == '/') {
            units += u'\\';
        } else if (cp >= 0x10000) {
            // Splits into a surrogate pair: U+1F600 leaves 0xF600, giving D83D and DE00.
            cp -= 0x10000;
            units += static_cast<char16_t>(0xD800 + (cp >> 10));
            units += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            units += static_cast<char16_t>(cp);
        }
        i += static_cast<size_t>(used);
    }
    *path = LumWString::copyOf(units.c_str());
    return true;
}

bool pathToOs(const LumWString& path, std::string* osPath, std::string* why) {
    if (path.isEmpty()) return refuse(why, "an empty path names no file");
    const char16_t* text = path.text();
    std::string bytes;
    for (int i = 0; text[i]; ++i) {
        const unsigned u = text[i];
        if (u == u'\\') {
            // A drive prefix gets no special treatment: "C:\a" becomes "C:/a".
            bytes += '/';
        } else if (u >= 0xD800 && u <= 0xDBFF && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Reading text[i + 1] stays in bounds, since text[i] is not the terminator. D83D DE00
            // gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            appendUtf8(bytes, 0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00u));
            // Skips the low half, which would otherwise be refused as unpaired.
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            // Must follow the pair test: what gets here is a high half without its low one, or a
            // low half on its own.
            char detail[96];
            std::snprintf(detail, sizeof detail,
                          "the path holds an unpaired surrogate (0x%04X at unit %d) and has no "
                          "UTF-8 form",
                          u, i);
            return refuse(why, detail);
        } else {
            appendUtf8(bytes, u);
        }
    }
    *osPath = std::move(bytes);
    return true;
}

bool workingDirectory(LumWString* path) {
    // Loaded once, so the pointer tested is the one called even if it is replaced meanwhile.
    const path_seam::WorkingDirectoryFn fn = gWorkingDirectory.load(std::memory_order_acquire);
    return fn ? fn(path) : systemWorkingDirectory(path);
}

namespace path_seam {

void setWorkingDirectory(WorkingDirectoryFn fn) {
    gWorkingDirectory.store(fn, std::memory_order_release);
}

}  // namespace path_seam
