/*
 * Holds a zero-terminated UTF-16 text that is either borrowed from the caller or kept in a pool
 * buffer of its own, with editing, searching, number conversion, UTF-8 and a chunked binary form
 * on top. The byte capacity tells the two apart: zero means borrowed, so the text is neither
 * written through nor freed. Edits take an own copy first or fill a new buffer before the old one
 * is released, because an argument may point into the string being changed. Narrow and UTF-8 forms
 * are made on request and cached in the const object. Ordering, character classes, case and number
 * parsing go to the INaxStrSupport service when it is there, and otherwise to simple rules or an
 * unchanged copy.
 */
#include "frame/lum_wstring.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <ostream>
#include <string>

#include "data/arrays/value_array.h"
#include "data/io/bin_input.h"
#include "data/io/chunk_file_reader.h"
#include "data/io/chunk_file_writer.h"
#include "data/io/chunk_types.h"
#include "frame/host_hook.h"
#include "frame/iptr.h"
#include "frame/lum_cstring.h"
#include "frame/lum_number_format.h"
#include "host_api/inax_str_support.h"
#include "runtime/bucket_pool.h"

namespace {

// Stands in for a null data_ in text(), so callers and the string service get a terminated text
// even from a null string.
const char16_t kEmptyText[1] = {0};

// The line number elided reports an unknown mode with: a fixed number, not
// its place in this file.
constexpr int kLineElideMode = 634;

// Whether `p` points into the block [buffer, buffer + bytes).
bool pointsInto(const void* p, const void* buffer, int bytes) {
    // A borrowed text has capacity 0 and so never counts as the string's own buffer.
    if (!p || !buffer || bytes <= 0) return false;
    const char* c = static_cast<const char*>(p);
    const char* b = static_cast<const char*>(buffer);
    return c >= b && c < b + bytes;
}

// White space and digits of the "C" locale, on the code unit's value.
bool isCSpace(char16_t u) {
    return u == 32 || (u >= 9 && u <= 13);
}
bool isCDigit(char16_t u) {
    return u >= u'0' && u <= u'9';
}

// Tells equality only. The n <= 0 test comes first because either pointer may be null when there
// is nothing to compare.
bool sameUnits(const char16_t* a, const char16_t* b, int n) {
    return n <= 0 || std::memcmp(a, b, static_cast<size_t>(n) * sizeof(char16_t)) == 0;
}

// A number formatted in the "C" locale, widened byte by byte.
template <class... Args>
LumWString formatted(const char* format, Args... args) {
    char buffer[512];  // "%f" of the largest double needs 317 bytes
    const int n = lumFormatC(buffer, sizeof buffer, format, args...);
    // A formatting error gives an owned empty text, not a null one.
    if (n < 0) return LumWString::copyOf(u"");
    // n leaves out the terminator, so 511 characters still fit in the 512 bytes while 512 need the
    // second, larger round.
    if (static_cast<size_t>(n) < sizeof buffer) return LumWString(buffer);
    std::string large(static_cast<size_t>(n) + 1, '\0');
    lumFormatC(large.data(), large.size(), format, args...);
    return LumWString(large.c_str());
}

// The format "%<spec><length>d" of a number format.
std::string numberPattern(const LumNumberFormat& format, const char* length) {
    // For example, the spec "08" with the length "ll" gives "%08lld". The length must match the
    // type of the value passed along: none for int, "l" for long, "ll" for long long.
    return std::string("%") + format.spec() + length + "d";
}

}  // namespace

// Counts units up to the terminator, not characters: a surrogate pair counts as two. Null counts
// as empty.
int lumWStrLen(const char16_t* text) {
    if (!text) return 0;
    const char16_t* p = text;
    while (*p)
        ++p;
    return static_cast<int>(p - text);
}

// ---- buffers ------------------------------------------------------------

char16_t* LumWString::allocate(int units, int* capacity) {
    // `units` must include the terminator. The capacity that comes back is in bytes, which is why
    // the methods below compare it with twice a unit count.
    return static_cast<char16_t*>(
        lumPoolAlloc(units * static_cast<int>(sizeof(char16_t)), capacity));
}

// Gives back an owned buffer and merely forgets a borrowed one. Both fields are reset, so a second
// call does nothing.
void LumWString::releaseText() {
    if (data_ && capacity_ > 0) {
        void* block = data_;
        lumPoolFree(capacity_, &block);
    }
    data_ = nullptr;
    capacity_ = 0;
}

// Const because narrow() renews the cache through it. A borrowed twin has capacity 0 and is not
// handed to the pool.
void LumWString::releaseNarrow() const {
    if (narrow_ && narrowCapacity_ > 0) {
        void* block = narrow_;
        lumPoolFree(narrowCapacity_, &block);
    }
    narrow_ = nullptr;
    narrowCapacity_ = 0;
}

void LumWString::releaseUtf8() const {
    if (utf8_ && utf8Capacity_ > 0) {
        void* block = utf8_;
        lumPoolFree(utf8Capacity_, &block);
    }
    utf8_ = nullptr;
    utf8Capacity_ = 0;
}

// Must follow each change of the text: narrow() returns a borrowed twin without looking at the
// text, so a twin left behind would give the old content. An owned narrow form may stay, since
// narrow() rebuilds it anyway.
void LumWString::dropTwin() {
    if (narrow_ && narrowCapacity_ == 0) narrow_ = nullptr;
}

