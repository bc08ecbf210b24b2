/*
 * Stores and edits byte strings held as a pointer plus a capacity, where capacity 0 means that the
 * text is borrowed or null and may be neither written nor freed. Edits either work in place in an
 * owned buffer or build a new pool block, fill it, and only then release the old one, because the
 * source text may lie inside the string being changed. In-place editors call makeOwned first. Null
 * and empty are different states: both have length 0, but comparison and hashing tell them apart.
 */
#include "frame/lum_cstring.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <ostream>
#include <sstream>

#include "data/io/chunk_file_reader.h"
#include "data/io/chunk_file_writer.h"
#include "frame/host_hook.h"
#include "runtime/bucket_pool.h"

namespace {

// With capacity 0 this is false, so a part that points into a borrowed text does not count as
// overlapping; such bytes are neither overwritten nor freed.
bool overlaps(const char* text, const char* buffer, int capacity) {
    return text && buffer && text >= buffer && text < buffer + capacity;
}

}  // namespace

// The size stored in `capacity` has to be kept with the block, because releaseBuffer passes it
// back to the pool.
char* LumCString::allocate(int bytes, int* capacity) {
    return static_cast<char*>(lumPoolAlloc(bytes, capacity));
}

// Returns only an owned block to the pool; a borrowed pointer is just dropped. The string is null
// and unowned afterwards, so a second call does nothing.
void LumCString::releaseBuffer() {
    if (data_ && capacity_ > 0) {
        void* block = data_;
        lumPoolFree(capacity_, &block);
    }
    data_ = nullptr;
    capacity_ = 0;
}

// Replaces the text by an owned copy of `length` bytes of `text` (which may lie
// inside the current buffer: the copy is made before the old buffer goes).
void LumCString::adoptCopy(const char* text, int length) {
    // Kept in a local because releaseBuffer below still needs the old capacity_. The extra byte is
    // for the terminator, so length 0 also gives an owned, non-null empty text.
    int capacity = 0;
    char* buffer = allocate(length + 1, &capacity);
    if (length > 0) std::memcpy(buffer, text, static_cast<size_t>(length));
    buffer[length] = '\0';
    releaseBuffer();
    data_ = buffer;
    capacity_ = capacity;
}

LumCString::LumCString(const char* text) {
    if (text) adoptCopy(text, lumStrLen(text));
}

LumCString::LumCString(const char* text, int n) {
    // strnlen reads at most n bytes, so the text needs no terminator within them. The max keeps a
    // negative n from turning into a huge size_t.
    if (text) adoptCopy(text, static_cast<int>(strnlen(text, static_cast<size_t>(std::max(n, 0)))));
}

LumCString::LumCString(const char* a, const char* b) : LumCString(a, b, nullptr) {}

LumCString::LumCString(const char* a, const char* b, const char* c) {
    const int la = lumStrLen(a), lb = lumStrLen(b), lc = lumStrLen(c);
    const int total = la + lb + lc;
    // Parts that are all null or empty leave the string null rather than owned and empty; plus()
    // depends on knowing this.
    if (total == 0) return;
    data_ = allocate(total + 1, &capacity_);
    char* out = data_;
    // memcpy returns its destination, so adding the part's length gives the next write position.
    // The tests also keep null parts away from memcpy.
    if (la) out = static_cast<char*>(std::memcpy(out, a, la)) + la;
    if (lb) out = static_cast<char*>(std::memcpy(out, b, lb)) + lb;
    if (lc) out = static_cast<char*>(std::memcpy(out, c, lc)) + lc;
    *out = '\0';
}

LumCString::LumCString(char ch) {
    adoptCopy(&ch, 1);
}

LumCString::LumCString(int value) {
    char buffer[16];
    // The longest 32-bit value, -2147483648, takes 11 characters and a terminator, so 16 bytes are
    // enough.
    adoptCopy(buffer, std::snprintf(buffer, sizeof buffer, "%d", value));
}

LumCString::LumCString(float value) : LumCString(static_cast<double>(value)) {}

LumCString::LumCString(double value) {
    char buffer[400];  // "%f" of the largest double has 316 characters
    adoptCopy(buffer, std::snprintf(buffer, sizeof buffer, "%f", value));
}

LumCString::LumCString(const std::ostringstream& stream) {
    const std::string text = stream.str();
    adoptCopy(text.data(), static_cast<int>(text.size()));
}

