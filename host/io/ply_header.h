#pragma once
// The header of a PLY file (format 1.0): its encoding and its elements with
// their properties, and the parser that reads it line by line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ScanInput;

enum class PlyEncoding { Ascii, BinaryLittleEndian, BinaryBigEndian };

// The PLY scalar types; each has a classic and a sized name
// (char/int8, uchar/uint8, short/int16, ushort/uint16, int/int32,
// uint/uint32, float/float32, double/float64).
enum class PlyType : std::uint8_t { Int8, UInt8, Int16, UInt16, Int32, UInt32, Float32, Float64 };

std::size_t plyTypeSize(PlyType type);
// The classic name ("uchar", "float", ...).
const char* plyTypeName(PlyType type);
bool plyTypeFromName(std::string_view name, PlyType& type);
bool plyTypeIsInteger(PlyType type);

struct PlyProperty {
    std::string name;
    PlyType type = PlyType::Float32;  // the item type of a list
    bool isList = false;
    PlyType countType = PlyType::UInt8;  // lists only
    std::uint64_t line = 0;              // header line that declares it
};

struct PlyElement {
    std::string name;
    std::uint64_t count = 0;
    std::vector<PlyProperty> properties;
    std::uint64_t line = 0;

    bool hasLists() const;
    // Bytes of one record in a binary body with every list empty: the exact
    // size when there are no lists, the least otherwise.
    std::size_t minBinarySize() const;
    // Index of the property of that name, or -1.
    int find(std::string_view property) const;
};

struct PlyHeader {
    PlyEncoding encoding = PlyEncoding::Ascii;
    std::vector<PlyElement> elements;
    // The texts of the comment lines, in order (after "comment " and with
    // the blanks around them removed).
    std::vector<std::string> comments;
    // The obj_info lines ("num_cols 640"), in order, with the line of each.
    struct Info {
        std::string text;
        std::uint64_t line = 0;
    };
    std::vector<Info> objInfo;
};

// Reads the header from the start of `input` up to and including the
// "end_header" line, leaving the input at the first byte of the body.
// On failure, error reads "line N: reason" or just the reason.
bool readPlyHeader(ScanInput& input, PlyHeader& header, std::string& error);
