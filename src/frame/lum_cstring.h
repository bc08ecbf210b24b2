#pragma once
// LumCString: the module's 8-bit text. A string either owns a buffer from the
// module's small-block pool or borrows a text (in practice a literal) without
// copying it; copies of a borrowed text borrow too, which keeps the many
// interface, class and service names free of allocation. Characters are plain
// bytes; no code page is assumed.

#include <initializer_list>
#include <iosfwd>

class LumCString {
public:
    // Empty, not owned.
    LumCString() = default;
    // Owned copy of a zero-terminated text; null gives the empty string.
    LumCString(const char* text);  // NOLINT: texts convert like std::string
    // Owned copy of the first min(n, length) characters; a negative n counts as 0.
    LumCString(const char* text, int n);
    // Concatenation of two or three texts; null parts count as empty.
    LumCString(const char* a, const char* b);
    LumCString(const char* a, const char* b, const char* c);
    // One character.
    explicit LumCString(char ch);
    // Numbers: "%d" for an int, "%f" for a float (widened) or a double.
    explicit LumCString(int value);
    explicit LumCString(float value);
    explicit LumCString(double value);
    // The accumulated text of an output string stream.
    explicit LumCString(const std::ostringstream& stream);
    // Owned source: owned copy; borrowed source: borrows the same pointer.
    LumCString(const LumCString& other);
    LumCString(LumCString&& other) noexcept;
    ~LumCString();

    // A string that borrows `text` without copying; `text` must outlive it.
    static LumCString borrowed(const char* text);
    // The text followed by the int formatted with "%d"; a null text counts as empty.
    static LumCString withNumber(const char* text, int value);
    // The concatenation of the parts; a null part ends the list.
    static LumCString joined(std::initializer_list<const char*> parts);

    LumCString& operator=(const LumCString& other);
    LumCString& operator=(LumCString&& other) noexcept;
    LumCString& operator=(const char* text);
    LumCString& operator=(char ch);

    // Replaces the text, reusing the buffer when the length is unchanged; a
    // text from inside this string works.
    void setText(const char* text);
    // Replaces the text by the concatenation of the parts (a null part ends them).
    void assignJoined(std::initializer_list<const char*> parts);
    void append(const char* text);
    void append(char ch);
    // Replaces a borrowed text by an owned copy.
    void makeOwned();
    void toLower();
    void toUpper();
    void reverse();
    void replaceChar(char from, char to);
    // Replaces `count` bytes at `position` by `text`; position and count are
    // clamped to the text.
    void replaceAt(int position, int count, const char* text);
    // Replaces every occurrence of the pattern; inserted text is not rescanned.
    // An empty pattern leaves the text unchanged.
    void replaceAll(const char* pattern, const char* text);
    void clear();
    // Reads one line of at most 4095 characters. A last line that ends at end
    // of file without a line end is returned too; false when nothing was read
    // or the line is too long.
    bool readLine(std::istream& in);

    const char* c_str() const { return data_; }
    int capacity() const { return capacity_; }
    bool isOwned() const { return capacity_ > 0; }
    int length() const;
    bool isEmpty() const { return data_ == nullptr || data_[0] == '\0'; }

    int find(const char* pattern, int start = 0) const;
    int findChar(char ch, int start = 0) const;
    int findLast(const char* pattern) const;
    int findLastChar(char ch) const;

    // The first min(n, remaining) characters from start, both clamped to the text.
    LumCString mid(int start, int n) const;
    LumCString plus(const char* text) const;
    LumCString plus(char ch) const;
    LumCString trimmed() const;
    LumCString simplified(char sep = ' ') const;
    // At most n bytes, the cut marked by `dots` '.' characters: mode 0 keeps
    // the head, 1 the tail, 2 both ends.
    LumCString elided(int n, int mode = 0, int dots = 3) const;

    int toInt() const;
    double toDouble() const;
    // Byte-wise with unsigned bytes: -1, 0 or 1; a null text orders first.
    int compare(const LumCString& other) const;
    bool operator==(const char* text) const;
    bool operator==(const LumCString& other) const { return *this == other.data_; }
    bool operator<(const char* text) const;
    bool operator<=(const char* text) const;
    unsigned hash() const;

private:
    void releaseBuffer();
    void adoptCopy(const char* text, int length);
    static char* allocate(int bytes, int* capacity);

    char* data_ = nullptr;
    int capacity_ = 0;  // size of the owned buffer; 0 when the text is not owned
};

std::ostream& operator<<(std::ostream& out, const LumCString& text);

// ---- binary form ----
// One chunk of type 0x10003, version 0, holding the text's bytes without a
// terminator (a null text gives an empty payload). Both go through the chunk
// writer and reader that the string forms share, attached afresh to the
// stream; the chunk's length width follows the stream (the output's format
// level, the length width decided in the input).
class BinInput;
class BinOutput;
// True when the chunk was written and the stream is good.
bool operator<<(BinOutput& out, const LumCString& text);
// Reads the next chunk into the text. A chunk of another type, a short or
// invalid chunk leaves the text unchanged and the shared reader bad; true
// only when the reader and the stream are good.
bool operator>>(BinInput& in, LumCString& text);

// Length of a plain text; 0 for null.
int lumStrLen(const char* text);
// Whether c is one of the digits 0 to 9, whatever the locale.
inline bool lumIsDigit(char c) {
    return c >= '0' && c <= '9';
}
// The hash of LumCString::hash on a plain text: djb2 over signed bytes; null gives 0.
unsigned lumStrHash(const char* text);
// Compares a text against the concatenation of parts (a null part ends the
// list, empty parts are skipped), bytes as signed characters: 1, -1 or 0.
int lumCompareParts(const char* text, std::initializer_list<const char*> parts);
// The same, reporting 0 once n characters have matched.
int lumCompareParts(const char* text, int n, std::initializer_list<const char*> parts);
