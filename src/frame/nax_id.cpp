/*
 * Compares, creates, prints, parses and streams 16-byte identifiers held as one 32-bit, two 16-bit
 * and eight 8-bit fields. There are two text forms: a braced one of fixed width, read back by
 * position, and a comma-separated one, read back field by field. The braced parser answers a bad
 * text with a default identifier, the value null() has, while creation and binary reading report
 * failure by false and leave the object as it was.
 */
#include "frame/nax_id.h"

#include <cstdio>
#include <cstring>
#include <iomanip>
#include <random>
#include <sstream>
#include <string>

#include "data/io/bin_input.h"
#include "data/io/bin_output.h"

NaxID::NaxID(uint32_t data1, uint16_t data2, uint16_t data3, uint8_t b0, uint8_t b1, uint8_t b2,
             uint8_t b3, uint8_t b4, uint8_t b5, uint8_t b6, uint8_t b7)
    : data1_(data1), data2_(data2), data3_(data3), data4_{b0, b1, b2, b3, b4, b5, b6, b7} {}

NaxID::NaxID(uint32_t data1, uint16_t data2, uint16_t data3, const uint8_t* data4)
    : data1_(data1), data2_(data2), data3_(data3) {
    std::memcpy(data4_, data4, sizeof data4_);
}

const NaxID& NaxID::null() {
    static const NaxID kNull;
    return kNull;
}

bool NaxID::operator==(const NaxID& other) const {
    return data1_ == other.data1_ && data2_ == other.data2_ && data3_ == other.data3_ &&
           std::memcmp(data4_, other.data4_, sizeof data4_) == 0;
}

// The eight bytes decide last, compared as unsigned values by memcmp, so neither of two
// identifiers is less than the other exactly when operator== holds.
bool NaxID::operator<(const NaxID& other) const {
    if (data1_ != other.data1_) return data1_ < other.data1_;
    if (data2_ != other.data2_) return data2_ < other.data2_;
    if (data3_ != other.data3_) return data3_ < other.data3_;
    return std::memcmp(data4_, other.data4_, sizeof data4_) < 0;
}

NaxID& NaxID::operator=(const NaxID& other) {
    if (!(*this == other)) copyFrom(other);
    return *this;
}

void NaxID::copyFrom(const NaxID& other) {
    data1_ = other.data1_;
    data2_ = other.data2_;
    data3_ = other.data3_;
    std::memcpy(data4_, other.data4_, sizeof data4_);
}

bool NaxID::createNew() {
    uint8_t bytes[16];
    try {
        std::random_device source;
        for (int i = 0; i < 16; i += 4) {
            const uint32_t word = source();
            std::memcpy(bytes + i, &word, 4);
        }
    } catch (...) {
        return false;
    }
    uint32_t data1;
    uint16_t data2, data3;
    std::memcpy(&data1, bytes, 4);
    std::memcpy(&data2, bytes + 4, 2);
    std::memcpy(&data3, bytes + 6, 2);
    // The mask keeps the low 12 random bits and the top four are set: 0xABCD becomes 0x4BCD.
    data3 = static_cast<uint16_t>((data3 & 0x0FFF) | 0x4000);   // version 4
    // Only the top two bits are fixed, to binary 10: 0xFF becomes 0xBF and 0x05 becomes 0x85.
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    copyFrom(NaxID(data1, data2, data3, bytes + 8));
    return true;
}

LumCString NaxID::toText() const {
    std::ostringstream out;
    // setw applies to the next item only, so it is repeated for each field, while hex and the fill
    // character stay in force. The result has 38 characters, the length fromText requires.
    out << std::hex << std::nouppercase << std::setfill('0') << '{' << std::setw(8) << data1_ << '-'
        << std::setw(4) << data2_ << '-' << std::setw(4) << data3_ << '-';
    for (int i = 0; i < 8; ++i) {
        if (i == 2) out << '-';
        out << std::setw(2) << static_cast<unsigned>(data4_[i]);
    }
    out << '}';
    return LumCString(out);
}

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads `length` characters from `text` as a hex number: leading blanks
// skipped, stopping at the first non-hex character; false when the piece does
// not begin with a hex digit.
bool readHexPiece(const char* text, int length, uint32_t* value) {
    int i = 0;
    while (i < length && text[i] == ' ')
        ++i;
    // A piece of blanks only fails too, and *value is then left unwritten.
    if (i == length || hexValue(text[i]) < 0) return false;
    uint32_t result = 0;
    // Callers pass at most eight characters, so the shifts lose no bits; "1g" gives 1.
    for (; i < length && hexValue(text[i]) >= 0; ++i)
        result = (result << 4) | hexValue(text[i]);
    *value = result;
    return true;
}

}  // namespace

