/*
 * Parses the text header of a PLY file into a PlyHeader and answers questions about its scalar
 * types and elements. readPlyHeader takes lines from a ScanInput one at a time, splits each into
 * words and acts on the first word, until end_header or the first error. A property attaches to
 * the element declared last, so the order of lines carries meaning. One table of type names serves
 * both the parser, which looks types up by name, and the size and name queries, which index it by
 * enum value.
 */
#include "host/io/ply_header.h"

#include <charconv>
#include <unordered_set>

#include "host/io/scan_input.h"
#include "host/io/scan_text.h"

namespace {

// A file whose first line is longer is not a PLY file; no header is larger
// (its lines, long comments included, share this bound).
constexpr std::size_t kMaxFirstLine = 4096;
constexpr std::uint64_t kMaxHeaderBytes = 1u << 20;

// Two accepted spellings of one scalar type, with its size in bytes in a binary body.
struct TypeName {
    const char* classic;
    const char* sized;
    PlyType type;
    std::size_t size;
};

// The rows must stand in the order of PlyType's values: plyTypeSize and plyTypeName use the enum
// as an index here. A row out of place would give wrong sizes without any error.
constexpr TypeName kTypes[] = {
    {"char", "int8", PlyType::Int8, 1},        {"uchar", "uint8", PlyType::UInt8, 1},
    {"short", "int16", PlyType::Int16, 2},     {"ushort", "uint16", PlyType::UInt16, 2},
    {"int", "int32", PlyType::Int32, 4},       {"uint", "uint32", PlyType::UInt32, 4},
    {"float", "float32", PlyType::Float32, 4}, {"double", "float64", PlyType::Float64, 8},
};

// Splits at runs of spaces, tabs and carriage returns, so a CRLF ending leaves no stray character
// on the last word. The words are views into the caller's text and hold only as long as it does; a
// blank line gives an empty vector.
std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            ++i;
        // Trailing separators leave start at the end of the line; the test keeps that from adding
        // an empty word.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

}  // namespace

std::size_t plyTypeSize(PlyType type) {
    return kTypes[static_cast<int>(type)].size;
}

// Gives the classic spelling even when the header used the sized one: int32 comes back as int.
const char* plyTypeName(PlyType type) {
    return kTypes[static_cast<int>(type)].classic;
}

// Leaves type untouched when the name is unknown. The match is case-sensitive.
bool plyTypeFromName(std::string_view name, PlyType& type) {
    for (const TypeName& t : kTypes) {
        if (name == t.classic || name == t.sized) {
            type = t.type;
            return true;
        }
    }
    return false;
}

// Decides by exclusion, so a further floating type added to PlyType would count as an integer
// until it is named here.
bool plyTypeIsInteger(PlyType type) {
    return type != PlyType::Float32 && type != PlyType::Float64;
}

bool PlyElement::hasLists() const {
    for (const PlyProperty& p : properties) {
        if (p.isList) return true;
    }
    return false;
}

// The fewest bytes one binary record can take. A list adds only its count, since it may be empty:
// x, y, z as double give 24, a list of int counted by uchar gives 1.
std::size_t PlyElement::minBinarySize() const {
    std::size_t size = 0;
    for (const PlyProperty& p : properties)
        size += plyTypeSize(p.isList ? p.countType : p.type);
    return size;
}

// Index of the property within the element, or -1. Names are unique in an element that
// readPlyHeader built, so the first match is the only one.
int PlyElement::find(std::string_view property) const {
    for (std::size_t i = 0; i < properties.size(); ++i) {
        if (properties[i].name == property) return static_cast<int>(i);
    }
    return -1;
}

