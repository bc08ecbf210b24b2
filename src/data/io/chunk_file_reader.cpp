/*
 * Walks nested, length-prefixed chunks in a BinInput by keeping a stack of absolute end positions.
 * Opening a chunk decodes the header word and length, checks the range against the input's size
 * and pushes the end; closing pops that end and seeks to it, so each successful open needs one
 * endChunk. In a wide file the file header must be read first, because it fixes the width that
 * later lengths are decoded with. Readers such as readVector wrap one open, read and close around
 * a local value. Errors collect in good_, which open and attach set again.
 */
#include "data/io/chunk_file_reader.h"

#include <climits>
#include <cstdint>

#include "data/io/bin_input.h"
#include "data/io/bin_input_file.h"
#include "data/io/chunk_types.h"
#include "data/io/file_ops.h"
#include "frame/host_hook.h"
#include "frame/lum_cstring.h"
#include "frame/lum_wstring.h"
#include "frame/nax_id.h"
#include "geometry/matrix4.h"
#include "geometry/nax_vector.h"
#include "runtime/lum_alloc.h"

namespace {

// The binary form of a NaxID.
constexpr uint64_t kIdBytes = 16;

}  // namespace

ChunkFileReader::ChunkFileReader() : end_(3) {}

ChunkFileReader::ChunkFileReader(BinInput* input) : end_(3), input_(input), good_(true) {}

ChunkFileReader::~ChunkFileReader() {
    close();
    delete chunkId_;
}

// Ends only the innermost chunk, which moves the input to that chunk's end while the reader is
// good; clear() then drops the outer ends. This has to come before the delete, because endChunk
// still uses input_.
void ChunkFileReader::release() {
    if (input_ && end_.count() > 0) endChunk();
    if (input_ && ownsInput_) {
        input_->close();
        delete input_;
    }
    input_ = nullptr;
    ownsInput_ = false;
    end_.clear();
}

bool ChunkFileReader::open(const LumWString& path) {
    if (input_) {
        naxAssert("!bi_", "naxfile", 685);
        return false;
    }
    if (isReadable(path) != 0) return false;
    auto* file = new BinInputFile(path);
    if (!file->isGood()) {
        delete file;
        return false;
    }
    input_ = file;
    ownsInput_ = true;
    // Set before the header is read, since beginChunk refuses to work on a bad reader. The file
    // stays open and owned even when readFileHeader fails.
    good_ = true;
    end_.clear();
    readFileHeader();
    return true;
}

bool ChunkFileReader::readFileHeader() {
    if (!beginChunk()) return false;
    if (type_ != chunk_type::kFileHeader || version_ > 1) good_ = false;
    return isGood();
}

// The header size goes with the width: 4 bytes of type and version plus 8 of length make 12, or
// plus 4 make 8. An undecided width takes the narrow path.
bool ChunkFileReader::readLength(uint64_t* length, int* headerSize) {
    if (input_->lengthWidth() == 64) {
        *headerSize = 12;
        int64_t wide = 0;
        const bool ok = input_->readInt64s(&wide, 1);
        *length = static_cast<uint64_t>(wide);
        return ok;
    }
    *headerSize = 8;
    unsigned narrow = 0;
    const bool ok = input_->readUInts(&narrow, 1);
    *length = narrow;
    return ok;
}

bool ChunkFileReader::beginChunk() {
    if (!input_) {
        naxAssert("bi_", "naxfile", 737);
        return false;
    }
    if (!isGood()) return false;
    const int64_t start = input_->tell();
    int word = 0;
    // A failed read leaves the word 0, so type_ and version_ do not keep the previous chunk's
    // values. The word 0x4C554D01 splits into type 0x4C554D and version 1.
    if (!input_->readInts(&word, 1)) word = 0;
    type_ = (word >> 8) & 0xFFFFFF;
    version_ = word & 0xFF;
    // The width must be set before readLength below, as the file header's own length already uses
    // it. Only an undecided width is changed, so a later chunk of this type does not switch it.
    if (type_ == chunk_type::kFileHeader && input_->lengthWidth() == 0) {
        if (version_ == 0)
            input_->setNarrowLengths();
        else
            input_->setWideLengths();
    }
    uint64_t length = 0;
    int headerSize = 8;
    bool valid = readLength(&length, &headerSize) && input_->isGood() && start >= 0;
    // Unsigned arithmetic: a length that wraps the sum lands below the start
    // and fails the first comparison.
    const uint64_t end = uint64_t(start) + length;
    // With narrow lengths, a chunk at 100 with length 20 has its payload from 108 to 120 and needs
    // an input of at least 120 bytes. A length of 8 is an empty payload; 7 is rejected.
    valid = valid && uint64_t(start) + uint64_t(headerSize) <= end &&
            end <= uint64_t(input_->sourceSize());
    // A guid-based chunk must hold its id.
    if (valid && type_ == chunk_type::kGuid) {
        if (!chunkId_) chunkId_ = new NaxID;
        valid = uint64_t(start) + uint64_t(headerSize) + kIdBytes <= end && chunkId_->read(*input_);
    }
    if (!valid) {
        // Nothing has been pushed here, so a failed open must not be matched by an endChunk: that
        // would pop the enclosing chunk instead.
        input_->seek(start, true);
        good_ = false;
        return false;
    }
    end_.push(static_cast<int64_t>(end));
    return true;
}