LumCString::LumCString(const LumCString& other) {
    if (other.capacity_ > 0) {
        if (other.data_) adoptCopy(other.data_, other.length());
    } else {
        data_ = other.data_;
    }
}

LumCString::LumCString(LumCString&& other) noexcept
    : data_(other.data_), capacity_(other.capacity_) {
    // The source must give up the block, or both destructors would return it to the pool.
    other.data_ = nullptr;
    other.capacity_ = 0;
}

LumCString::~LumCString() {
    releaseBuffer();
}

LumCString LumCString::borrowed(const char* text) {
    LumCString result;
    // The const is cast away only to fit the field. capacity_ stays 0, which makes the editing
    // methods copy the text before they write.
    result.data_ = const_cast<char*>(text);
    return result;
}

LumCString LumCString::withNumber(const char* text, int value) {
    const LumCString number(value);
    return LumCString(text, number.c_str());
}

LumCString LumCString::joined(std::initializer_list<const char*> parts) {
    LumCString result;
    result.assignJoined(parts);
    return result;
}

LumCString& LumCString::operator=(const LumCString& other) {
    if (this == &other) return *this;
    if (other.capacity_ > 0 && other.data_) {
        adoptCopy(other.data_, other.length());
    } else {
        // A borrowed or null source is shared by pointer, after this string's own block has been
        // released.
        releaseBuffer();
        data_ = other.data_;
    }
    return *this;
}

LumCString& LumCString::operator=(LumCString&& other) noexcept {
    if (this == &other) return *this;
    releaseBuffer();
    data_ = other.data_;
    capacity_ = other.capacity_;
    other.data_ = nullptr;
    other.capacity_ = 0;
    return *this;
}

LumCString& LumCString::operator=(const char* text) {
    // Assigning the string's own pointer must leave it alone: a borrowed text stays borrowed. A
    // pointer further inside the text goes through adoptCopy, which copies before it frees.
    if (text == data_) return *this;
    if (text)
        adoptCopy(text, lumStrLen(text));
    else
        releaseBuffer();
    return *this;
}

LumCString& LumCString::operator=(char ch) {
    adoptCopy(&ch, 1);
    return *this;
}

void LumCString::setText(const char* text) {
    if (!text) {
        releaseBuffer();
        return;
    }
    const int newLength = lumStrLen(text);
    // An equal length is sure to fit, so "abc" over an owned "xyz" needs no allocation. A borrowed
    // text takes the copying path even at equal length.
    if (data_ && capacity_ != 0 && newLength == length()) {
        std::memmove(data_, text, static_cast<size_t>(newLength));
        data_[newLength] = '\0';
        return;
    }
    adoptCopy(text, newLength);
}

// Works in two passes, first measuring the parts and then copying them. The null that ends the
// list must be honoured in both, or the total would not match the bytes written.
void LumCString::assignJoined(std::initializer_list<const char*> parts) {
    int total = 0;
    bool inside = false;
    for (const char* part : parts) {
        if (!part) break;
        total += lumStrLen(part);
        // A part inside the own buffer rules out writing in place, since earlier parts could
        // overwrite it before it is read.
        inside = inside || overlaps(part, data_, capacity_);
    }
    if (total == 0) {
        releaseBuffer();
        return;
    }
    const bool reuse = data_ && capacity_ != 0 && length() == total && !inside;
    int capacity = capacity_;
    char* buffer = reuse ? data_ : allocate(total + 1, &capacity);
    char* out = buffer;
    for (const char* part : parts) {
        if (!part) break;
        const int n = lumStrLen(part);
        std::memcpy(out, part, static_cast<size_t>(n));
        out += n;
    }
    *out = '\0';
    // The old block goes only now, because the parts just copied may have pointed into it.
    if (!reuse) {
        releaseBuffer();
        data_ = buffer;
        capacity_ = capacity;
    }
}

void LumCString::append(const char* text) {
    const int extra = lumStrLen(text);
    if (extra == 0) return;
    const int current = length();
    // For "abc" in a buffer of 8, adding "defg" needs 3 + 4 + 1 = 8 bytes and stays in place,
    // while "defgh" needs 9 and moves to a new block. A borrowed text has capacity 0 and so never
    // passes this test.
    if (capacity_ >= current + extra + 1) {
        std::memmove(data_ + current, text, static_cast<size_t>(extra));
        data_[current + extra] = '\0';
        return;
    }
    int capacity = 0;
    char* buffer = allocate(current + extra + 1, &capacity);
    if (current) std::memcpy(buffer, data_, static_cast<size_t>(current));
    std::memcpy(buffer + current, text, static_cast<size_t>(extra));
    buffer[current + extra] = '\0';
    releaseBuffer();
    data_ = buffer;
    capacity_ = capacity;
}

