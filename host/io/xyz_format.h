#pragma once
// Reading and writing plain-text XYZ scan files: one point per line.
//
//   3 numbers: x y z
//   6 numbers: x y z nx ny nz, or x y z r g b
//   9 numbers: x y z nx ny nz r g b
//
// The last three of six numbers are read as the whole file holds them:
// normals when every line's three have unit length within rounding (or are
// 0 0 0); else colours of 0..1 (scaled to 0..255) when every one of them is
// within 0..1; else colours 0..255 (the usual colour export) when every one
// is a whole number 0..255. Six numbers that are none of these are refused
// at the line where the last of these readings fails, naming the first line
// that breaks each. Colours of nine numbers are whole numbers 0..255.
// Normal columns that are 0 0 0 on every line mean "no normals": that is how
// the writer stores colours of points without normals. Numbers are separated
// by spaces and tabs, or by commas (with optional spaces around them), not by
// both on one line. Blank lines and lines starting with '#' or "//" are
// skipped. Every data line has the same number of values.
//
// Refused, with nothing loaded: another count of numbers, a line with a
// different count from the first data line, a value that is not a number
// (or beyond the range of a double), a coordinate or normal that is not
// finite, a normal that does not fit the float it is kept in, a colour that
// is not a whole number 0..255. Errors read "<file>: line N: reason" or "<file>: reason".
//
// Written: the shortest text that reads back as exactly the same double, one
// space between values, colours as whole numbers 0..255, through a temporary
// file renamed into place.

#include <string>
#include <vector>

#include "host/io/scan_cloud.h"

// Reads `path` into `cloud`. On failure `cloud` is left as it was and `error`
// says why.
bool readXyz(const std::string& path, ScanCloud& cloud, std::string& error);
// The same from the bytes of a file already in memory, named `name` in
// messages.
bool readXyzBytes(const std::string& name, std::vector<unsigned char> bytes, ScanCloud& cloud,
                  std::string& error);

struct XyzWriteOptions {
    // Which points to write (asked twice per point: checking, then writing;
    // it must answer the same both times). Empty: all.
    ScanPointFilter keep;
    // Stops the write (see AtomicFile::setCancelCheck).
    ScanWriteCancel cancelled;
    // With a group the file waits in it for its rename (AtomicFileGroup).
    AtomicFileGroup* group = nullptr;
};

// Writes the points of `cloud` that `options.keep` selects. Refused when the
// record is inconsistent or a written coordinate or normal is not finite.
bool writeXyz(const std::string& path, const ScanCloud& cloud, const XyzWriteOptions& options,
              std::string& error);