bool ChunkFileReader::expectChunk(int type) {
    if (!beginChunk()) return false;
    // On a mismatch the chunk is already on the stack and stays there, although the answer is
    // false; openChunks still counts it.
    if (type_ != type) good_ = false;
    return good_;
}

bool ChunkFileReader::expectChunk(int type, int maxVersion) {
    if (!beginChunk()) return false;
    if (type_ != type || version_ > maxVersion) good_ = false;
    return good_;
}

void ChunkFileReader::seekTo(int64_t position) {
    if (!input_->seek(position, true)) good_ = false;
}

bool ChunkFileReader::endChunk() {
    if (end_.count() <= 0) {
        if (good_) naxAssert("end_.size() > 0 || !good_", "naxfile", 908);
        return false;
    }
    // Popped even on a bad reader, so the nesting count stays right. The end is absolute, so the
    // seek below works both ways: forward over unread data, or back when reads ran past the chunk.
    const int64_t end = end_.pop();
    if (!input_) {
        good_ = false;
        return false;
    }
    if (good_) seekTo(end);
    if (!input_->isGood()) good_ = false;
    return good_;
}

int64_t ChunkFileReader::innermostEnd() const {
    if (end_.count() > 0) return end_[end_.count()];
    return input_ ? input_->sourceSize() : 0;
}

bool ChunkFileReader::atChunkEnd() {
    if (!isGood()) return true;
    return input_->tell() >= innermostEnd();
}

bool ChunkFileReader::skipChunk() {
    if (beginChunk()) endChunk();
    return isGood();
}

// Looks at the header word alone: the length is not checked, so a true answer does not promise
// that beginChunk will accept the chunk.
bool ChunkFileReader::peekChunk(int type, int* version) {
    if (version) *version = -1;
    if (!isGood()) return false;
    const int64_t start = input_->tell();
    int word = 0;
    const bool read = input_->readInts(&word, 1);
    input_->seek(start, true);
    if (!read || ((word >> 8) & 0xFFFFFF) != type) return false;
    if (version) *version = word & 0xFF;
    return true;
}

bool ChunkFileReader::peekGuidChunk(const NaxID& id, int* version) {
    if (version) *version = -1;
    if (!isGood()) return false;
    const int64_t start = input_->tell();
    bool match = false;
    int word = 0;
    if (input_->readInts(&word, 1) && ((word >> 8) & 0xFFFFFF) == chunk_type::kGuid) {
        uint64_t length = 0;
        int headerSize = 8;
        if (readLength(&length, &headerSize) && start >= 0) {
            const uint64_t chunkEnd = uint64_t(start) + length;
            NaxID found;
            // The same bounds as in beginChunk, tested before the id is read, but with locals:
            // chunkId(), chunkType() and good_ stay as they were. In a narrow file the chunk needs
            // at least 8 + 16 = 24 bytes.
            match = uint64_t(start) + uint64_t(headerSize) + kIdBytes <= chunkEnd &&
                    chunkEnd <= uint64_t(input_->sourceSize()) && found.read(*input_) &&
                    found == id;
        }
    }
    input_->seek(start, true);
    if (match && version) *version = word & 0xFF;
    return match;
}

int ChunkFileReader::peekWord() {
    if (!isGood()) return -1;
    return input_->peekInt();
}

int ChunkFileReader::peekType() {
    if (!isGood()) return -1;
    const int64_t start = input_->tell();
    int word = 0;
    if (!input_->readInts(&word, 1)) {
        if (input_->tell() != start) input_->seek(start, true);
        return -1;
    }
    input_->seek(start, true);
    return word >> 8;
}

// The reference is to the one object that beginChunk reads ids into, so the next guid-based chunk
// overwrites it; copy the id to keep it longer.
const NaxID& ChunkFileReader::chunkId() {
    if (!chunkId_) chunkId_ = new NaxID;
    return *chunkId_;
}