void LumCString::append(char ch) {
    const char text[2] = {ch, '\0'};
    if (ch == '\0') return;
    append(text);
}

// A null text stays null, which is why the callers still test data_ afterwards.
void LumCString::makeOwned() {
    if (capacity_ > 0 || !data_) return;
    adoptCopy(data_, length());
}

void LumCString::toLower() {
    makeOwned();
    // The cast to unsigned char is required: tolower is undefined for negative values other than
    // EOF, which bytes above 127 become where char is signed.
    for (char* p = data_; p && *p; ++p)
        *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
}

void LumCString::toUpper() {
    makeOwned();
    for (char* p = data_; p && *p; ++p)
        *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
}

void LumCString::reverse() {
    makeOwned();
    if (data_) std::reverse(data_, data_ + length());
}

void LumCString::replaceChar(char from, char to) {
    makeOwned();
    for (char* p = data_; p && *p; ++p)
        if (*p == from) *p = to;
}

void LumCString::replaceAt(int position, int count, const char* text) {
    const int current = length();
    // Position is clamped first because the limit for count depends on it: in "hello", position 3
    // with count 10 becomes count 2.
    position = std::clamp(position, 0, current);
    count = std::clamp(count, 0, current - position);
    const int replacement = lumStrLen(text);
    // Equal lengths need no shifting, so the bytes are replaced in place. A null text goes on to
    // the rebuild below, where it counts as empty and simply deletes the range.
    if (data_ && text && replacement == count) {
        makeOwned();
        std::memmove(data_ + position, text, static_cast<size_t>(count));
        return;
    }
    // Replacing 3 bytes at position 1 of "hello" by "u" gives length 5 + 1 - 3 = 3: head "h", then
    // "u", then a tail of 1 byte from offset 4, making "huo".
    const int newLength = current + replacement - count;
    int capacity = 0;
    char* buffer = allocate(newLength + 1, &capacity);
    if (position) std::memcpy(buffer, data_, static_cast<size_t>(position));
    if (replacement) std::memcpy(buffer + position, text, static_cast<size_t>(replacement));
    const int tail = current - position - count;
    if (tail)
        std::memcpy(buffer + position + replacement, data_ + position + count,
                    static_cast<size_t>(tail));
    buffer[newLength] = '\0';
    releaseBuffer();
    data_ = buffer;
    capacity_ = capacity;
}

void LumCString::replaceAll(const char* pattern, const char* text) {
    if (!pattern || !text || *pattern == '\0' || std::strcmp(pattern, text) == 0) return;
    // Own copies: each replacement may free the buffer the arguments point into.
    const LumCString patternCopy(pattern), textCopy(text);
    const int patternLength = patternCopy.length();
    const int textLength = textCopy.length();
    int position = 0;
    while (position < length()) {
        const int found = find(patternCopy.c_str(), position);
        if (found < 0) break;
        replaceAt(found, patternLength, textCopy.c_str());
        // Skipping the inserted text makes the loop end even when it contains the pattern.
        // Replacing "a" by "aa" in "aba" goes from "aaba" at position 2 to "aabaa" at position 5,
        // the end.
        position = found + textLength;
    }
}

// Leaves a null text, so c_str() returns null afterwards and not "".
void LumCString::clear() {
    releaseBuffer();
}

bool LumCString::readLine(std::istream& in) {
    releaseBuffer();
    char buffer[4096];
    in.getline(buffer, sizeof buffer, '\n');
    if (in.fail()) return false;  // nothing read, or a line of more than 4095 characters
    // gcount includes the line end that getline extracts but does not store: "abc\n" counts 4 and
    // gives length 3. At end of file there was none to subtract. A blank line succeeds with an
    // owned empty text.
    adoptCopy(buffer, static_cast<int>(in.gcount() - (in.eof() ? 0 : 1)));
    return true;
}

int LumCString::length() const {
    return lumStrLen(data_);
}

