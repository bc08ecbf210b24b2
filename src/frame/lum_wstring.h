#pragma once
// LumWString: the module's UTF-16 text (every message, label, path and
// setting value). Like LumCString it either owns a buffer from the module's
// small-block pool or borrows a text (a literal) without copying it, and
// copies of a borrowed text borrow too. Two companion 8-bit buffers hold the
// narrow and the UTF-8 form last asked for, so that callers can keep the
// returned pointer without managing memory.
//
// Code units are char16_t; lengths and positions count code units. Where
// the host offers a string service ("INaxStrSupport") classification, case
// folding, comparison, narrowing and number parsing go through it, looked up
// anew on every call; without it each operation has a plain fallback.

#include <iosfwd>

class BinInput;
class BinOutput;
class ChunkFileReader;
class LumCString;
class LumNumberFormat;
template <class T>
class ValueArray;

class LumWString {
public:
    // Empty (null).
    LumWString() = default;
    // Borrows a wide text without copying; `text` must outlive the string.
    LumWString(const char16_t* text);  // NOLINT: literals convert like the narrow string's
    // Borrows a wide text together with its narrow twin (both literals).
    LumWString(const char16_t* text, const char* narrowTwin);
    // Widens a narrow text byte by byte (each byte becomes the code unit of
    // the same value, no code page); null gives empty.
    LumWString(const char* text);  // NOLINT
    explicit LumWString(const LumCString& text);
    explicit LumWString(char ch);
    // Numbers: "%d"; an unsigned or a 64-bit value in decimal; a double with
    // "%e" when its magnitude is above 1e10, else "%f". Always in the "C" locale.
    explicit LumWString(int value);
    explicit LumWString(unsigned value);
    explicit LumWString(long value);
    explicit LumWString(long long value);
    explicit LumWString(double value);
    // Numbers with the printf flags, width and precision of a format descriptor.
    LumWString(int value, const LumNumberFormat& format);
    LumWString(long value, const LumNumberFormat& format);
    LumWString(long long value, const LumNumberFormat& format);
    // Owned source: owned copy; borrowed source: borrows the same pointer.
    // A borrowed narrow twin is carried over, owned 8-bit buffers are not.
    LumWString(const LumWString& other);
    LumWString(LumWString&& other) noexcept;
    ~LumWString();

    // An owned copy of a wide text (null gives empty).
    static LumWString copyOf(const char16_t* text);
    // Decodes UTF-8; null, empty or malformed input gives a copy of empty().
    static LumWString fromUtf8(const char* text);
    // Module-wide shared strings: the empty string and " ".
    static const LumWString& empty();
    static const LumWString& space();

    LumWString& operator=(const LumWString& other);
    LumWString& operator=(LumWString&& other) noexcept;
    // Widening assignment from a narrow text.
    LumWString& operator=(const char* text);

    // Null gives empty; count 0 borrows the text; count -1 (or below) copies
    // up to the terminator; any other count copies that many code units.
    // The text may lie inside this string.
    void assign(const char16_t* text, int count);
    // An owned copy of the text (null gives empty); the text may lie inside this string.
    void setText(const char16_t* text);
    void append(const LumWString& other);
    void append(char16_t unit);
    // Appends the code unit at `index` of `other`; nothing when index is outside it.
    void append(const LumWString& other, int index);
    // Keeps the first n code units (a negative n keeps all).
    void truncate(int n);
    // Removes `count` code units at `position`; both are clamped to the text.
    void remove(int position, int count);
    // Writes one code unit; nothing when the index lies outside the text.
    void setCharAt(int index, char16_t unit);
    // The code unit at the index; 0 outside the text.
    char16_t charAt(int index) const;
    void clear();
    // Appends the text's length in decimal, " " and the text: applied to each
    // item of a list in order it serialises the list.
    void appendCounted(const LumWString& text);
    // Reads back a list written by appendCounted, appending its items to `list`.
    void parseCounted(ValueArray<LumWString>& list) const;

    // The text, or a static empty text for a null string; never null.
    const char16_t* text() const;
    const char16_t* data() const { return data_; }
    int capacity() const { return capacity_; }
    bool isOwned() const { return capacity_ > 0; }
    int length() const;
    bool isNull() const { return data_ == nullptr; }
    bool isEmpty() const { return data_ == nullptr || data_[0] == 0; }