int64_t ChunkFileReader::bytesLeft() {
    if (!input_) {
        naxAssert("bi_", "naxfile", 960);
        return 0;
    }
    if (!isGood()) return 0;
    const int64_t left = innermostEnd() - input_->tell();
    return left > 0 ? left : 0;
}

BinInput* ChunkFileReader::input() {
    if (!input_) naxAssert("bi_", "naxfile", 982);
    return input_;
}

bool ChunkFileReader::isGood() const {
    return good_ && input_ && input_->isGood();
}

bool ChunkFileReader::attach(BinInput* input) {
    if (input == input_ && input) return true;
    release();
    input_ = input;
    good_ = true;
    return true;
}

void ChunkFileReader::close() {
    if (!input_) {
        good_ = false;
        return;
    }
    if (end_.count() > 0) endChunk();
    if (ownsInput_) {
        input_->close();
        delete input_;
    }
    input_ = nullptr;
    ownsInput_ = false;
    end_.clear();
    good_ = false;
}

// ---- values ----------------------------------------------------------------

ChunkFileReader& ChunkFileReader::readBool(bool& value) {
    bool read = false;
    if (input_ && input_->readBools(&read, 1))
        value = read;
    else
        good_ = false;
    return *this;
}

ChunkFileReader& ChunkFileReader::readChar(char& value) {
    char read = 0;
    if (input_ && input_->readChars(&read, 1))
        value = read;
    else
        good_ = false;
    return *this;
}

ChunkFileReader& ChunkFileReader::readInt(int& value) {
    int read = 0;
    if (input_ && input_->readInts(&read, 1))
        value = read;
    else
        good_ = false;
    return *this;
}

ChunkFileReader& ChunkFileReader::readFloat(float& value) {
    float read = 0.0f;
    if (input_ && input_->readFloats(&read, 1))
        value = read;
    else
        good_ = false;
    return *this;
}

ChunkFileReader& ChunkFileReader::readDouble(double& value) {
    double read = 0.0;
    if (input_ && input_->readDoubles(&read, 1))
        value = read;
    else
        good_ = false;
    return *this;
}

// ---- fixed-payload chunks ----------------------------------------------------

bool ChunkFileReader::openTyped(int type) {
    if (!beginChunk()) return false;
    // The answer is true even on a wrong type, because the chunk is open and the caller must still
    // end it; the cleared good_ then keeps the value from being stored.
    if (type_ != type) good_ = false;
    return true;
}

bool ChunkFileReader::readVector(NaxVector& v) {
    if (!openTyped(chunk_type::kVector)) return false;
    NaxVector read;
    if (!read.read(*input_)) good_ = false;
    endChunk();
    if (isGood()) v = read;
    return isGood();
}

bool ChunkFileReader::readMatrix(Matrix4& m) {
    if (!openTyped(chunk_type::kMatrix)) return false;
    Matrix4 read;
    if (!read.read(*input_)) good_ = false;
    endChunk();
    if (isGood()) m = read;
    return isGood();
}

bool ChunkFileReader::readQuad(Double4& q) {
    if (!openTyped(chunk_type::kQuad)) return false;
    Double4 read;
    if (!input_->readDoubles(read.v, 4)) good_ = false;
    endChunk();
    if (isGood()) q = read;
    return isGood();
}

bool ChunkFileReader::readId(NaxID& id) {
    if (!openTyped(chunk_type::kId)) return false;
    if (isGood()) {
        NaxID read;
        if (read.read(*input_))
            id = read;
        else
            good_ = false;
    }
    endChunk();
    return isGood();
}

bool ChunkFileReader::readCString(LumCString& s) {
    if (!openTyped(chunk_type::kCString)) return false;
    if (isGood()) {
        // bytesLeft is bounded by the input's size: beginChunk accepted the
        // chunk only when it ends within the input.
        const int64_t count = bytesLeft();
        // One more byte is needed for the terminator: INT_MAX - 1 is the largest count whose
        // buffer size still fits an int.
        if (count >= INT_MAX) {
            good_ = false;
        } else {
            char* buffer = nullptr;
            lumMallocT(buffer, static_cast<int>(count) + 1);
            if (input_->readChars(buffer, static_cast<unsigned>(count))) {
                buffer[count] = '\0';
                s.setText(buffer);
            } else {
                good_ = false;
            }
            lumFree(buffer);
        }
    }
    endChunk();
    return isGood();
}

bool ChunkFileReader::readWString(LumWString& s) {
    return s.readChunk(*this);
}

ChunkFileReader& ChunkFileReader::stringReader() {
    // Built once per thread on first use, so threads do not share the end stack or good_.
    thread_local ChunkFileReader reader;
    return reader;
}