// The header is reset first and filled as lines are read, so after a failure it holds whatever
// came before the bad line; use it only when this returns true. Error texts carry a line number
// where one applies, but no file name.
bool readPlyHeader(ScanInput& input, PlyHeader& header, std::string& error) {
    header = PlyHeader{};
    std::string_view line;
    auto failAt = [&](const std::string& reason) {
        error = "line " + std::to_string(input.lineNumber()) + ": " + reason;
        return false;
    };
    const std::string noEnd =
        "no end_header within the first " + std::to_string(kMaxHeaderBytes) + " bytes";
    // Reads the next line into the shared variable, replacing the previous one, which is why names
    // are copied into strings before they are stored.
    auto readLine = [&](std::size_t maxLength) {
        if (input.nextLine(line, maxLength)) return true;
        if (input.ioFailed()) {
            error = input.error();
        } else if (input.lineTooLong()) {
            // The line that did not fit is not counted yet, hence the one added to the number.
            error = "line " + std::to_string(input.lineNumber() + 1) + ": " + noEnd;
        } else {
            error = "file ends inside the header (no end_header line)";
        }
        return false;
    };

    if (!readLine(kMaxFirstLine)) {
        // These replace the general messages from readLine, which speak of a header; here nothing
        // has shown yet that the file is PLY at all.
        if (input.size() == 0) error = "empty file (not a PLY file)";
        if (input.lineTooLong()) error = "not a PLY file (it does not start with 'ply')";
        return false;
    }
    const std::vector<std::string_view> first = splitWords(line);
    if (first.size() != 1 || first[0] != "ply")
        return failAt("not a PLY file (it does not start with 'ply')");

    // Names seen so far: the elements', and the last element's properties
    // (properties always belong to the last element declared).
    std::unordered_set<std::string> elementNames;
    std::unordered_set<std::string> propertyNames;
    bool haveFormat = false;
    for (;;) {
        // Must come before the subtraction below: past the limit the unsigned difference would
        // wrap to a huge length.
        if (input.offset() >= kMaxHeaderBytes) {
            error = "line " + std::to_string(input.lineNumber() + 1) + ": " + noEnd;
            return false;
        }
        // Each line may use only what is left of the header's allowance: at offset 1000000, 48576
        // bytes remain of 1048576.
        if (!readLine(static_cast<std::size_t>(kMaxHeaderBytes - input.offset()))) return false;
        const std::vector<std::string_view> words = splitWords(line);
        if (words.empty()) continue;
        const std::string_view keyword = words[0];
        if (keyword == "comment" || keyword == "obj_info") {
            // Cut from the raw line and not rebuilt from the words, so spacing inside the text
            // survives. The keyword is the first word, so find stops at it and not at a later
            // repeat.
            std::string_view text =
                std::string_view(line).substr(line.find(keyword) + keyword.size());
            const size_t begin = text.find_first_not_of(" \t");
            const size_t last = text.find_last_not_of(" \t\r");
            const std::string_view body = begin == std::string_view::npos
                                              ? std::string_view()
                                              : text.substr(begin, last - begin + 1);
            if (keyword == "comment")
                header.comments.emplace_back(body);
            else
                header.objInfo.push_back({std::string(body), input.lineNumber()});
            continue;
        }
        if (keyword == "end_header") {
            if (words.size() != 1) return failAt("unexpected words after end_header");
            break;
        }
        if (keyword == "format") {
            if (haveFormat) return failAt("second format line");
            if (words.size() != 3) return failAt("expected 'format <encoding> 1.0'");
            if (words[1] == "ascii") {
                header.encoding = PlyEncoding::Ascii;
            } else if (words[1] == "binary_little_endian") {
                header.encoding = PlyEncoding::BinaryLittleEndian;
            } else if (words[1] == "binary_big_endian") {
                header.encoding = PlyEncoding::BinaryBigEndian;
            } else {
                return failAt("unknown format " + quoted(words[1]));
            }
            if (words[2] != "1.0" && words[2] != "1") {
                return failAt("unsupported PLY version " + quoted(words[2]) + " (1.0 is read)");
            }
            haveFormat = true;
            continue;
        }
        if (keyword == "element") {
            if (words.size() != 3) return failAt("expected 'element <name> <count>'");
            PlyElement element;
            element.name = std::string(words[1]);
            element.line = input.lineNumber();
            const std::string_view count = words[2];
            // Parsing stops at the first character that is not a digit, so the end is checked too:
            // 12x and 1.5 are refused, as is a number too large for the count.
            const auto [end, ec] =
                std::from_chars(count.data(), count.data() + count.size(), element.count);
            if (ec != std::errc() || end != count.data() + count.size()) {
                return failAt("element count " + quoted(count) + " is not a whole number");
            }
            if (!elementNames.insert(element.name).second) {
                return failAt("second element named " + quoted(element.name));
            }
            // Property names need to be unique only within their element; without this, a second
            // element could not have an x of its own.
            propertyNames.clear();
            header.elements.push_back(std::move(element));
            continue;
        }
        if (keyword == "property") {
            if (header.elements.empty()) return failAt("property before any element");
            PlyProperty property;
            property.line = input.lineNumber();
            // The word list in second place settles the form, and with it which words hold the
            // types and the name.
            if (words.size() >= 2 && words[1] == "list") {
                if (words.size() != 5) {
                    return failAt("expected 'property list <count type> <item type> <name>'");
                }
                property.isList = true;
                if (!plyTypeFromName(words[2], property.countType)) {
                    return failAt("unknown property type " + quoted(words[2]));
                }
                if (!plyTypeIsInteger(property.countType)) {
                    return failAt("list count type " + quoted(words[2]) +
                                  " is not an integer type");
                }
                if (!plyTypeFromName(words[3], property.type)) {
                    return failAt("unknown property type " + quoted(words[3]));
                }
                property.name = std::string(words[4]);
            } else {
                if (words.size() != 3) return failAt("expected 'property <type> <name>'");
                if (!plyTypeFromName(words[1], property.type)) {
                    return failAt("unknown property type " + quoted(words[1]));
                }
                property.name = std::string(words[2]);
            }
            PlyElement& element = header.elements.back();
            // The set takes a copy of the name, so it can still be quoted in the message and moved
            // into the element afterwards.
            if (!propertyNames.insert(property.name).second) {
                return failAt("second property named " + quoted(property.name) + " in element " +
                              quoted(element.name));
            }
            element.properties.push_back(std::move(property));
            continue;
        }
        if (keyword == "ply") return failAt("'ply' inside the header");
        return failAt("unknown header keyword " + quoted(keyword));
    }
    // The format line may stand anywhere before end_header, so its absence can be judged only
    // here.
    if (!haveFormat) return failAt("end_header before any format line");
    return true;
}
