#pragma once
// Reading and writing 16-bit, 32-bit, float and double values on an open
// standard I/O FILE* in a stated byte order, whatever the machine's own:
// little-endian (LE, least significant byte first) or big-endian (BE, most
// significant byte first); floats and doubles as their IEEE bytes in that
// order. For exchange files written directly on a FILE* rather than through
// the binary streams.
//
// Every function answers bool: single-value functions whether the value was
// transferred, array functions whether all n values were (n = 0 transfers
// nothing and answers true). A failure leaves the file position after what
// was transferred; earlier values of an array call stay read or written.
// A null file answers false.

#include <cstdio>

// Reverses n bytes in place.
void reverseBytes(char* bytes, unsigned n);

bool fileReadShortLE(FILE* file, short* value);
bool fileReadShortsLE(FILE* file, short* values, unsigned n);
bool fileReadShortBE(FILE* file, short* value);
bool fileReadShortsBE(FILE* file, short* values, unsigned n);
bool fileWriteShortLE(FILE* file, const short* value);
bool fileWriteShortsLE(FILE* file, const short* values, unsigned n);
bool fileWriteShortBE(FILE* file, const short* value);
bool fileWriteShortsBE(FILE* file, const short* values, unsigned n);

bool fileReadUShortLE(FILE* file, unsigned short* value);
bool fileReadUShortsLE(FILE* file, unsigned short* values, unsigned n);
bool fileReadUShortBE(FILE* file, unsigned short* value);
bool fileReadUShortsBE(FILE* file, unsigned short* values, unsigned n);
bool fileWriteUShortLE(FILE* file, const unsigned short* value);
bool fileWriteUShortsLE(FILE* file, const unsigned short* values, unsigned n);
bool fileWriteUShortBE(FILE* file, const unsigned short* value);
bool fileWriteUShortsBE(FILE* file, const unsigned short* values, unsigned n);

bool fileReadIntLE(FILE* file, int* value);
bool fileReadIntsLE(FILE* file, int* values, unsigned n);
bool fileReadIntBE(FILE* file, int* value);
bool fileReadIntsBE(FILE* file, int* values, unsigned n);
bool fileWriteIntLE(FILE* file, const int* value);
bool fileWriteIntsLE(FILE* file, const int* values, unsigned n);
bool fileWriteIntBE(FILE* file, const int* value);
bool fileWriteIntsBE(FILE* file, const int* values, unsigned n);

bool fileReadUIntLE(FILE* file, unsigned* value);
bool fileReadUIntsLE(FILE* file, unsigned* values, unsigned n);
bool fileReadUIntBE(FILE* file, unsigned* value);
bool fileReadUIntsBE(FILE* file, unsigned* values, unsigned n);
bool fileWriteUIntLE(FILE* file, const unsigned* value);
bool fileWriteUIntsLE(FILE* file, const unsigned* values, unsigned n);
bool fileWriteUIntBE(FILE* file, const unsigned* value);
bool fileWriteUIntsBE(FILE* file, const unsigned* values, unsigned n);

bool fileReadFloatLE(FILE* file, float* value);
bool fileReadFloatsLE(FILE* file, float* values, unsigned n);
bool fileReadFloatBE(FILE* file, float* value);
bool fileReadFloatsBE(FILE* file, float* values, unsigned n);
bool fileWriteFloatLE(FILE* file, const float* value);
bool fileWriteFloatsLE(FILE* file, const float* values, unsigned n);
bool fileWriteFloatBE(FILE* file, const float* value);
bool fileWriteFloatsBE(FILE* file, const float* values, unsigned n);

bool fileReadDoubleLE(FILE* file, double* value);
bool fileReadDoublesLE(FILE* file, double* values, unsigned n);
bool fileReadDoubleBE(FILE* file, double* value);
bool fileReadDoublesBE(FILE* file, double* values, unsigned n);
bool fileWriteDoubleLE(FILE* file, const double* value);
bool fileWriteDoublesLE(FILE* file, const double* values, unsigned n);
bool fileWriteDoubleBE(FILE* file, const double* value);
bool fileWriteDoublesBE(FILE* file, const double* values, unsigned n);