// Copies exactly `length` units without looking for a terminator, so the caller must know that
// many are readable. The copy is complete before releaseText() runs, which lets `text` lie inside
// this string's present buffer.
void LumWString::adoptCopy(const char16_t* text, int length) {
    int capacity = 0;
    char16_t* buffer = allocate(length + 1, &capacity);
    if (length > 0) std::memmove(buffer, text, static_cast<size_t>(length) * sizeof(char16_t));
    buffer[length] = 0;
    releaseText();
    dropTwin();
    data_ = buffer;
    capacity_ = capacity;
}

// Called before a write in place, because a borrowed text may be a literal or belong to someone
// else. A null text stays null, so callers first check that there is a unit to change.
void LumWString::makeOwned() {
    if (capacity_ > 0 || !data_) return;
    adoptCopy(data_, length());
}

// A null pointer makes the string null, while "" gives it an owned empty buffer.
void LumWString::widenFrom(const char* text) {
    if (!text) {
        releaseText();
        dropTwin();
        return;
    }
    adoptNarrow(text, static_cast<int>(std::strlen(text)));
}

void LumWString::adoptNarrow(const char* text, int length) {
    // The new buffer is filled before the old one goes: `text` may be this
    // string's own narrow or UTF-8 form.
    int capacity = 0;
    char16_t* buffer = allocate(length + 1, &capacity);
    // Each byte becomes the unit of the same value. Without the unsigned cast, byte 0xE9 would
    // turn into 0xFFE9 where char is signed, instead of 0x00E9.
    for (int i = 0; i < length; ++i)
        buffer[i] = static_cast<unsigned char>(text[i]);
    buffer[length] = 0;
    releaseText();
    dropTwin();
    data_ = buffer;
    capacity_ = capacity;
}

// ---- construction -------------------------------------------------------

LumWString::LumWString(const char16_t* text) : data_(const_cast<char16_t*>(text)) {}

// Borrows both texts, so they must outlive this string and any copies that share them. The twin
// has to spell the same text, because narrow() hands it out unconverted.
LumWString::LumWString(const char16_t* text, const char* narrowTwin)
    : data_(const_cast<char16_t*>(text)), narrow_(const_cast<char*>(narrowTwin)) {}

LumWString::LumWString(const char* text) {
    widenFrom(text);
}

LumWString::LumWString(const LumCString& text) {
    widenFrom(text.c_str());
}

LumWString::LumWString(char ch) {
    adoptNarrow(&ch, 1);
}

LumWString::LumWString(int value) : LumWString(formatted("%d", value)) {}

LumWString::LumWString(unsigned value) : LumWString(formatted("%u", value)) {}

LumWString::LumWString(long value) : LumWString(static_cast<long long>(value)) {}

LumWString::LumWString(long long value) : LumWString(formatted("%lld", value)) {}

// Beyond 1e10 in either direction the exponent form keeps the text short: 2.5e10 gives
// "2.500000e+10", while exactly 1e10 still gives "10000000000.000000". NaN fails the comparison
// and goes through "%f".
LumWString::LumWString(double value)
    : LumWString(std::fabs(value) > 1e10 ? formatted("%e", value) : formatted("%f", value)) {}

LumWString::LumWString(int value, const LumNumberFormat& format)
    : LumWString(formatted(numberPattern(format, "").c_str(), value)) {}

LumWString::LumWString(long value, const LumNumberFormat& format)
    : LumWString(formatted(numberPattern(format, "l").c_str(), value)) {}

LumWString::LumWString(long long value, const LumNumberFormat& format)
    : LumWString(formatted(numberPattern(format, "ll").c_str(), value)) {}

// An owned text is duplicated, a borrowed one is shared by pointer, and so is a borrowed twin.
// Cached narrow and UTF-8 forms are not copied; the new string makes its own when asked.
LumWString::LumWString(const LumWString& other) {
    if (other.capacity_ > 0) {
        if (other.data_) adoptCopy(other.data_, other.length());
    } else {
        data_ = other.data_;
    }
    if (other.narrow_ && other.narrowCapacity_ == 0) narrow_ = other.narrow_;
}

LumWString::LumWString(LumWString&& other) noexcept
    : data_(other.data_),
      capacity_(other.capacity_),
      narrow_(other.narrow_),
      narrowCapacity_(other.narrowCapacity_),
      utf8_(other.utf8_),
      utf8Capacity_(other.utf8Capacity_) {
    // The source must let go of all three buffers, or both destructors would return the same
    // blocks to the pool. Pointers obtained earlier from the source stay valid, now owned by this
    // string.
    other.data_ = nullptr;
    other.capacity_ = 0;
    other.narrow_ = nullptr;
    other.narrowCapacity_ = 0;
    other.utf8_ = nullptr;
    other.utf8Capacity_ = 0;
}

LumWString::~LumWString() {
    releaseNarrow();
    releaseUtf8();
    releaseText();
}

// Gives a string with its own buffer, where the constructor from char16_t text would only borrow.
// Needed before writing through data_ or when the source may go away. Null stays null.
LumWString LumWString::copyOf(const char16_t* text) {
    LumWString result;
    result.setText(text);
    return result;
}

const LumWString& LumWString::empty() {
    static const LumWString shared(u"");
    return shared;
}

