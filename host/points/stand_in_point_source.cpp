/*
 * Writes, reads and replaces a binary file of point records behind a small header. write produces
 * such a file from arrays, open hands a new object to load, which checks header and size, and seek
 * and read then deliver records from cursor_, a point index counted from 0. takeDiskObject streams
 * another object's points into a second file, renames it over the first and runs load again, so
 * count, mode and cursor follow the new contents. Arrays are numbered from 1 while the cursor is
 * not, which matters wherever the two meet.
 */
#include "host/points/stand_in_point_source.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "data/io/byte_order.h"
#include "data/points/typed_p_arrays.h"
#include "frame/query_context.h"
#include "host_api/inax_disk_obj.h"

namespace {

constexpr std::uint32_t kPointSourceMagic = 0x53504F43;  // "COPS" little-endian
constexpr std::uint32_t kPointSourceVersion = 1;
constexpr long kHeaderBytes = 16;
// Points a copy moves at a time.
constexpr int kCopyRun = 1 << 16;

bool writeHeader(std::FILE* file, int count, int mode) {
    unsigned char header[kHeaderBytes];
    byte_order::storeLE32(header, kPointSourceMagic);
    byte_order::storeLE32(header + 4, kPointSourceVersion);
    byte_order::storeLE32(header + 8, static_cast<std::uint32_t>(count));
    byte_order::storeLE32(header + 12, static_cast<std::uint32_t>(mode));
    return std::fwrite(header, 1, sizeof header, file) == sizeof header;
}

// Appends records for points first..first+n-1 of the arrays.
bool writeRecords(std::FILE* file, const RealPArray& positions, const RealPArray* normals,
                  int first, int n) {
    // Floats per record: the normal, when there is one, follows its position directly, hence at +
    // 3 below. A point that either array cannot deliver fails the whole run before any of it is
    // written.
    const int per = normals ? 6 : 3;
    std::vector<float> values(static_cast<size_t>(n) * per);
    for (int i = 0; i < n; ++i) {
        float* at = &values[static_cast<size_t>(i) * per];
        if (!positions.getFloats(first + i, at)) return false;
        if (normals && !normals->getFloats(first + i, at + 3)) return false;
    }
    return std::fwrite(values.data(), sizeof(float), values.size(), file) == values.size();
}

}  // namespace

StandInPointSource::~StandInPointSource() {
    if (file_) std::fclose(file_);
}

bool StandInPointSource::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxPointSource*>(this),
                              INaxPointSource::kInterfaceName);
}

bool StandInPointSource::write(const std::string& path, const RealPArray& positions,
                               const RealPArray* normals, bool flag, std::string& error) {
    const int n = positions.size();
    // Normals are all or nothing: an array shorter than the positions is left out and its mode bit
    // stays clear, while a longer one is used up to n.
    if (normals && normals->size() < n) normals = nullptr;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = path + ": cannot be written";
        return false;
    }
    const int mode = (flag ? kFlag : 0) | (normals ? kNormals : 0);
    bool ok = writeHeader(file, n, mode);
    // Array indices run from 1, so 70000 points go out as 65536 from index 1 and 4464 from index
    // 65537. With no points the loop is skipped and the file is a bare header.
    for (int first = 1; ok && first <= n; first += kCopyRun)
        ok = writeRecords(file, positions, normals, first, std::min(kCopyRun, n - first + 1));
    // Buffered data may reach the disk only on closing, so a failed close counts as a failed write
    // and the partial file is removed.
    if (std::fclose(file) != 0) ok = false;
    if (!ok) {
        error = path + ": the write did not complete";
        std::remove(path.c_str());
    }
    return ok;
}

StandInPointSource* StandInPointSource::open(const std::string& path, std::string& error) {
    // The constructor is private, so std::make_unique could not call it. On a failed load the
    // unique_ptr destroys the object, and the destructor closes the file.
    std::unique_ptr<StandInPointSource> source(new StandInPointSource());
    source->path_ = path;
    source->file_ = std::fopen(path.c_str(), "rb");
    if (!source->file_) {
        error = path + ": cannot be opened";
        return nullptr;
    }
    if (!source->load(error)) return nullptr;
    return source.release();
}

