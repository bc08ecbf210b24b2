#pragma once
// ChunkFileWriter: writes the module's chunked files and binary forms over a
// BinOutput. A chunk is a header word (type << 8 | version), the length of
// the whole chunk (header included) and the payload, which may hold nested
// chunks. The length is written as a placeholder when the chunk begins and
// filled in when it ends, so the output must be able to seek.
//
// Lengths are unsigned 32-bit (narrow) at format levels 1 to 9 and 64-bit
// (wide) at every other level; the default level 0 writes wide files. The
// file-header chunk (type 0x4C554D) records the choice in its version: 0
// narrow, 1 wide.
//
// The good flag is sticky: once a step fails it stays false; write errors of
// the output show through the output's own isGood. The caller asks isGood at
// the end.

#include <cstdint>

#include "runtime/iter_stack.h"

class BinOutput;
class LumCString;
class LumWString;
class Matrix4;
class NaxID;
class NaxVector;
struct Double4;

class ChunkFileWriter {
public:
    // No output, good, manages a whole file, level 0.
    ChunkFileWriter();
    // Writes to `output` (not owned) at the output's format level. A writer
    // that closes the file ends every chunk still open when it is done and
    // flushes the output; one that does not leaves unended chunks alone.
    ChunkFileWriter(BinOutput* output, bool closesFile);
    ChunkFileWriter(const ChunkFileWriter&) = delete;
    ChunkFileWriter& operator=(const ChunkFileWriter&) = delete;
    // Finishes the output (see attach) and frees the stack.
    ~ChunkFileWriter();

    // Creates the file (truncating it) with the writer's format level, owns
    // it, manages it as a whole file and begins the file-header chunk. False
    // when the file cannot be created, or when the writer already has an
    // output ("!bo_").
    bool open(const LumWString& path);
    // Begins the file-header chunk on the current output; answers isGood.
    bool beginFileHeader();

    // Begins a chunk at the output's logical end. The version must be 0 to
    // 255: a wider one is reported ("version >= 0 && version <= 255") and
    // only its low 8 bits are written, so the type stays intact.
    void beginChunk(int type, int version);
    // Begins a guid-based chunk (type 0xB0002) and writes the id; the caller
    // writes the rest and ends the chunk.
    void beginGuidChunk(const NaxID& id, int version);
    // Fills in the length of the innermost open chunk and leaves it. A narrow
    // length that does not fit 32 bits is written as 0xFFFFFFFF and makes the
    // writer bad. Without an open chunk it reports "start_.count() > 0" and
    // writes nothing.
    void endChunk();
    // Chunks begun and not yet ended.
    int openChunks() const { return start_.count(); }

    // Takes another output (not owned, not closing, level from the output),
    // after finishing the current one as the destructor does: a writer that
    // closes its file ends every open chunk, flushes the output and deletes
    // it when owned. True at once for the output already held.
    bool attach(BinOutput* output);
    // Ends the innermost open chunk; a writer that closes its file then
    // flushes the output and deletes it when owned. The output is dropped.
    void close();

    // The output; reports "bo_" when there is none.
    BinOutput* output();
    bool hasOutput() const { return output_ != nullptr; }
    // The good flag and the output's own state.
    bool isGood() const;
    void setBad() { good_ = false; }
    int formatLevel() const { return formatLevel_; }
    // Sets the writer's level and the output's; true.
    bool setFormatLevel(int level);
    // Whether lengths are written 32 bits wide at the current level.
    bool narrowLengths() const { return formatLevel_ >= 1 && formatLevel_ <= 9; }

    // One value each, through the output. Nothing is written (and the writer
    // is bad) without an output.
    ChunkFileWriter& writeBool(bool value);
    ChunkFileWriter& writeChar(char value);
    ChunkFileWriter& writeInt(int value);
    ChunkFileWriter& writeFloat(float value);
    ChunkFileWriter& writeDouble(double value);

    // Complete chunks of the fixed-payload types, each version 0.
    void writeVector(const NaxVector& v);    // 0x10000
    void writeCString(const LumCString& s);  // 0x10003; a null text gives an empty payload
    void writeMatrix(const Matrix4& m);      // 0x10004
    void writeWString(const LumWString& s);  // 0x10005
    void writeQuad(const Double4& q);        // 0x10007
    void writeId(const NaxID& id);           // 0x10008

    // The writer the binary string forms share (one per thread). It is
    // attached afresh to the stream of every call.
    static ChunkFileWriter& stringWriter();

private:
    // The output when there is one; otherwise reports "bo_", makes the
    // writer bad and answers null.
    BinOutput* outputOrBad();
    // The teardown of the destructor and of attach.
    void finish();

    IterStack<int64_t> start_;  // header positions of the open chunks
    BinOutput* output_ = nullptr;
    bool ownsOutput_ = false;
    bool good_ = true;
    bool closesFile_ = true;
    int formatLevel_ = 0;
};
