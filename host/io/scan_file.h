#pragma once
// Scan files by their extension (case-insensitive): ".ply" is PLY, ".xyz",
// ".txt" and ".asc" are XYZ text, ".ptx" is PTX (read only: one or more
// ordered scans). Reading and writing go to the format's reader or writer;
// any other name is refused with the list of known ones.

#include <string>
#include <vector>

#include "host/io/ply_header.h"
#include "host/io/scan_cloud.h"

enum class ScanFileType { Ply, Xyz, Ptx };

// The type of a file by its name's extension. False with the reason
// ("<file>: unknown scan file type '.las' (known: ...)") otherwise.
bool scanFileTypeOf(const std::string& path, ScanFileType& type, std::string& error);

// The known extensions, for messages and help texts: ".ply, .xyz, .txt, .asc,
// .ptx".
const char* knownScanFileExtensions();
// Those a file is written to: ".ply, .xyz, .txt, .asc".
const char* writtenScanFileExtensions();
// The type a file of this name is written as. False with the reason
// ("<file>: unknown scan file type '.las' (known for writing: ...)", a PTX
// name: "<file>: PTX files are read, not written (...)") otherwise: what
// writeScanFile refuses, so that a script is checked before it runs.
bool writtenScanFileTypeOf(const std::string& path, ScanFileType& type, std::string& error);

// Reads a scan file of any known type: one cloud, or one per scan of a PTX
// file. On failure `clouds` is left as it was.
bool readScanFile(const std::string& path, std::vector<ScanCloud>& clouds, std::string& error);
// The same for a file of one cloud (a PTX file of several scans is refused).
bool readScanFile(const std::string& path, ScanCloud& cloud, std::string& error);

struct ScanWriteOptions {
    // Which points to write (asked twice per point); empty: all.
    ScanPointFilter keep;
    // Stops the write, leaving nothing written (see AtomicFile::setCancelCheck).
    ScanWriteCancel cancelled;
    // With a group the file waits in it for its rename (AtomicFileGroup).
    AtomicFileGroup* group = nullptr;
    // PLY only.
    PlyEncoding plyEncoding = PlyEncoding::BinaryLittleEndian;
    bool plyFloatPositions = false;
};

// Writes a scan file of the type its name says, all or nothing. PTX files
// are refused (read, not written); an XYZ file gets the points alone (a
// grid is dropped).
bool writeScanFile(const std::string& path, const ScanCloud& cloud, const ScanWriteOptions& options,
                   std::string& error);
