/*
 * Picks the reader or writer of a scan file from its name alone. The questions about a name go
 * through extensionOf and its one table, so that messages, type checks and dispatch agree. Reading
 * hands its clouds over after success. Writing asks writtenScanFileTypeOf first, then copies the
 * shared options into the format's own, and tells the user on std::cerr when scan lines were
 * renumbered or left out.
 */
#include "host/io/scan_file.h"

#include <iostream>

#include <cctype>

#include "host/io/ply_format.h"
#include "host/io/ptx_format.h"
#include "host/io/scan_text.h"
#include "host/io/xyz_format.h"

namespace {

// The text is in lower case and keeps its dot, since extensionOf compares it with the lowered end
// of the name.
struct Extension {
    const char* text;
    ScanFileType type;
    bool written;  // a writer makes files of it
};

// The one list of scan file types: what `open` reads and what `save` writes.
constexpr Extension kExtensions[] = {
    {".ply", ScanFileType::Ply, true},  {".xyz", ScanFileType::Xyz, true},
    {".txt", ScanFileType::Xyz, true},  {".asc", ScanFileType::Xyz, true},
    {".ptx", ScanFileType::Ptx, false},
};

std::string extensionList(bool writtenOnly) {
    std::string list;
    for (const Extension& known : kExtensions)
        if (known.written || !writtenOnly)
            list += (list.empty() ? "" : ", ") + std::string(known.text);
    return list;
}

// The entry of the name's extension; null with the refusal ending in
// `known` ("known: .ply, ...") otherwise.
const Extension* extensionOf(const std::string& path, const std::string& known,
                             std::string& error) {
    // The folders are cut off first, so that the dot in "scans.v2/cloud" is not taken for the
    // start of an extension.
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    // A name with nothing before its dot has no extension: ".ply" is refused, while "a.b.PLY" goes
    // on with ".PLY".
    if (dot == std::string::npos || dot == 0) {
        error = path + ": no file name extension to tell the scan file type (" + known + ")";
        return nullptr;
    }
    std::string extension = name.substr(dot);
    // tolower needs a value that fits unsigned char; a negative char passed as it stands would be
    // undefined behaviour.
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const Extension& candidate : kExtensions)
        if (extension == candidate.text) return &candidate;
    error = path + ": unknown scan file type " + quoted(name.substr(dot)) + " (" + known + ")";
    return nullptr;
}

}  // namespace

const char* knownScanFileExtensions() {
    // Static, so that the pointer returned stays valid after the call.
    static const std::string list = extensionList(false);
    return list.c_str();
}

const char* writtenScanFileExtensions() {
    static const std::string list = extensionList(true);
    return list.c_str();
}

bool scanFileTypeOf(const std::string& path, ScanFileType& type, std::string& error) {
    const Extension* known =
        extensionOf(path, std::string("known: ") + knownScanFileExtensions(), error);
    if (known) type = known->type;
    return known != nullptr;
}

bool writtenScanFileTypeOf(const std::string& path, ScanFileType& type, std::string& error) {
    // Ends both refusals: that of an unknown extension and that of a type without a writer.
    const std::string written = std::string("known for writing: ") + writtenScanFileExtensions();
    const Extension* known = extensionOf(path, written, error);
    if (!known) return false;
    if (!known->written) {
        std::string name = known->text + 1;
        for (char& c : name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        error = path + ": " + name + " files are read, not written (" + written + ")";
        return false;
    }
    type = known->type;
    return true;
}

bool readScanFile(const std::string& path, std::vector<ScanCloud>& clouds, std::string& error) {
    ScanFileType type;
    if (!scanFileTypeOf(path, type, error)) return false;
    // readPtx replaces clouds on success alone, so it can be given the caller's vector directly.
    if (type == ScanFileType::Ptx) return readPtx(path, clouds, error);
    // These readers fill a local cloud, and clouds is emptied after a success: a failed read costs
    // the caller nothing.
    ScanCloud cloud;
    const bool read =
        type == ScanFileType::Ply ? readPly(path, cloud, error) : readXyz(path, cloud, error);
    if (!read) return false;
    clouds.clear();
    clouds.push_back(std::move(cloud));
    return true;
}

bool readScanFile(const std::string& path, ScanCloud& cloud, std::string& error) {
    // Read aside, so that cloud stays as it was when the file fails or holds several scans.
    std::vector<ScanCloud> clouds;
    if (!readScanFile(path, clouds, error)) return false;
    if (clouds.size() != 1) {
        error = path + ": holds " + std::to_string(clouds.size()) + " scans, one was expected";
        return false;
    }
    cloud = std::move(clouds.front());
    return true;
}

bool writeScanFile(const std::string& path, const ScanCloud& cloud, const ScanWriteOptions& options,
                   std::string& error) {
    ScanFileType type;
    if (!writtenScanFileTypeOf(path, type, error)) return false;
    switch (type) {
        case ScanFileType::Ply: {
            // The writer sees what is copied here: a new shared option has no effect on PLY files
            // until it is copied too.
            PlyWriteOptions ply;
            ply.encoding = options.plyEncoding;
            ply.floatPositions = options.plyFloatPositions;
            ply.keep = options.keep;
            ply.cancelled = options.cancelled;
            ply.group = options.group;
            if (!writePly(path, cloud, ply, error)) return false;
            // Scan 0 marks the points on no line: the passes that came
            // numbered from 0 keep the numbers they are held with.
            if (cloud.hasScanLines() && cloud.scanLines.passesFromZero &&
                cloud.scanLines.firstPassWritten() == 1)
                std::cerr << path << ": passes saved numbered from 1 (opened from 0): scan 0 "
                          << "marks the points on no line (" << cloud.scanLines.pointsOnNoLine()
                          << ")\n";
            return true;
        }
        case ScanFileType::Ptx:
            return false;  // refused by writtenScanFileTypeOf
        case ScanFileType::Xyz: {
            // The encoding and float positions are not passed on, so they have no effect here.
            XyzWriteOptions xyz;
            xyz.keep = options.keep;
            xyz.cancelled = options.cancelled;
            xyz.group = options.group;
            if (!writeXyz(path, cloud, xyz, error)) return false;
            // XYZ has no place for them: the user is told what the file lacks.
            if (cloud.hasScanLines())
                std::cerr << path << ": the scan lines were left out (XYZ holds points only; "
                          << "save to .ply to keep them)\n";
            return true;
        }
    }
    // Each enumerator returns above; this gives a result for a value outside the enum.
    return false;
}