int LumCString::find(const char* pattern, int start) const {
    const int textLength = length();
    const int patternLength = lumStrLen(pattern);
    // These tests come before the loop so that it never sees a null data_. An empty pattern is
    // found at 0 whatever the start.
    if (patternLength > textLength) return -1;
    if (patternLength == 0) return 0;
    if (start < 0) {
        naxAssert("start >= 0", "lumcstring", 532);
        return -1;
    }
    // The last candidate is the one where the pattern still fits: for "bc" in "abcabc" that is
    // index 4, which a search from 2 returns. A start beyond it gives -1.
    for (int i = start; i <= textLength - patternLength; ++i)
        if (data_[i] == pattern[0] &&
            std::memcmp(data_ + i, pattern, static_cast<size_t>(patternLength)) == 0)
            return i;
    return -1;
}

int LumCString::findChar(char ch, int start) const {
    const int textLength = length();
    // Rejecting length 0 also covers a null text. The searched range leaves out the terminator, so
    // looking for '\0' finds nothing.
    if (textLength == 0 || start < 0 || start >= textLength) return -1;
    const void* found = std::memchr(data_ + start, ch, static_cast<size_t>(textLength - start));
    return found ? static_cast<int>(static_cast<const char*>(found) - data_) : -1;
}

int LumCString::findLast(const char* pattern) const {
    const int textLength = length();
    const int patternLength = lumStrLen(pattern);
    if (patternLength > textLength) return -1;
    // An empty pattern matches at the end here, whereas find reports it at 0.
    if (patternLength == 0) return textLength;
    for (int i = textLength - patternLength; i >= 0; --i)
        if (std::memcmp(data_ + i, pattern, static_cast<size_t>(patternLength)) == 0) return i;
    return -1;
}

int LumCString::findLastChar(char ch) const {
    for (int i = length() - 1; i >= 0; --i)
        if (data_[i] == ch) return i;
    return -1;
}

LumCString LumCString::mid(int start, int n) const {
    const int textLength = length();
    start = std::clamp(start, 0, textLength);
    n = std::clamp(n, 0, textLength - start);
    // A null text is replaced by "" so that the result is an owned empty string and not null.
    return LumCString(data_ ? data_ + start : "", n);
}

LumCString LumCString::plus(const char* text) const {
    LumCString result(data_, text);
    // The joining constructor yields null when both texts are empty; this turns it into an owned
    // empty text, so the result always has a valid c_str().
    if (!result.data_) result = LumCString("");
    return result;
}

LumCString LumCString::plus(char ch) const {
    const char text[2] = {ch, '\0'};
    return plus(text);
}

LumCString LumCString::trimmed() const {
    if (!data_) return LumCString();
    const char* begin = data_;
    while (*begin && std::isspace(static_cast<unsigned char>(*begin)))
        ++begin;
    const char* end = data_ + length();
    // The bound at begin stops the scan for a text of white space only, where begin has already
    // reached the terminator; the result is then owned and empty.
    while (end > begin && std::isspace(static_cast<unsigned char>(end[-1])))
        --end;
    return LumCString(begin, static_cast<int>(end - begin));
}

LumCString LumCString::simplified(char sep) const {
    if (!data_) return LumCString();
    const int textLength = length();
    LumCString result;
    // Each input byte produces at most one output byte, so the source length is enough room.
    result.data_ = allocate(textLength + 1, &result.capacity_);
    char* out = result.data_;
    // Starting as if after white space drops leading blanks. With '-' as separator, "  a \t b "
    // becomes "a-b-" in the loop, and the trailing separator is removed after it.
    bool inWhiteSpace = true;
    for (const char* p = data_; *p; ++p) {
        if (std::isspace(static_cast<unsigned char>(*p))) {
            if (!inWhiteSpace) *out++ = sep;
            inWhiteSpace = true;
        } else {
            *out++ = *p;
            inWhiteSpace = false;
        }
    }
    if (out > result.data_ && out[-1] == sep) --out;
    *out = '\0';
    return result;
}

LumCString LumCString::elided(int n, int mode, int dots) const {
    dots = std::max(dots, 0);
    n = std::max(n, 0);
    if (n <= dots) {
        LumCString result;
        result.data_ = allocate(n + 1, &result.capacity_);
        std::memset(result.data_, '.', static_cast<size_t>(n));
        result.data_[n] = '\0';
        return result;
    }
    const int textLength = length();
    if (textLength <= n) return *this;
    const int keep = n - dots;
    int head = 0;
    switch (mode) {
        case 0:
            head = keep;
            break;
        case 1:
            head = 0;
            break;
        case 2:
            // An odd remainder goes to the tail. For "abcdefghij" with n 8 and 3 dots, keep is 5,
            // head 2 and tail 3, giving "ab...hij".
            head = keep / 2;
            break;
        default:
            naxAssert("0", "lumcstring", 723);
            return *this;
    }
    const int tail = keep - head;
    LumCString result;
    result.data_ = allocate(n + 1, &result.capacity_);
    std::memcpy(result.data_, data_, static_cast<size_t>(head));
    std::memset(result.data_ + head, '.', static_cast<size_t>(dots));
    std::memcpy(result.data_ + head + dots, data_ + textLength - tail, static_cast<size_t>(tail));
    result.data_[n] = '\0';
    return result;
}