const LumWString& LumWString::space() {
    static const LumWString shared(u" ");
    return shared;
}

// ---- assignment and editing ---------------------------------------------

LumWString& LumWString::operator=(const LumWString& other) {
    // The count passed on keeps the kind of the source: -1 copies an owned text, 0 borrows a
    // borrowed one again.
    if (this != &other) assign(other.data_, other.capacity_ > 0 ? -1 : 0);
    return *this;
}

LumWString& LumWString::operator=(LumWString&& other) noexcept {
    if (this == &other) return *this;
    releaseNarrow();
    releaseUtf8();
    releaseText();
    // All fields here are null or zero after the three releases, so the swaps hand over the
    // buffers and leave `other` as an empty string.
    std::swap(data_, other.data_);
    std::swap(capacity_, other.capacity_);
    std::swap(narrow_, other.narrow_);
    std::swap(narrowCapacity_, other.narrowCapacity_);
    std::swap(utf8_, other.utf8_);
    std::swap(utf8Capacity_, other.utf8Capacity_);
    return *this;
}

LumWString& LumWString::operator=(const char* text) {
    widenFrom(text);
    return *this;
}

// The count chooses the mode: a positive one copies that many units, which must be readable, a
// negative one copies up to the terminator, and 0 borrows the pointer. Null makes the string null
// whatever the count.
void LumWString::assign(const char16_t* text, int count) {
    if (count < -1) count = -1;
    if (!text) {
        releaseText();
        dropTwin();
        return;
    }
    // Borrowing from one's own buffer would leave a pointer into freed memory. With count 0, a
    // pointer to the fourth unit of an owned "abcdef" is therefore copied, giving "def".
    const bool ownBuffer = pointsInto(text, data_, capacity_);
    if (count == 0 && !ownBuffer) {
        // The text is already borrowed from this very address, so nothing changes and a twin
        // remains right.
        if (text == data_) return;
        releaseText();
        dropTwin();
        data_ = const_cast<char16_t*>(text);
        return;
    }
    // A text inside this string's own buffer is copied before the buffer goes.
    adoptCopy(text, count > 0 ? count : lumWStrLen(text));
}

void LumWString::setText(const char16_t* text) {
    if (!text) {
        releaseText();
        dropTwin();
        return;
    }
    adoptCopy(text, lumWStrLen(text));
}

// Both lengths and the source pointer are taken before anything is written, so a string can be
// appended to itself: the first copied unit overwrites the terminator that length() looks for.
void LumWString::append(const LumWString& other) {
    const int current = length();
    const int extra = other.length();
    const char16_t* source = other.data_;
    // In bytes, terminator included: 3 units plus 4 more need 16. This is at least 2, so a
    // borrowed text with capacity 0 never passes the test below and is not written to.
    const int needed = 2 * (current + extra) + 2;
    if (capacity_ >= needed) {
        if (extra > 0) std::memmove(data_ + current, source, static_cast<size_t>(extra) * 2);
        data_[current + extra] = 0;
        dropTwin();
        return;
    }
    int capacity = 0;
    char16_t* buffer = allocate(current + extra + 1, &capacity);
    if (current > 0) std::memcpy(buffer, data_, static_cast<size_t>(current) * 2);
    if (extra > 0) std::memcpy(buffer + current, source, static_cast<size_t>(extra) * 2);
    buffer[current + extra] = 0;
    // Only now may the old buffer go, as both copies are done and `other` may be this string.
    releaseText();
    dropTwin();
    data_ = buffer;
    capacity_ = capacity;
}

void LumWString::append(char16_t unit) {
    const int current = length();
    // Room in bytes for the present units, the new one and the terminator: a text of 3 units needs
    // 10.
    if (capacity_ >= 2 * current + 4) {
        data_[current] = unit;
        data_[current + 1] = 0;
        dropTwin();
        return;
    }
    int capacity = 0;
    char16_t* buffer = allocate(current + 2, &capacity);
    if (current > 0) std::memcpy(buffer, data_, static_cast<size_t>(current) * 2);
    buffer[current] = unit;
    buffer[current + 1] = 0;
    releaseText();
    dropTwin();
    data_ = buffer;
    capacity_ = capacity;
}

// An index outside `other` appends nothing. The unit is passed by value, so `other` may be this
// string.
void LumWString::append(const LumWString& other, int index) {
    if (index < 0 || index >= other.length()) return;
    append(other.data_[index]);
}

void LumWString::truncate(int n) {
    if (n < 0 || n >= length()) return;
    makeOwned();
    data_[n] = 0;
    dropTwin();
}

void LumWString::remove(int position, int count) {
    const int current = length();
    // Out-of-range requests are trimmed rather than refused: position 4 and count 10 on "abcdef"
    // remove "ef". The position is settled first because the count is limited by what follows it.
    position = std::clamp(position, 0, current);
    count = std::clamp(count, 0, current - position);
    if (count == 0) return;
    makeOwned();
    // memmove, because the ranges overlap when the tail is longer than the gap. Removing 2 units
    // at position 1 of "abcdef" moves the 3 units "def" down, and the terminator goes to index 4,
    // giving "adef".
    std::memmove(data_ + position, data_ + position + count,
                 static_cast<size_t>(current - position - count) * 2);
    data_[current - count] = 0;
    dropTwin();
}

