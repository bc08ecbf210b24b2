/*
 * Writes nested chunks whose lengths are known only afterwards. beginChunk puts down the header
 * word and a zero length and pushes the header's position; endChunk pops it, seeks back to fill in
 * the length and returns to the end, so chunks end in the reverse order of their beginning. The
 * single-value writers add payload between the two, and whole-chunk writers such as writeVector do
 * all three steps. The format level sets the length width and must stay fixed while chunks are
 * open. closesFile_ decides whether finish ends leftover chunks or drops them.
 */
#include "data/io/chunk_file_writer.h"

#include <algorithm>
#include <cstdint>

#include "data/io/bin_output.h"
#include "data/io/bin_output_file.h"
#include "data/io/chunk_types.h"
#include "frame/host_hook.h"
#include "frame/lum_cstring.h"
#include "frame/lum_wstring.h"
#include "frame/nax_id.h"
#include "geometry/matrix4.h"
#include "geometry/nax_vector.h"

namespace {

// The line numbers the writer's checks report: fixed numbers, not their place
// in this file.
constexpr int kLineVersion = 77;
constexpr int kLineNoChunk = 99;

}  // namespace

ChunkFileWriter::ChunkFileWriter() : start_(2) {}

ChunkFileWriter::ChunkFileWriter(BinOutput* output, bool closesFile)
    : start_(2), output_(output), closesFile_(closesFile) {
    if (output_) formatLevel_ = output_->formatLevel();
}

ChunkFileWriter::~ChunkFileWriter() {
    finish();
}

void ChunkFileWriter::finish() {
    if (!output_) return;
    // Chunks are ended before the flush and the delete because endChunk writes into the output. A
    // writer that does not close the file only clears start_, and its unended chunks keep their
    // zero lengths.
    if (closesFile_) {
        while (start_.count() > 0)
            endChunk();
        output_->flush();
    }
    if (ownsOutput_) delete output_;
    output_ = nullptr;
    ownsOutput_ = false;
    start_.clear();
}

bool ChunkFileWriter::open(const LumWString& path) {
    if (output_) {
        naxAssert("!bo_", "naxfile", 478);
        return false;
    }
    auto* file = new BinOutputFile(path);
    file->setFormatLevel(formatLevel_);
    if (!file->isGood()) {
        delete file;
        return false;
    }
    output_ = file;
    ownsOutput_ = true;
    closesFile_ = true;  // the file header is ended when the writer is done
    good_ = true;
    start_.clear();
    // The version tells the reader the width: level 5 gives version 0 and an 8-byte header, level
    // 0 gives version 1 and a 12-byte one.
    beginChunk(chunk_type::kFileHeader, narrowLengths() ? 0 : 1);
    return true;
}

bool ChunkFileWriter::beginFileHeader() {
    beginChunk(chunk_type::kFileHeader, narrowLengths() ? 0 : 1);
    return isGood();
}

BinOutput* ChunkFileWriter::outputOrBad() {
    if (!output_) {
        naxAssert("bo_", "naxfile", 500);
        good_ = false;
    }
    return output_;
}

void ChunkFileWriter::beginChunk(int type, int version) {
    BinOutput* out = outputOrBad();
    if (!out) return;
    if (version < 0 || version > chunk_type::kMaxVersion) {
        naxAssert("version >= 0 && version <= 255", "naxfile", kLineVersion);
        // Version 300 becomes 44 (300 & 255); unmasked, its ninth bit would be merged into the
        // type.
        version &= chunk_type::kMaxVersion;
    }
    const int64_t position = out->position();
    const int word = static_cast<int>(static_cast<uint32_t>(type) << 8 | uint32_t(version));
    out->writeInts(&word, 1);
    start_.push(position);
    if (narrowLengths()) {
        const unsigned zero = 0;
        out->writeUInts(&zero, 1);
    } else {
        out->writeInt64(0);
    }
}

void ChunkFileWriter::beginGuidChunk(const NaxID& id, int version) {
    beginChunk(chunk_type::kGuid, version);
    // The id is the first payload, where the reader's beginChunk expects it, and it counts towards
    // the chunk's length.
    if (output_) id.write(*output_);
}

