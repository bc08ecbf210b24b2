#pragma once
// Reading PTX files, the text form of terrestrial scanners: one or more
// scans in a row, each
//   columns                 a whole number 1..32767
//   rows                    a whole number 1..32767
//   x y z                   the scanner's position
//   x y z                   its X axis
//   x y z                   its Y axis
//   x y z                   its Z axis
//   a b c d                 a 4 x 4 transform, four lines, the translation
//   ...                     in the fourth
// then columns x rows lines "x y z intensity" or "x y z intensity r g b",
// column after column, each from the first row to the last: line k is cell
// (row k mod rows, column k / rows). x = y = z = 0 is a cell without a
// return. Lines end with LF or CRLF; blank lines may end the file.
//
// Each scan becomes a cloud with a grid (ScanCloud::grid): its returns in
// grid order (row, then column), each (x, y, z, 1) times the transform; the
// scanner at the header's position with the header's axes; colours from
// r g b (0..255), or else grey from the intensity clamped to 0..1.
//
// Refused, with nothing loaded: a line with too few or too many values or
// one that is not a number, values that are not finite, a value count that
// changes within a scan (a cell without a return may be written
// "0 0 0 intensity" among lines with colours), rows or columns outside
// 1..32767, a scan cut short, a colour outside 0..255. Errors read
// "<file>: line N: reason" or "<file>: reason".

#include <string>
#include <vector>

#include "host/io/scan_cloud.h"

// Reads every scan of `path`, one cloud each. On failure `scans` is left as
// it was and `error` says why.
bool readPtx(const std::string& path, std::vector<ScanCloud>& scans, std::string& error);
// The same from the bytes of a file already in memory, named `name` in
// messages.
bool readPtxBytes(const std::string& name, std::vector<unsigned char> bytes,
                  std::vector<ScanCloud>& scans, std::string& error);