// Replaces a unit within the text and never lengthens it. Setting a 0 cuts the text there, since
// length() stops at the first zero.
void LumWString::setCharAt(int index, char16_t unit) {
    if (index < 0 || index >= length()) return;
    makeOwned();
    data_[index] = unit;
    dropTwin();
}

char16_t LumWString::charAt(int index) const {
    return (index >= 0 && index < length()) ? data_[index] : char16_t(0);
}

// Leaves a null text and gives the buffer back, so a later append has to allocate again.
void LumWString::clear() {
    releaseText();
    dropTwin();
}

// Writes the length in units, a blank and the text, with nothing between entries: "abc" and then
// "hello" give "3 abc5 hello". parseCounted() finds the next entry by that length, so an item may
// itself contain blanks or digits.
void LumWString::appendCounted(const LumWString& text) {
    const LumWString item(text);  // `text` may be this string
    append(LumWString(item.length()));
    append(space());
    append(item);
}

// Reads what appendCounted() writes. Items are pushed as they are found, so those before a
// malformed entry stay in the list.
void LumWString::parseCounted(ValueArray<LumWString>& list) const {
    const int total = length();
    int position = 0;
    while (position < total) {
        const int blank = findChar(u' ', position);
        if (blank < 0) break;
        const int n = mid(position, blank - position).toInt();
        if (n == 0) {
            // Not a count: the text is taken as one item.
            list.push(*this);
            break;
        }
        // A negative count would move the position backwards, so it ends the parse.
        if (n < 0) break;
        list.push(mid(blank + 1, n));
        // Summed as long long because toInt() can answer as much as INT_MAX, and adding the
        // blank's position would overflow an int. A count past the end makes position equal total
        // and ends the loop; mid() has already shortened the item.
        position =
            static_cast<int>(std::min<long long>(total, static_cast<long long>(blank) + 1 + n));
    }
}

// ---- queries ------------------------------------------------------------

const char16_t* LumWString::text() const {
    return data_ ? data_ : kEmptyText;
}

// Scans to the terminator on each call, as no length is stored; methods that need it often keep it
// in a local.
int LumWString::length() const {
    return lumWStrLen(data_);
}

// Compares code units without the service. A null and an empty text are equal, since both have
// length 0.
bool LumWString::equals(const LumWString& other) const {
    const int n = length();
    return n == other.length() && sameUnits(text(), other.text(), n);
}