void ChunkFileWriter::endChunk() {
    if (start_.count() <= 0) {
        naxAssert("start_.count() > 0", "naxfile", kLineNoChunk);
        return;
    }
    const int64_t start = start_.pop();
    if (!output_) return;
    BinOutput& out = *output_;
    const int64_t end = out.position();
    const int64_t length = end - start;
    // The length field lies 4 bytes in, after the header word. A narrow chunk begun at 100 with 12
    // payload bytes ends at 120, so 20 is written at 104 and the output goes back to 120 for what
    // follows.
    bool ok = out.seekFromStart(start + 4);
    if (narrowLengths()) {
        unsigned narrow = 0xFFFFFFFFu;
        if (length < 0 || length > int64_t(UINT32_MAX))
            good_ = false;
        else
            narrow = static_cast<unsigned>(length);
        ok = out.writeUInts(&narrow, 1) && ok;
    } else {
        ok = out.writeInt64(length) && ok;
    }
    ok = out.seekFromStart(end) && ok;
    if (!ok) good_ = false;
}

bool ChunkFileWriter::attach(BinOutput* output) {
    if (output == output_ && output) return true;
    // Finishing comes first, while closesFile_ and the level still describe the old output, so its
    // chunks are ended by its own rules.
    finish();
    output_ = output;
    ownsOutput_ = false;
    closesFile_ = false;
    good_ = true;
    if (output_) formatLevel_ = output_->formatLevel();
    return true;
}

void ChunkFileWriter::close() {
    if (!output_) return;
    if (start_.count() > 0) endChunk();
    if (closesFile_) output_->flush();
    if (ownsOutput_) delete output_;
    output_ = nullptr;
    ownsOutput_ = false;
}

BinOutput* ChunkFileWriter::output() {
    if (!output_) naxAssert("bo_", "naxfile", 500);
    return output_;
}

bool ChunkFileWriter::isGood() const {
    return good_ && output_ && output_->isGood();
}

bool ChunkFileWriter::setFormatLevel(int level) {
    formatLevel_ = level;
    // Going from narrow to wide with a chunk open would make endChunk write 8 bytes over a 4-byte
    // placeholder and the first 4 payload bytes.
    if (output_) output_->setFormatLevel(level);
    return true;
}

ChunkFileWriter& ChunkFileWriter::writeBool(bool value) {
    if (BinOutput* out = outputOrBad()) out->writeBools(&value, 1);
    return *this;
}

ChunkFileWriter& ChunkFileWriter::writeChar(char value) {
    if (BinOutput* out = outputOrBad()) out->writeChars(&value, 1);
    return *this;
}

ChunkFileWriter& ChunkFileWriter::writeInt(int value) {
    if (BinOutput* out = outputOrBad()) out->writeInts(&value, 1);
    return *this;
}

ChunkFileWriter& ChunkFileWriter::writeFloat(float value) {
    if (BinOutput* out = outputOrBad()) out->writeFloats(&value, 1);
    return *this;
}

ChunkFileWriter& ChunkFileWriter::writeDouble(double value) {
    if (BinOutput* out = outputOrBad()) out->writeDoubles(&value, 1);
    return *this;
}

void ChunkFileWriter::writeVector(const NaxVector& v) {
    beginChunk(chunk_type::kVector, 0);
    if (output_) v.write(*output_);
    endChunk();
}

void ChunkFileWriter::writeCString(const LumCString& s) {
    beginChunk(chunk_type::kCString, 0);
    const int length = s.length();
    // No terminator is written; the chunk's length delimits the text. "abc" in a narrow file makes
    // a chunk of 8 + 3 = 11 bytes.
    if (output_ && length > 0) output_->writeChars(s.c_str(), static_cast<unsigned>(length));
    endChunk();
}

void ChunkFileWriter::writeMatrix(const Matrix4& m) {
    beginChunk(chunk_type::kMatrix, 0);
    if (output_) m.write(*output_);
    endChunk();
}

void ChunkFileWriter::writeWString(const LumWString& s) {
    beginChunk(chunk_type::kWString, 0);
    const int length = s.length();
    const char16_t* units = s.data();
    unsigned short block[256];
    for (int done = 0; output_ && done < length;) {
        // The units go out through a fixed block on the stack, so the text's length needs no
        // allocation: 600 units take writes of 256, 256 and 88.
        const int n = std::min(length - done, 256);
        for (int i = 0; i < n; ++i)
            block[i] = units[done + i];
        output_->writeUShorts(block, static_cast<unsigned>(n));
        done += n;
    }
    endChunk();
}

void ChunkFileWriter::writeQuad(const Double4& q) {
    beginChunk(chunk_type::kQuad, 0);
    if (output_) output_->writeDoubles(q.v, 4);
    endChunk();
}

void ChunkFileWriter::writeId(const NaxID& id) {
    beginChunk(chunk_type::kId, 0);
    if (output_) id.write(*output_);
    endChunk();
}

ChunkFileWriter& ChunkFileWriter::stringWriter() {
    thread_local ChunkFileWriter writer;
    return writer;
}