    // Same code units (null and empty are equal).
    bool equals(const LumWString& other) const;
    bool notEquals(const LumWString& other) const { return !equals(other); }
    bool operator==(const LumWString& other) const { return equals(other); }
    // Ordering through the string service; without it a shorter text orders
    // first, a null text before any text, equal lengths unit by unit.
    bool greaterThan(const LumWString& other) const;
    bool lessThan(const LumWString& other) const;
    // 0 when equal, 1 when greater, else -1.
    int compare(const LumWString& other) const;
    // Both texts have at least n code units and the first n are equal (n <= 0: true).
    bool equalPrefix(const LumWString& other, int n) const;
    bool isSpaceAt(int index) const;
    bool isDigitAt(int index) const;
    // Through the service with the flag; without it an exact search. An empty
    // pattern or one longer than the text gives false.
    bool contains(const LumWString& pattern, bool flag = false) const;
    // First match at or after start; an empty pattern gives 0; -1 when none.
    int find(const LumWString& pattern, int start = 0) const;
    int findChar(char16_t unit, int start = 0) const;
    // Last occurrence at or before `limit` (negative: anywhere); -1 when none.
    // An empty pattern gives the length (or the limit when that is smaller).
    int findLast(const LumWString& pattern, int limit = -1) const;

    // The first n code units (n compared unsigned: a negative n keeps all).
    LumWString left(int n) const;
    // `count` code units from `start`; both clamped to the text.
    LumWString mid(int start, int count) const;
    LumWString right(int n) const;
    // The units before start, then `other`, then the units from end on
    // (start and end clamped to the text).
    LumWString replace(int start, int end, const LumWString& other) const;
    // Replaces every occurrence; inserted text is not rescanned. An empty
    // pattern leaves the text unchanged.
    void replaceAll(const LumWString& pattern, const LumWString& replacement);
    LumWString withoutWhitespace() const;
    LumWString caseFolded() const;
    LumWString convertedCopy() const;
    LumWString withSpacesReplaced(char16_t ch) const;
    // At most n code units, the cut marked by `dots` '.': mode 0 keeps the
    // head, 1 the tail, 2 both ends.
    LumWString elided(int n, int mode = 0, int dots = 3) const;

    // ---- placeholders of translated messages ----
    // A placeholder is '%' followed by '1' to '9' or ':' (the tenth argument).
    // Replaces every placeholder of this text by argument 1 to 10 of
    // `arguments` (`count` pointers); a null pointer, an argument with a null
    // text or a number beyond `count` counts as an empty argument, so its
    // placeholder disappears. A '%' followed by anything else is kept together
    // with that unit ("%%1" stays), a '%' at the end stays, and "%10" is
    // placeholder 1 followed by '0'. A borrowed or null text is left
    // unchanged; the arguments may include this string.
    void substituteArgs(const LumWString* const* arguments, int count);
    // Replaces the first '%' followed by n in decimal, and not by a further
    // digit ("%1" never matches the start of "%10"), by `argument`. Nothing
    // when the text has no such placeholder or n < 1.
    void substituteArg(int n, const LumWString& argument);