namespace {

// The order without the string service: a null text first, then shorter
// texts, then the first differing code unit.
int fallbackOrder(const char16_t* a, const char16_t* b) {
    if (!a) return b ? -1 : 0;
    if (!b) return 1;
    const int la = lumWStrLen(a), lb = lumWStrLen(b);
    if (la != lb) return la < lb ? -1 : 1;
    // Compares whole units by value. On a little-endian machine memcmp would look at the low bytes
    // first and put 0x0100 before 0x00FF.
    for (int i = 0; i < la; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

}  // namespace

// The service sees a null text as an empty one through text(). The fallback gets the raw pointers
// because it ranks null ahead of empty, and it puts "b" before "aa" because length decides first.
bool LumWString::greaterThan(const LumWString& other) const {
    SPtr<INaxStrSupport> support;
    if (support) return support->compare(text(), other.text()) > 0;
    return fallbackOrder(data_, other.data_) > 0;
}

bool LumWString::lessThan(const LumWString& other) const {
    SPtr<INaxStrSupport> support;
    if (support) return support->compare(text(), other.text()) < 0;
    return fallbackOrder(data_, other.data_) < 0;
}

int LumWString::compare(const LumWString& other) const {
    // Equality is settled by code units first, so null and empty texts answer 0 although the
    // fallback order tells them apart.
    if (equals(other)) return 0;
    return greaterThan(other) ? 1 : -1;
}

bool LumWString::equalPrefix(const LumWString& other, int n) const {
    if (n <= 0) return true;
    // Both texts must have all n units; this also rules out null pointers for the comparison
    // below.
    if (length() < n || other.length() < n) return false;
    return sameUnits(data_, other.data_, n);
}

bool LumWString::isSpaceAt(int index) const {
    if (index < 0 || index >= length()) return false;
    SPtr<INaxStrSupport> support;
    return support ? support->isSpace(data_[index]) : isCSpace(data_[index]);
}

bool LumWString::isDigitAt(int index) const {
    if (index < 0 || index >= length()) return false;
    SPtr<INaxStrSupport> support;
    return support ? support->isDigit(data_[index]) : isCDigit(data_[index]);
}

// `flag` goes to the service only. The fallback looks for an exact run of code units and finds no
// empty pattern, unlike find(), which answers 0 for one.
bool LumWString::contains(const LumWString& pattern, bool flag) const {
    SPtr<INaxStrSupport> support;
    if (support) return support->contains(text(), pattern.text(), flag);
    const int n = length(), m = pattern.length();
    if (m == 0 || m > n) return false;
    for (int i = 0; i <= n - m; ++i)
        if (sameUnits(data_ + i, pattern.data_, m)) return true;
    return false;
}

int LumWString::find(const LumWString& pattern, int start) const {
    const int n = length(), m = pattern.length();
    if (m > n) return -1;
    // An empty pattern is found at 0 whatever `start` is, so a loop that searches on from the last
    // hit must deal with empty patterns itself, as findLast() and replaceAll() do.
    if (m == 0) return 0;
    if (start < 0 || start >= n) return -1;
    for (int i = start; i <= n - m; ++i)
        if (data_[i] == pattern.data_[0] && sameUnits(data_ + i, pattern.data_, m)) return i;
    return -1;
}

int LumWString::findChar(char16_t unit, int start) const {
    const int n = length();
    if (n == 0 || start < 0 || start >= n) return -1;
    for (int i = start; i < n; ++i)
        if (data_[i] == unit) return i;
    return -1;
}

// Walks forward from hit to hit and keeps the last one starting at or before `limit`; a negative
// limit means none. For "bc" in "abcabc" with limit 3, the hit at 1 is kept because the next
// starts at 4.
int LumWString::findLast(const LumWString& pattern, int limit) const {
    const int n = length();
    if (pattern.length() == 0) return (limit < 0 || limit > n) ? n : limit;
    int hit = find(pattern, 0);
    if (hit < 0 || (limit >= 0 && hit > limit)) return -1;
    for (;;) {
        // Moving on by one unit lets hits overlap: "aa" in "aaaa" is found at 0, 1 and 2, so the
        // answer is 2.
        const int next = find(pattern, hit + 1);
        // Stop when nothing further is found, the search did not advance, or
        // the next hit lies beyond the limit.
        if (next <= hit || (limit >= 0 && next > limit)) break;
        hit = next;
    }
    return hit;
}

// ---- producers ----------------------------------------------------------

LumWString LumWString::left(int n) const {
    const int current = length();
    // As unsigned, a negative n becomes a huge value, so this one test returns the whole text both
    // for negative n and for n at or past the end.
    if (static_cast<unsigned>(n) >= static_cast<unsigned>(current)) return *this;
    LumWString result;
    result.adoptCopy(data_, n);
    return result;
}

LumWString LumWString::mid(int start, int count) const {
    const int current = length();
    start = std::clamp(start, 0, current);
    // Trims a count that runs past the end: start 4 and count 10 on 6 units give 2. A count of
    // zero or less leaves the result null.
    count = std::min(count, current - start);
    LumWString result;
    if (count > 0) result.adoptCopy(data_ + start, count);
    return result;
}

LumWString LumWString::right(int n) const {
    n = std::clamp(n, 0, length());
    return mid(length() - n, n);
}

// Swaps the units from start up to, not including, end for `other`; equal positions insert. For
// "abcdef" with 1, 3 and "XYZ", total is 1 + 3 + 3 = 7 and the result "aXYZdef". The result has
// its own buffer, so `other` may be this string.
LumWString LumWString::replace(int start, int end, const LumWString& other) const {
    const int current = length();
    start = std::clamp(start, 0, current);
    end = std::clamp(end, start, current);
    const int extra = other.length();
    const int total = start + extra + (current - end);
    LumWString result;
    int capacity = 0;
    char16_t* buffer = allocate(total + 1, &capacity);
    if (start > 0) std::memcpy(buffer, data_, static_cast<size_t>(start) * 2);
    if (extra > 0) std::memcpy(buffer + start, other.data_, static_cast<size_t>(extra) * 2);
    if (current > end)
        std::memcpy(buffer + start + extra, data_ + end, static_cast<size_t>(current - end) * 2);
    buffer[total] = 0;
    result.data_ = buffer;
    result.capacity_ = capacity;
    return result;
}

void LumWString::replaceAll(const LumWString& pattern, const LumWString& replacement) {
    if (pattern.isEmpty() || pattern.equals(replacement)) return;
    // Own copies: each replacement frees the buffer the arguments may point into.
    const LumWString what = copyOf(pattern.text());
    const LumWString with = copyOf(replacement.text());
    const int patternLength = what.length();
    const int replacementLength = with.length();
    int position = 0;
    while (position < length()) {
        const int found = find(what, position);
        if (found < 0) break;
        *this = replace(found, found + patternLength, with);
        // Continues behind the inserted text, which is thus not searched again. Replacing "a" by
        // "aa" in "aXa" gives "aaXa", then "aaXaa", and stops at position 5 instead of growing
        // forever.
        position = found + replacementLength;
    }
}

LumWString LumWString::withoutWhitespace() const {
    // copyOf(text()) guarantees a writable, non-null buffer for the work in place, even when this
    // string is null or borrowed.
    LumWString result = copyOf(text());
    SPtr<INaxStrSupport> support;
    if (support) {
        support->removeWhiteSpace(result.data_);
        return result;
    }
    // Closes the gaps in place: `out` never passes `i`, so no unit is overwritten before it has
    // been read.
    int out = 0;
    for (int i = 0; result.data_[i]; ++i)
        if (!isCSpace(result.data_[i])) result.data_[out++] = result.data_[i];
    result.data_[out] = 0;
    return result;
}

LumWString LumWString::caseFolded() const {
    if (!data_) return empty();
    SPtr<INaxStrSupport> support;
    if (!support) return *this;
    LumWString result = copyOf(text());
    support->foldCase(result.data_);
    return result;
}

LumWString LumWString::convertedCopy() const {
    SPtr<INaxStrSupport> support;
    if (!support) return *this;
    LumWString result = copyOf(text());
    support->convert(result.data_);
    return result;
}

// The service's rewrite() runs first, and only then are the units it counts as space set to `ch`.
// A blank as `ch` skips that second step.
LumWString LumWString::withSpacesReplaced(char16_t ch) const {
    SPtr<INaxStrSupport> support;
    if (!support) return *this;
    LumWString result = copyOf(text());
    support->rewrite(result.data_);
    if (ch != u' ')
        for (char16_t* p = result.data_; *p; ++p)
            if (support->isSpace(*p)) *p = ch;
    return result;
}

// Shortens the text to n units, dots included. For "abcdefghij" with n 8 and 3 dots, 5 units are
// kept: mode 0 gives "abcde...", mode 1 "...fghij", and mode 2 "ab...hij", the odd unit going to
// the tail.
LumWString LumWString::elided(int n, int mode, int dots) const {
    dots = std::max(dots, 0);
    n = std::max(n, 0);
    if (n <= dots) {
        LumWString result;
        for (int i = 0; i < n; ++i)
            result.append(u'.');
        return result;
    }
    const int current = length();
    // A text that fits is returned before the mode is looked at, so an unknown mode is reported
    // only when something has to be cut.
    if (current <= n) return *this;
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
            head = keep / 2;
            break;
        default:
            naxAssert("0", "lumwstring", kLineElideMode);
            return *this;
    }
    const int tail = keep - head;
    LumWString result;
    int capacity = 0;
    char16_t* buffer = allocate(n + 1, &capacity);
    std::memcpy(buffer, data_, static_cast<size_t>(head) * 2);
    for (int i = 0; i < dots; ++i)
        buffer[head + i] = u'.';
    std::memcpy(buffer + head + dots, data_ + current - tail, static_cast<size_t>(tail) * 2);
    buffer[n] = 0;
    result.data_ = buffer;
    result.capacity_ = capacity;
    return result;
}

// ---- placeholders of translated messages --------------------------------

namespace {

// The argument number (0 for "%1" .. 9 for "%:") named by the unit after a
// '%', or -1 when it names none.
int placeholderIndex(char16_t unit) {
    return (unit >= 0x31 && unit <= 0x3A) ? unit - 0x31 : -1;
}

}  // namespace

// Works on an owned text only: a borrowed one has capacity 0 and returns unchanged here.
// Placeholders are counted first, so the result needs a single allocation.
void LumWString::substituteArgs(const LumWString* const* arguments, int count) {
    if (capacity_ < 2 || !data_) return;
    // The scan never leaves the owned buffer, even without a terminator.
    const int limit = capacity_ / 2;
    int current = 0;
    while (current < limit && data_[current])
        ++current;
    // Null stands for an argument that is missing, beyond `count` or without text; its placeholder
    // is then removed with nothing put in its place.
    auto argument = [&](int index) -> const LumWString* {
        if (!arguments || index >= count) return nullptr;
        const LumWString* item = arguments[index];
        return item && item->data_ ? item : nullptr;
    };

    // First pass: the length of the result. Every occurrence of a
    // placeholder is replaced, however often its number repeats.
    long long total = current;
    bool found = false;
    for (int i = 0; i + 1 < current;) {  // a '%' in the last place stays
        if (data_[i] != u'%') {
            ++i;
            continue;
        }
        const int index = placeholderIndex(data_[i + 1]);
        if (index >= 0) {
            const LumWString* item = argument(index);
            // The two units of the placeholder go and the argument's come. "%1 of %2" with "3" and
            // "10" has 8 units, becomes 7 after the first and stays 7 after the second: "3 of 10".
            total += (item ? item->length() : 0) - 2;
            found = true;
        }
        // Stepping over both units also means that in "%%1" the second '%' starts no placeholder,
        // and the text stays "%%1". The second pass must step the same way, or the length would
        // not match.
        i += 2;  // any other unit after a '%' is kept with it
    }
    // The limit keeps the byte size within an int: at most INT_MAX / 2 - 1 units, plus the
    // terminator, times two. The sum is a long long so that it can exceed the limit without
    // overflowing.
    if (!found || total > INT_MAX / 2 - 1) return;

    // Second pass: copy the text and the arguments into a new buffer before
    // the old one goes (an argument may be this string).
    int capacity = 0;
    char16_t* buffer = allocate(static_cast<int>(total) + 1, &capacity);
    int out = 0;
    int copied = 0;  // end of the text copied so far
    for (int i = 0; i + 1 < current;) {
        if (data_[i] != u'%') {
            ++i;
            continue;
        }
        const int index = placeholderIndex(data_[i + 1]);
        if (index >= 0) {
            // Copies the run of ordinary text since the last placeholder. A '%' that names no
            // argument does not move `copied`, so it travels along in the run. Inserted arguments
            // are not scanned, so a "%2" inside one stays as it is.
            std::memcpy(buffer + out, data_ + copied, static_cast<size_t>(i - copied) * 2);
            out += i - copied;
            if (const LumWString* item = argument(index)) {
                const int n = item->length();
                std::memcpy(buffer + out, item->data_, static_cast<size_t>(n) * 2);
                out += n;
            }
            copied = i + 2;
        }
        i += 2;
    }
    std::memcpy(buffer + out, data_ + copied, static_cast<size_t>(current - copied) * 2);
    out += current - copied;
    buffer[out] = 0;
    releaseText();
    dropTwin();
    data_ = buffer;
    capacity_ = capacity;
}

// Replaces the first "%<n>" only, with n of any number of digits, unlike the one-unit numbers of
// substituteArgs(). Numbers below 1 are ignored.
void LumWString::substituteArg(int n, const LumWString& argument) {
    if (n < 1) return;
    char16_t digits[12];
    int width = 0;
    for (int v = n; v > 0; v /= 10)
        digits[width++] = static_cast<char16_t>(u'0' + v % 10);
    // The digits came out lowest first: 12 was stored as "21". The array has room for the 10
    // digits of the largest int.
    std::reverse(digits, digits + width);
    const int current = length();
    for (int j = 0; j + width < current; ++j) {
        if (data_[j] != u'%' || !sameUnits(data_ + j + 1, digits, width)) continue;
        // Keeps "%1" from matching the start of "%12". The index is at most `current`, so at the
        // end of the text it reads the terminator.
        if (isCDigit(data_[j + 1 + width])) continue;  // a longer number: another placeholder
        *this = replace(j, j + 1 + width, argument);
        // Must leave here: the text has been replaced, and `current` and `j` belong to the old
        // one.
        return;
    }
}

// ---- conversions --------------------------------------------------------

const char* LumWString::narrow() const {
    if (narrow_ && narrowCapacity_ == 0) return narrow_;  // borrowed twin
    releaseNarrow();
    SPtr<INaxStrSupport> support;
    if (support) {
        LumCString out;
        support->narrow(&out, text());
        const int n = out.length();
        narrow_ = static_cast<char*>(lumPoolAlloc(n + 1, &narrowCapacity_));
        if (n > 0) std::memcpy(narrow_, out.c_str(), static_cast<size_t>(n));
        narrow_[n] = '\0';
        return narrow_;
    }
    // Without the service, units from 128 up are left out rather than replaced, so the result can
    // be shorter than the text. The first loop counts what remains to size the buffer.
    const int n = length();
    int kept = 0;
    for (int i = 0; i < n; ++i)
        kept += data_[i] < 128 ? 1 : 0;
    narrow_ = static_cast<char*>(lumPoolAlloc(kept + 1, &narrowCapacity_));
    int out = 0;
    for (int i = 0; i < n; ++i)
        if (data_[i] < 128) narrow_[out++] = static_cast<char>(data_[i]);
    narrow_[out] = '\0';
    return narrow_;
}

const char* LumWString::utf8() const {
    releaseUtf8();
    const int n = length();
    // Enough for any text: a single unit takes at most 3 bytes and a surrogate pair 4 for its two
    // units.
    utf8_ = static_cast<char*>(lumPoolAlloc(4 * n + 1, &utf8Capacity_));
    unsigned char* out = reinterpret_cast<unsigned char*>(utf8_);
    // The unit 0x20AC takes the three-byte form E2 82 AC. The pair D83D DE00 combines to 0x10000 +
    // 0xF400 + 0x200 = 0x1F600 and gives F0 9F 98 80.
    for (int i = 0; i < n; ++i) {
        const unsigned u = data_[i];
        if (u < 0x80) {
            *out++ = static_cast<unsigned char>(u);
        } else if (u < 0x800) {
            *out++ = static_cast<unsigned char>(0xC0 | (u >> 6));
            *out++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
        } else if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && data_[i + 1] >= 0xDC00 &&
                   data_[i + 1] <= 0xDFFF) {
            // A surrogate pair is one character: one 4-byte sequence.
            const unsigned cp = 0x10000 + ((u - 0xD800) << 10) + (data_[i + 1] - 0xDC00u);
            *out++ = static_cast<unsigned char>(0xF0 | (cp >> 18));
            *out++ = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
            *out++ = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
            *out++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
            // The second half of the pair has been used up as well.
            ++i;
        } else {
            // Other units, lone surrogate halves included, as three bytes.
            *out++ = static_cast<unsigned char>(0xE0 | (u >> 12));
            *out++ = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
            *out++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
        }
    }
    *out = 0;
    return utf8_;
}

