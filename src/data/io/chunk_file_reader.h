#pragma once
// ChunkFileReader: reads the chunks a ChunkFileWriter wrote, over a BinInput.
// Reading a chunk is: beginChunk (or expectChunk), read the values known to
// the reader, endChunk, which moves to the chunk's end whatever was read, so
// unread trailing data (newer fields, unknown child chunks) is skipped.
//
// Only an input with a measured size can carry chunks: a chunk is accepted
// only when it is at least as long as its header and ends within the input.
// Nesting is not compared with the enclosing chunk (a child may claim an end
// beyond its parent's), but nothing is ever read outside the input, and no
// count read is trusted beyond the bytes the input holds.
//
// The width of the length fields is decided by the file-header chunk
// (0x4C554D) and kept in the input: version 0 narrow (32-bit), any other
// version wide (64-bit); while undecided, lengths are read 32 bits wide.
//
// The good flag is sticky: once a step fails, the reader stops seeking,
// beginChunk answers false, atChunkEnd true and bytesLeft 0, so read loops
// end; the caller asks isGood at the end.

#include <cstdint>

#include "runtime/iter_stack.h"

class BinInput;
class LumCString;
class LumWString;
class Matrix4;
class NaxID;
class NaxVector;
struct Double4;

class ChunkFileReader {
public:
    // No input, not good.
    ChunkFileReader();
    // Reads `input` (not owned); good.
    explicit ChunkFileReader(BinInput* input);
    ChunkFileReader(const ChunkFileReader&) = delete;
    ChunkFileReader& operator=(const ChunkFileReader&) = delete;
    // Ends the innermost open chunk (as close does) and deletes an owned input.
    ~ChunkFileReader();

    // Opens the file, owns it, becomes good and reads the file header. False
    // when the path cannot be read or opened, or when the reader already has
    // an input ("!bi_"). A bad header shows only in isGood.
    bool open(const LumWString& path);
    // Opens the next chunk and answers whether it is a file header of version
    // 0 or 1 (the reader is bad otherwise). The header chunk stays open.
    bool readFileHeader();

    // Opens the next chunk: reads its header, and for a guid-based chunk its
    // id. False, with the input back at the chunk's start and the reader bad,
    // when the reader is bad already or the chunk is shorter than its header
    // (and, for a guid-based chunk, its id) or ends beyond the input.
    bool beginChunk();
    // beginChunk, and the chunk must be of `type` (and at most `maxVersion`);
    // another type or a newer version makes the reader bad. False without
    // further change when beginChunk failed.
    bool expectChunk(int type);
    bool expectChunk(int type, int maxVersion);
    // Leaves the innermost chunk, positioned at its end when the reader is
    // good; answers the good flag. Without an open chunk it reports
    // "end_.size() > 0 || !good_" (when good) and answers false.
    bool endChunk();
    // The reader is bad, or the position is at or past the innermost chunk's
    // end (the input's end when no chunk is open).
    bool atChunkEnd();
    // Skips the next chunk whole; answers isGood.
    bool skipChunk();
    // Whether the next chunk is of `type`; the position is unchanged.
    // *version (when given) is -1, or the chunk's version on true.
    bool peekChunk(int type, int* version);
    // Whether the next chunk is a valid guid-based chunk holding `id`; the
    // position is unchanged and the reader's state too.
    bool peekGuidChunk(const NaxID& id, int* version);
    // The next header word's type (word >> 8, arithmetic) or the whole word,
    // the position unchanged; -1 when it cannot be read.
    int peekType();
    int peekWord();
    int chunkType() const { return type_; }
    int chunkVersion() const { return version_; }
    // The id of the last guid-based chunk (all zero before the first).
    const NaxID& chunkId();
    // Open chunks.
    int openChunks() const { return end_.count(); }
    // Bytes between the position and the innermost chunk's end (the input's
    // end when no chunk is open); 0 when the reader is bad or past the end.
    // Reports "bi_" without an input.
    int64_t bytesLeft();

    // The input; reports "bi_" when there is none.
    BinInput* input();
    bool hasInput() const { return input_ != nullptr; }
    // The good flag and the input's own state.
    bool isGood() const;
    void setBad() { good_ = false; }

    // Takes another input (not owned) and becomes good, after releasing the
    // current one as the destructor does; the open chunks are forgotten
    // without seeking. True at once for the input already held.
    bool attach(BinInput* input);
    // Ends the innermost open chunk, closes and deletes an owned input, drops
    // the input and becomes bad.
    void close();

    // One value each into the caller's variable, which a short read leaves
    // unchanged and which makes the reader bad. They do not look at chunk
    // bounds, and they read even while the reader is bad.
    ChunkFileReader& readBool(bool& value);
    ChunkFileReader& readChar(char& value);
    ChunkFileReader& readInt(int& value);
    ChunkFileReader& readFloat(float& value);
    ChunkFileReader& readDouble(double& value);

    // Each consumes one whole chunk of its fixed-payload type and ends it;
    // another type makes the reader bad. The value is stored only when the
    // reader is still good; each answers isGood.
    bool readVector(NaxVector& v);  // 0x10000
    // 0x10003: the payload as the text (up to its first zero byte). Reads and
    // allocates nothing while the reader is bad; a wrong type leaves the
    // string unchanged.
    bool readCString(LumCString& s);
    bool readMatrix(Matrix4& m);  // 0x10004
    // 0x10005: the payload's code units. The string is cleared in any case;
    // nothing is read or allocated while the reader is bad. An empty payload
    // gives an owned empty (non-null) string.
    bool readWString(LumWString& s);
    bool readQuad(Double4& q);  // 0x10007
    bool readId(NaxID& id);     // 0x10008; reads nothing while the reader is bad

    // The reader the binary string forms share (one per thread). It is
    // attached afresh to the stream of every call and keeps its state until
    // the next one.
    static ChunkFileReader& stringReader();

private:
    // Reads the length field at the input's width; false on a short read.
    bool readLength(uint64_t* length, int* headerSize);
    // The innermost end, or the input's size when no chunk is open.
    int64_t innermostEnd() const;
    // Opens the chunk and checks its type; answers whether the payload may be read.
    bool openTyped(int type);
    // Moves to `position` from the start; a failed seek makes the reader bad.
    void seekTo(int64_t position);
    // The release of the destructor and of attach (the open chunks forgotten).
    void release();

    IterStack<int64_t> end_;  // end positions of the open chunks
    BinInput* input_ = nullptr;
    int type_ = 0;
    int version_ = 0;
    NaxID* chunkId_ = nullptr;
    bool good_ = false;
    bool ownsInput_ = false;
};
