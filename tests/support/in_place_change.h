#pragma once
// A file changed in place behind its size and modification time: one byte
// is overwritten through the file's own inode and the modification time put
// back, so that size, time and file number are all as they were and only
// the bytes tell the file from before (what a reload's check of its source
// cannot see).

#include <cstdint>
#include <string>

// Writes `value` over the byte at `at` of the file at `path` (counted from
// the end when negative: -1 is the last byte) and puts back the file's
// access and modification times. False when the file cannot be changed so.
bool changeByteInPlace(const std::string& path, std::int64_t at, unsigned char value);
