#pragma once
// BinMagic: the 32-bit type-and-version word that tags many binary forms.
// The word is type << 8 | version (version in the low byte, type in the 24
// bits above); a negative word means none.

#include <iosfwd>

class BinInput;
class BinOutput;

class BinMagic {
public:
    BinMagic() = default;
    explicit BinMagic(int word) : word_(word) {}
    // Reads the word from the stream (0 when the read fails) and reports the
    // assertion "magic_ == magic" when it differs from `expected`.
    BinMagic(BinInput& in, int expected);
    ~BinMagic() = default;

    void set(int word) { word_ = word; }
    // A negative type is stored as the word itself; otherwise the version
    // keeps to its low byte.
    void set(int type, int version);

    int word() const { return word_; }
    // -1 for a negative word.
    int type() const { return word_ < 0 ? -1 : word_ >> 8; }
    int version() const { return word_ < 0 ? -1 : word_ & 0xFF; }

    // Reads one word into the holder (0 when the read fails); true when it was
    // read and has the type held before (the version may differ).
    bool read(BinInput& in);
    // Writes the word as one 32-bit integer; true when the stream took it.
    bool write(BinOutput& out) const;

private:
    int word_ = -1;
};

// "type version".
std::ostream& operator<<(std::ostream& out, const BinMagic& magic);