    // ---- paths (defined in data/io/lum_path.cpp) ----
    // A path is kept in the module's own form: "\" separates, a drive is a
    // letter and ":". A normalised path has no "/" and no trailing "\"
    // unless it is one code unit long. Paths reach and leave the operating
    // system only through data/io/os_path.h.
    //
    // In place: "//x/rest" becomes "x:\rest", every "/" becomes "\", and
    // trailing "\" go (a path of separators only keeps one).
    void normalizePath();
    // Removes "dir\..\" steps (also "/../"); true when something was removed.
    // A step at the very start, or with no separator before it, stays.
    bool collapseParentRefs();
    // A normalised copy of a path.
    static LumWString normalizedPathCopy(const LumWString& path);
    // The root path "\".
    static LumWString rootPath();
    // Assigns a path and normalises it.
    LumWString& assignPath(const LumWString& path);
    // A copy; a bare drive ("c:") gets its root backslash ("c:\").
    LumWString pathWithDriveRoot() const;
    // In place: an empty path becomes `part`; otherwise "\" (unless the path
    // already ends with one) and `part` are appended; then normalised. The
    // narrow form widens byte by byte.
    void pathAppend(const LumWString& part);
    void pathAppend(const char* part);
    LumWString pathAppended(const LumWString& part) const;
    LumWString pathAppended(const char* part) const;
    // A normalised copy with `part` appended.
    LumWString pathJoined(const LumWString& part) const;
    // The text before the last "/" or "\": "\" when that is the first unit,
    // ".\" when there is none.
    LumWString pathDirectory() const;
    // The text after the last "\" ("/" does not count here); without the
    // extension it is cut at its last "." (".profile" gives "").
    LumWString pathFileName(bool keepExtension) const;
    // The text after the last "/" or "\", cut at its last "." unless that is
    // its first unit (".profile" stays).
    LumWString pathBaseName() const;
    // The text after a last "." that follows the last "\", else empty.
    LumWString pathExtension() const;
    // Replaces the extension (an empty one removes it); a leading "." of
    // `extension` is optional.
    void setPathExtension(const LumWString& extension);
    // Inserts `text` before the extension, or appends it when there is none.
    void insertBeforeExtension(const LumWString& text);
    // Starts with "\" or with a letter and ":".
    bool isAbsolutePath() const;
    bool isRelativePath() const { return !isAbsolutePath(); }
    // Makes a relative path absolute against the working directory: leading
    // ".\" steps are dropped, each leading "..\" goes one directory up (never
    // above a root). True when the path is absolute afterwards; false, with
    // the path unchanged, when the working directory cannot be read.
    bool makeAbsolute();
    // Compared in folded case.
    bool samePath(const LumWString& other) const;
    bool differentPath(const LumWString& other) const { return !samePath(other); }
    // Creates the directory (permissions 0777, less the umask); true when it
    // was created or already existed.
    bool makeDirectory() const;
    // Writes a path to a stream: the narrow form of pathWithDriveRoot. (Also
    // called the stream operator for paths; the plain operator<< below
    // prints any text as it is.)
    std::ostream& printPath(std::ostream& out) const;

    // The 8-bit form: through the service, else the code units below 128.
    // Valid until the next call, a change of the text or destruction.
    const char* narrow() const;
    // The UTF-8 form (surrogate pairs as one 4-byte sequence); same validity.
    const char* utf8() const;
    double toDouble() const;
    int toInt() const;
    int codeSum() const;

    // ---- binary form ----
    // One chunk of type 0x10005, version 0, holding the code units as
    // big-endian 16-bit values without a terminator (a null text gives an
    // empty payload). The chunk's length width follows the stream (the
    // output's format level, the length width decided in the input).
    //
    // Through the chunk writer and reader that the string forms share,
    // attached afresh to the stream: true only when the writer or reader and
    // the stream are good.
    bool write(BinOutput& out) const;
    bool read(BinInput& in);
    // The same, each through a writer or reader made for the call.
    static bool writeTo(BinOutput& out, const LumWString& text);
    static bool readFrom(BinInput& in, LumWString& text);
    // Reads the next chunk through `reader`. The text is cleared in any case;
    // a chunk of another type makes the reader bad, and nothing is read or
    // allocated while the reader is bad. An empty payload gives an owned,
    // empty (non-null) text. Answers the reader's isGood.
    bool readChunk(ChunkFileReader& reader);

private:
    void releaseText();
    void releaseNarrow() const;
    void releaseUtf8() const;
    // Drops a borrowed narrow twin: the text is about to change.
    void dropTwin();
    // Takes an owned copy of `length` units of `text` (which may lie inside
    // this string's buffer) and releases the old text.
    void adoptCopy(const char16_t* text, int length);
    // Replaces a borrowed text by an owned copy before writing into it.
    void makeOwned();
    static char16_t* allocate(int units, int* capacity);
    void widenFrom(const char* text);
    void adoptNarrow(const char* text, int length);

    char16_t* data_ = nullptr;
    int capacity_ = 0;  // bytes of the owned text buffer; 0 when not owned
    mutable char* narrow_ = nullptr;
    mutable int narrowCapacity_ = 0;  // 0 while narrow_ is null or a borrowed twin
    mutable char* utf8_ = nullptr;
    mutable int utf8Capacity_ = 0;
};

// Writes the narrow form.
std::ostream& operator<<(std::ostream& out, const LumWString& text);

// Length of a zero-terminated wide text; 0 for null.
int lumWStrLen(const char16_t* text);