// Decodes strictly from lead byte 0xC0 upwards: one bad sequence discards the whole text and gives
// an empty string, not the part read so far. `more` is the number of continuation bytes the lead
// byte announces.
LumWString LumWString::fromUtf8(const char* text) {
    if (!text || !*text) return empty();
    const int n = static_cast<int>(std::strlen(text));
    const unsigned char* in = reinterpret_cast<const unsigned char*>(text);
    LumWString result;
    // One unit per byte at most: a 4-byte sequence gives two.
    result.data_ = allocate(n + 1, &result.capacity_);
    char16_t* out = result.data_;
    bool valid = true;
    for (int i = 0; i < n && valid;) {
        const unsigned lead = in[i];
        if (lead < 0xC0) {
            // ASCII, or a stray continuation byte taken as its low seven bits.
            *out++ = static_cast<char16_t>(lead & 0x7F);
            ++i;
            continue;
        }
        int more = 0;
        if (lead < 0xE0)
            more = 1;
        else if (lead < 0xF0)
            more = 2;
        else if (lead < 0xF8)
            more = 3;
        else {
            valid = false;
            break;
        }
        // The shifted mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 following
        // bytes. For E2 82 AC the value goes from 0x2 to 0x82 to 0x20AC.
        unsigned value = lead & (0x3Fu >> more);
        for (int k = 1; k <= more; ++k) {
            const unsigned next = in[i + k];  // the terminator stops a short sequence
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            value = (value << 6) | (next & 0x3F);
        }
        if (!valid) break;
        // Refuses values written with more bytes than they need, such as C0 80 for 0, and those
        // above the last code point. Surrogate halves in three bytes pass, which lets lone halves
        // written by utf8() come back unchanged.
        if ((more == 1 && value < 0x80) || (more == 2 && value < 0x800) ||
            (more == 3 && (value < 0x10000 || value > 0x10FFFF))) {
            valid = false;
            break;
        }
        if (more == 3) {
            // Splits the remaining 20 bits into two halves: 0x1F600 leaves 0xF600, whose upper
            // part 0x3D gives D83D and lower part 0x200 gives DE00.
            value -= 0x10000;
            *out++ = static_cast<char16_t>(0xD800 + (value >> 10));
            *out++ = static_cast<char16_t>(0xDC00 + (value & 0x3FF));
        } else {
            *out++ = static_cast<char16_t>(value);
        }
        i += more + 1;
    }
    if (!valid) return empty();
    *out = 0;
    return result;
}