NaxID NaxID::fromText(const char* text) {
    if (lumStrLen(text) != 38) return NaxID();
    uint32_t d1, d2, d3, b[8];
    // The offsets follow the layout of toText: the opening brace at 0 and the dashes at 9, 14, 19
    // and 24 are stepped over by position, not compared.
    if (!readHexPiece(text + 1, 8, &d1) || !readHexPiece(text + 10, 4, &d2) ||
        !readHexPiece(text + 15, 4, &d3) || !readHexPiece(text + 20, 2, &b[0]) ||
        !readHexPiece(text + 22, 2, &b[1]))
        return NaxID();
    for (int i = 0; i < 6; ++i)
        if (!readHexPiece(text + 25 + 2 * i, 2, &b[2 + i])) return NaxID();
    return NaxID(d1, static_cast<uint16_t>(d2), static_cast<uint16_t>(d3),
                 static_cast<uint8_t>(b[0]), static_cast<uint8_t>(b[1]), static_cast<uint8_t>(b[2]),
                 static_cast<uint8_t>(b[3]), static_cast<uint8_t>(b[4]), static_cast<uint8_t>(b[5]),
                 static_cast<uint8_t>(b[6]), static_cast<uint8_t>(b[7]));
}

LumCString NaxID::toCommaText() const {
    char buffer[160];
    // No field is padded, so 5 gives "0x5"; the longest possible text has 74 characters and fits
    // the buffer.
    std::snprintf(buffer, sizeof buffer,
                  "0x%x, 0x%x, 0x%x, 0x%x, 0x%x, 0x%x, 0x%x, 0x%x, 0x%x, 0x%x, 0x%x", data1_,
                  data2_, data3_, data4_[0], data4_[1], data4_[2], data4_[3], data4_[4], data4_[5],
                  data4_[6], data4_[7]);
    return LumCString(buffer);
}

NaxID NaxID::fromCommaText(const char* text) {
    if (!text) return NaxID();
    // Looks at no more than 150 characters, however long the text is.
    const std::string head(text, strnlen(text, 150));
    uint32_t fields[11] = {};
    size_t start = 0;
    for (int f = 0; f < 11 && start <= head.size(); ++f) {
        const size_t comma = head.find(',', start);
        const std::string piece =
            head.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        unsigned value = 0;
        // The first empty or non-hex piece ends the parse; the fields before it are kept and the
        // others stay 0, so "0x10,0x2,,7" gives 16, 2 and then zeros. %x itself accepts leading
        // blanks and the "0x".
        if (piece.empty() || std::sscanf(piece.c_str(), "%x", &value) != 1) break;
        fields[f] = value;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return NaxID(fields[0], static_cast<uint16_t>(fields[1]), static_cast<uint16_t>(fields[2]),
                 static_cast<uint8_t>(fields[3]), static_cast<uint8_t>(fields[4]),
                 static_cast<uint8_t>(fields[5]), static_cast<uint8_t>(fields[6]),
                 static_cast<uint8_t>(fields[7]), static_cast<uint8_t>(fields[8]),
                 static_cast<uint8_t>(fields[9]), static_cast<uint8_t>(fields[10]));
}

bool NaxID::read(BinInput& in) {
    // The fields go into locals first, so a stream that fails halfway cannot leave a mixed
    // identifier.
    uint32_t data1 = 0;
    uint16_t data2 = 0, data3 = 0;
    uint8_t data4[8] = {};
    if (!in.readUInts(&data1, 1) || !in.isGood()) return false;
    if (!in.readUShorts(&data2, 1) || !in.isGood()) return false;
    if (!in.readUShorts(&data3, 1) || !in.isGood()) return false;
    if (!in.readUChars(data4, 8) || !in.isGood()) return false;
    *this = NaxID(data1, data2, data3, data4);
    return true;
}

bool NaxID::write(BinOutput& out) const {
    // The && chain stops at the first failed write; the field order must match read().
    const bool written = out.writeUInts(&data1_, 1) && out.writeUShorts(&data2_, 1) &&
                         out.writeUShorts(&data3_, 1) && out.writeUChars(data4_, 8);
    return written && out.isGood();
}
