#include "host/io/scan_file.h"

#include <iostream>

#include <cctype>

#include "host/io/ply_format.h"
#include "host/io/ptx_format.h"
#include "host/io/scan_text.h"
#include "host/io/xyz_format.h"

namespace {

struct Extension {
    const char* text;
    ScanFileType type;
};

constexpr Extension kExtensions[] = {
    {".ply", ScanFileType::Ply}, {".xyz", ScanFileType::Xyz}, {".txt", ScanFileType::Xyz},
    {".asc", ScanFileType::Xyz}, {".ptx", ScanFileType::Ptx},
};

}  // namespace

const char* knownScanFileExtensions() {
    return ".ply, .xyz, .txt, .asc, .ptx";
}

bool scanFileTypeOf(const std::string& path, ScanFileType& type, std::string& error) {
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) {
        error = path + ": no file name extension to tell the scan file type (known: " +
                knownScanFileExtensions() + ")";
        return false;
    }
    std::string extension = name.substr(dot);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const Extension& known : kExtensions) {
        if (extension == known.text) {
            type = known.type;
            return true;
        }
    }
    error = path + ": unknown scan file type " + quoted(name.substr(dot)) +
            " (known: " + knownScanFileExtensions() + ")";
    return false;
}

bool readScanFile(const std::string& path, std::vector<ScanCloud>& clouds, std::string& error) {
    ScanFileType type;
    if (!scanFileTypeOf(path, type, error)) return false;
    if (type == ScanFileType::Ptx) return readPtx(path, clouds, error);
    ScanCloud cloud;
    const bool read =
        type == ScanFileType::Ply ? readPly(path, cloud, error) : readXyz(path, cloud, error);
    if (!read) return false;
    clouds.clear();
    clouds.push_back(std::move(cloud));
    return true;
}

bool readScanFile(const std::string& path, ScanCloud& cloud, std::string& error) {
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
    if (!scanFileTypeOf(path, type, error)) return false;
    switch (type) {
        case ScanFileType::Ply: {
            PlyWriteOptions ply;
            ply.encoding = options.plyEncoding;
            ply.floatPositions = options.plyFloatPositions;
            ply.keep = options.keep;
            ply.cancelled = options.cancelled;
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
            error = path + ": PTX files are read, not written (save to .ply or .xyz)";
            return false;
        case ScanFileType::Xyz: {
            XyzWriteOptions xyz;
            xyz.keep = options.keep;
            xyz.cancelled = options.cancelled;
            if (!writeXyz(path, cloud, xyz, error)) return false;
            // XYZ has no place for them: the user is told what the file lacks.
            if (cloud.hasScanLines())
                std::cerr << path << ": the scan lines were left out (XYZ holds points only; "
                          << "save to .ply to keep them)\n";
            return true;
        }
    }
    return false;
}