double LumWString::toDouble() const {
    if (isEmpty()) return 0.0;
    SPtr<INaxStrSupport> support;
    if (support) return support->parseNumber(text(), 0);
    double value = 0.0;
    // "%lf" stops at the first character that does not fit, so "12abc" reads as 12; a text that
    // does not start with a number gives 0. This path also renews the narrow form, as narrow()
    // does.
    return lumScanDoubleC(narrow(), &value) ? value : 0.0;
}

// Cuts off the fraction towards zero, so "-2.9" gives -2. Values outside the range are held at its
// ends and NaN becomes 0, because converting them to int directly is undefined in C++.
int LumWString::toInt() const {
    const double value = toDouble();
    if (!(value == value)) return 0;  // NaN
    if (value >= 2147483647.0) return INT_MAX;
    if (value <= -2147483648.0) return INT_MIN;
    return static_cast<int>(value);
}

int LumWString::codeSum() const {
    // Summed as unsigned so that long texts wrap around instead of overflowing a signed int. The
    // order of the units does not matter: "ab" and "ba" both give 195.
    unsigned sum = 0;
    for (const char16_t* p = data_; p && *p; ++p)
        sum += *p;
    return static_cast<int>(sum);
}

std::ostream& operator<<(std::ostream& out, const LumWString& text) {
    // narrow() yields a terminated text even for a null string, so the stream never gets a null
    // pointer. Without the service, units from 128 up are missing from the output.
    return out << text.narrow();
}