int LumCString::toInt() const {
    return data_ ? std::atoi(data_) : 0;
}

double LumCString::toDouble() const {
    return data_ ? std::atof(data_) : 0.0;
}

int LumCString::compare(const LumCString& other) const {
    if (!data_) return other.data_ ? -1 : 0;
    if (!other.data_) return 1;
    const int result = std::strcmp(data_, other.data_);  // compares bytes as unsigned
    // strcmp promises only the sign of its result, so it is reduced to -1, 0 or 1.
    return (result > 0) - (result < 0);
}

bool LumCString::operator==(const char* text) const {
    // Null equals only null; it differs from an empty text.
    if (!data_ || !text) return !data_ && !text;
    return std::strcmp(data_, text) == 0;
}

bool LumCString::operator<(const char* text) const {
    // Nothing orders before null, so this test must come before the one on data_, or null would be
    // less than null.
    if (!text) return false;
    if (!data_) return true;
    return std::strcmp(data_, text) < 0;
}

bool LumCString::operator<=(const char* text) const {
    if (!data_) return true;
    if (!text) return false;
    return std::strcmp(data_, text) <= 0;
}

unsigned LumCString::hash() const {
    return lumStrHash(data_);
}

std::ostream& operator<<(std::ostream& out, const LumCString& text) {
    if (text.c_str()) out << text.c_str();
    return out;
}

int lumStrLen(const char* text) {
    return text ? static_cast<int>(std::strlen(text)) : 0;
}

unsigned lumStrHash(const char* text) {
    if (!text) return 0;
    // The signed cast gives the same hash whether plain char is signed or not. "a" gives 5381 * 33
    // + 97 = 177670, while a byte 0xFF adds -1 and gives 177572. Null hashes to 0 but an empty
    // text to 5381.
    unsigned h = 5381;
    for (const char* p = text; *p; ++p)
        h = h * 33u + static_cast<unsigned>(static_cast<signed char>(*p));
    return h;
}

namespace {

// Walks the text once through all parts without joining them. `matched` starts at 0 and only
// grows, so a limit of -1 is never reached and means no limit.
int compareParts(const char* text, long long limit, std::initializer_list<const char*> parts) {
    const char* t = text ? text : "";
    long long matched = 0;
    for (const char* part : parts) {
        if (!part) break;
        for (const char* p = part; *p; ++p, ++t) {
            if (matched == limit) return 0;
            const signed char a = static_cast<signed char>(*t);
            const signed char b = static_cast<signed char>(*p);
            // A text that ends early stops here, since its terminator differs from the part's
            // non-zero byte; t therefore never runs past the end. Bytes compare as signed, so
            // those above 127 order before ASCII, unlike in compare().
            if (a != b) return a > b ? 1 : -1;
            ++matched;
        }
    }
    // The limit is tested before leftover text: "abc" against "ab" gives 1 without a limit but 0
    // with a limit of 2.
    if (matched == limit) return 0;
    return *t ? 1 : 0;
}

}  // namespace

int lumCompareParts(const char* text, std::initializer_list<const char*> parts) {
    return compareParts(text, -1, parts);
}

int lumCompareParts(const char* text, int n, std::initializer_list<const char*> parts) {
    return compareParts(text, n, parts);
}

// ---- binary form -------------------------------------------------------------

bool operator<<(BinOutput& out, const LumCString& text) {
    ChunkFileWriter& writer = ChunkFileWriter::stringWriter();
    writer.attach(nullptr);  // restarts the shared writer: the stream may be new
    writer.attach(&out);
    writer.writeCString(text);
    // The result is a bool and not the stream, so several texts cannot be chained in one
    // expression.
    return writer.isGood();
}

bool operator>>(BinInput& in, LumCString& text) {
    ChunkFileReader& reader = ChunkFileReader::stringReader();
    reader.attach(nullptr);  // restarts the shared reader: the stream may be new
    reader.attach(&in);
    reader.readCString(text);
    return reader.isGood();
}