// Needs a freshly opened file, as the header is read from the current position. The members are
// assigned only after all checks have passed.
bool StandInPointSource::load(std::string& error) {
    unsigned char header[kHeaderBytes];
    if (std::fread(header, 1, sizeof header, file_) != sizeof header) {
        error = path_ + ": at byte 0: the header is short";
        return false;
    }
    if (byte_order::loadLE32(header) != kPointSourceMagic ||
        byte_order::loadLE32(header + 4) != kPointSourceVersion) {
        error = path_ + ": at byte 0: not a point source of version 1";
        return false;
    }
    const std::uint32_t count = byte_order::loadLE32(header + 8);
    const std::uint32_t mode = byte_order::loadLE32(header + 12);
    if (mode & ~static_cast<std::uint32_t>(kFlag | kNormals)) {
        error = path_ + ": at byte 12: unknown mode bits";
        return false;
    }
    std::error_code failed;
    const std::uintmax_t size = std::filesystem::file_size(path_, failed);
    const std::uintmax_t per = (mode & kNormals) ? 24u : 12u;
    // The size is tested against the header first, since the unsigned subtraction would wrap for a
    // shorter file. A file of 256 bytes with normals has 240 / 24 = 10 records and no remainder,
    // so its count must be 10. The upper limit keeps the count within int.
    if (failed || count > 0x7fffffffu || size < kHeaderBytes ||
        (size - kHeaderBytes) / per != count || (size - kHeaderBytes) % per != 0) {
        error = path_ + ": at byte 8: the point count does not match the file's size";
        return false;
    }
    count_ = static_cast<int>(count);
    mode_ = static_cast<int>(mode);
    cursor_ = 0;
    return true;
}

bool StandInPointSource::seek(int index) {
    // An index equal to count_ is allowed and means the end, from where only a read of 0 points
    // succeeds.
    if (index < 0 || index > count_) return false;
    cursor_ = index;
    return true;
}

bool StandInPointSource::read(RealPArray* positions, RealPArray* normals, int n) {
    if (!positions || !file_ || n < 0 || n > count_ - cursor_) return false;
    const int per = recordFloats();
    std::vector<float> values(static_cast<size_t>(n) * per);
    // Each read seeks for itself, so the place where load or an earlier read left the file does
    // not matter. Record 100 with normals starts at 16 + 100 * 6 * 4 = 2416. The cursor moves only
    // after a full read, so a failed one leaves it where it was.
    if (std::fseek(file_, kHeaderBytes + static_cast<long>(cursor_) * per * 4L, SEEK_SET) != 0)
        return false;
    if (std::fread(values.data(), sizeof(float), values.size(), file_) != values.size())
        return false;
    for (int i = 0; i < n; ++i) {
        const float* at = &values[static_cast<size_t>(i) * per];
        positions->appendFloats(at);
        if (normals && hasNormals()) normals->appendFloats(at + 3);
    }
    cursor_ += n;
    return true;
}

bool StandInPointSource::takeDiskObject(INaxDiskObj* disk) {
    if (!disk || disk->failed()) return false;
    const int n = disk->pointCount();
    const bool normals = hasNormals() && disk->normalCount() == n;
    const std::string next = path_ + ".new";
    std::FILE* out = std::fopen(next.c_str(), "wb");
    if (!out) return false;
    // The mask can only take the normals bit away: mode 6 becomes 2 when the disk object lacks a
    // normal for each point.
    bool ok = writeHeader(out, n, mode_ & (normals ? (kFlag | kNormals) : kFlag)) &&
              disk->seekPoints(0) && (!normals || disk->seekNormals(0));
    FloatPArray positions;
    FloatPArray normalArray;
    for (int first = 0; ok && first < n; first += kCopyRun) {
        const int run = std::min(kCopyRun, n - first);
        // Both arrays are emptied for each run because writeRecords takes its points from index 1.
        positions.setSize(0);
        normalArray.setSize(0);
        ok = disk->readChunk(&positions, normals ? &normalArray : nullptr, run) &&
             writeRecords(out, positions, normals ? &normalArray : nullptr, 1, run);
    }
    if (std::fclose(out) != 0) ok = false;
    std::error_code failed;
    // The rename waits until the new file is complete and closed. Up to here a failure leaves the
    // source's own file and open handle as they were, and only the side file is removed.
    if (ok) std::filesystem::rename(next, path_, failed);
    if (!ok || failed) {
        std::remove(next.c_str());
        return false;
    }
    // The source now delivers the new file.
    if (file_) std::fclose(file_);
    file_ = std::fopen(path_.c_str(), "rb");
    std::string error;
    return file_ && load(error);
}