// ---- binary form -------------------------------------------------------------

bool LumWString::write(BinOutput& out) const {
    ChunkFileWriter& writer = ChunkFileWriter::stringWriter();
    writer.attach(nullptr);  // restarts the shared writer: the stream may be new
    writer.attach(&out);
    writer.writeWString(*this);
    return writer.isGood();
}

bool LumWString::read(BinInput& in) {
    ChunkFileReader& reader = ChunkFileReader::stringReader();
    reader.attach(nullptr);  // restarts the shared reader: the stream may be new
    reader.attach(&in);
    return readChunk(reader);
}

// Uses a writer of its own for this one text, where write() goes through the shared one;
// readFrom() does the same for reading.
bool LumWString::writeTo(BinOutput& out, const LumWString& text) {
    ChunkFileWriter writer(&out, false);
    writer.writeWString(text);
    return writer.isGood();
}

bool LumWString::readFrom(BinInput& in, LumWString& text) {
    ChunkFileReader reader(&in);
    return text.readChunk(reader);
}

bool LumWString::readChunk(ChunkFileReader& reader) {
    // The old text goes first, so every failure below leaves the string null rather than with
    // stale content.
    clear();
    // Once beginChunk() has succeeded, the code below runs through to endChunk() even after an
    // error; only this early return skips it.
    if (!reader.beginChunk()) return false;
    if (reader.chunkType() != chunk_type::kWString) reader.setBad();
    if (reader.isGood()) {
        // bytesLeft is bounded by the input's size: the chunk was accepted
        // only because it ends within the input.
        const int64_t count = reader.bytesLeft() / 2;
        // Keeps (units + 1) * 2, the byte size with the terminator, within an int.
        if (count >= INT_MAX / 2) {
            reader.setBad();
        } else {
            const int units = static_cast<int>(count);
            int capacity = 0;
            char16_t* buffer = allocate(units + 1, &capacity);
            if (reader.input()->readRaw(buffer, 2 * units) == 2 * units) {
                // Big-endian pairs to code units, in place.
                unsigned char* bytes = reinterpret_cast<unsigned char*>(buffer);
                for (int i = 0; i < units; ++i) {
                    // Both bytes are read before the unit is stored, because it lands on the same
                    // two bytes. The pair 00 41 becomes 0x0041, 'A', on a machine of either byte
                    // order.
                    const unsigned hi = bytes[2 * i];
                    const unsigned lo = bytes[2 * i + 1];
                    buffer[i] = static_cast<char16_t>(hi << 8 | lo);
                }
                buffer[units] = 0;
                // Can be set directly, since clear() has already released the old buffer.
                data_ = buffer;
                capacity_ = capacity;
            } else {
                // The string has not taken this buffer over yet, so it must be returned to the
                // pool here or it would be lost.
                void* block = buffer;
                lumPoolFree(capacity, &block);
                reader.setBad();
            }
        }
    }
    reader.endChunk();
    return reader.isGood();
}
