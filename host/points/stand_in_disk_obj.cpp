/*
 * Streams points and normals to and from temporary files as packed float triples, with one cursor
 * for each. An object starts either in create, which writes whole arrays relative to a computed
 * origin and fixes the counts, or in open, after which writeChunk may raise the counts and
 * finishWriting stores them in the header. readChunk and writeChunk check the request against
 * counts and cursors, then leave the seeking and file work to readTriples and writeTriples. A
 * failed read or write goes through fail, and failed_ then blocks later work until open clears it.
 */
#include "host/points/stand_in_disk_obj.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "data/io/byte_order.h"
#include "data/points/real_p_array.h"
#include "frame/query_context.h"

namespace {

constexpr std::uint32_t kMagic = 0x4B444F43;  // "CODK" little-endian
constexpr std::uint32_t kVersion = 1;

}  // namespace

StandInDiskObj::~StandInDiskObj() {
    close();
}

bool StandInDiskObj::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxDiskObj*>(this),
                              INaxDiskObj::kInterfaceName);
}

bool StandInDiskObj::makeDirectory() {
    if (!folder_.create("cloudops-disk")) return false;
    headerPath_ = folder_.newFile();
    pointsPath_ = folder_.newFile();
    normalsPath_ = folder_.newFile();
    return !headerPath_.empty() && !pointsPath_.empty() && !normalsPath_.empty();
}

void StandInDiskObj::originOf(const double* low, const double* high, double* origin) {
    double side = 0.0;
    for (int a = 0; a < 3; ++a)
        side = std::max(side, high[a] - low[a]);
    // The step: the least power of two at least twice the longest side. A
    // box of one point is its own origin; one that is not finite keeps 0.
    if (!std::isfinite(side)) {
        origin[0] = origin[1] = origin[2] = 0.0;
        return;
    }
    // A side of 0 would give a log2 of minus infinity and a step of 0, and the division below
    // would not yield a number. With the point itself as origin, the stored floats are all 0.
    if (!(side > 0.0)) {
        std::copy(low, low + 3, origin);
        return;
    }
    // Example: a box from (1000, 0, 0) to (1010, 4, 2) has the longest side 10, so the step is the
    // power of two at or above 20, which is 32. The centre (1005, 2, 1) snaps to (992, 0, 0), and
    // x is then stored as 8 to 18.
    const double step = std::exp2(std::ceil(std::log2(2.0 * side)));
    for (int a = 0; a < 3; ++a)
        origin[a] = std::round((low[a] + high[a]) * 0.5 / step) * step;
}

bool StandInDiskObj::writeHeader() {
    unsigned char header[16];
    byte_order::storeLE32(header, kMagic);
    byte_order::storeLE32(header + 4, kVersion);
    byte_order::storeLE32(header + 8, static_cast<std::uint32_t>(points_));
    byte_order::storeLE32(header + 12, static_cast<std::uint32_t>(normals_));
    std::FILE* headerFile = std::fopen(headerPath_.c_str(), "wb");
    if (!headerFile) return false;
    const bool headerOk = std::fwrite(header, 1, sizeof header, headerFile) == sizeof header;
    // fclose comes first in the test so that the file is closed even after a short write; it also
    // reports data that could not be flushed.
    return std::fclose(headerFile) == 0 && headerOk;
}

StandInDiskObj* StandInDiskObj::create(const RealPArray* points, const RealPArray* normals) {
    if (!points) return nullptr;
    // Held in a unique_ptr until the end, so each early return runs the destructor, which closes
    // the files and removes the folder.
    std::unique_ptr<StandInDiskObj> object(new StandInDiskObj());
    if (!object->makeDirectory()) return nullptr;
    object->points_ = points->size();
    object->normals_ = normals ? normals->size() : 0;
    if (object->points_ > 0) {
        double low[3], high[3], p[3];
        points->getDoubles(1, low);
        std::copy(low, low + 3, high);
        for (int i = 2; i <= object->points_; ++i) {
            points->getDoubles(i, p);
            for (int a = 0; a < 3; ++a) {
                low[a] = std::min(low[a], p[a]);
                high[a] = std::max(high[a], p[a]);
            }
        }
        originOf(low, high, object->origin_);
    }
    if (!object->writeHeader()) return nullptr;

    object->pointFile_ = std::fopen(object->pointsPath_.c_str(), "w+b");
    if (!object->pointFile_ ||
        !object->writeTriples(object->pointFile_, 0, points, 1, object->points_, object->origin_))
        return nullptr;
    if (object->normals_ > 0) {
        object->normalFile_ = std::fopen(object->normalsPath_.c_str(), "w+b");
        if (!object->normalFile_ ||
            !object->writeTriples(object->normalFile_, 0, normals, 1, object->normals_))
            return nullptr;
    }
    if (std::fflush(object->pointFile_) != 0) return nullptr;
    if (object->normalFile_ && std::fflush(object->normalFile_) != 0) return nullptr;
    // The caller takes over the object. Its cursors are still 0 and growing_ is false, so later
    // writes can replace points but not add any.
    return object.release();
}

INaxUnknown* StandInDiskObj::createEmpty(void** iface) {
    auto* object = new StandInDiskObj();
    if (iface) *iface = static_cast<INaxDiskObj*>(object);
    return object;
}

bool StandInDiskObj::open(int mode, int) {
    // Drops whatever the object held, files included. failed_ is reset separately because close
    // leaves it alone.
    close();
    failed_ = false;
    if (!makeDirectory()) return false;
    pointFile_ = std::fopen(pointsPath_.c_str(), "w+b");
    if (!pointFile_) return fail();
    if (mode & 4) {
        normalFile_ = std::fopen(normalsPath_.c_str(), "w+b");
        if (!normalFile_) return fail();
    }
    growing_ = true;
    mode_ = mode;
    return writeHeader() || fail();
}

void StandInDiskObj::close() {
    if (pointFile_) std::fclose(pointFile_);
    if (normalFile_) std::fclose(normalFile_);
    pointFile_ = normalFile_ = nullptr;
    folder_.remove();
    headerPath_.clear();
    pointsPath_.clear();
    normalsPath_.clear();
    origin_[0] = origin_[1] = origin_[2] = 0.0;
    points_ = normals_ = pointCursor_ = normalCursor_ = 0;
    growing_ = false;
    mode_ = 0;
}

bool StandInDiskObj::fail() {
    failed_ = true;
    return false;
}

bool StandInDiskObj::seekPoints(int index) {
    // An index equal to the count is allowed: it is the place where a growing object appends. A
    // rejected index leaves the cursor alone and does not put the object in error.
    if (failed_ || index < 0 || index > points_) return false;
    pointCursor_ = index;
    return true;
}

bool StandInDiskObj::seekNormals(int index) {
    if (failed_ || index < 0 || index > normals_) return false;
    normalCursor_ = index;
    return true;
}

bool StandInDiskObj::writeTriples(std::FILE* file, int at, const RealPArray* array, int first,
                                  int n, const double* origin) {
    if (n <= 0) return true;
    // A triple takes 12 bytes, so position 5 starts at byte 60. The seek is also what C requires
    // between reading and writing one update stream.
    if (std::fseek(file, static_cast<long>(at) * 12L, SEEK_SET) != 0) return fail();
    std::vector<float> values(static_cast<std::size_t>(n) * 3);
    for (int i = 0; i < n; ++i) {
        float* value = &values[3 * static_cast<std::size_t>(i)];
        if (!origin) {
            if (!array->getFloats(first + i, value)) return fail();
            continue;
        }
        double p[3];
        if (!array->getDoubles(first + i, p)) return fail();
        // Subtracted in double before narrowing; as floats, positions far from 0 would already
        // have lost their fine digits.
        for (int a = 0; a < 3; ++a)
            value[a] = static_cast<float>(p[a] - origin[a]);
    }
    if (std::fwrite(values.data(), sizeof(float), values.size(), file) != values.size())
        return fail();
    return true;
}

bool StandInDiskObj::readTriples(std::FILE* file, int at, RealPArray* array, int n) {
    if (n <= 0) return true;
    if (std::fseek(file, static_cast<long>(at) * 12L, SEEK_SET) != 0) return fail();
    std::vector<float> values(static_cast<std::size_t>(n) * 3);
    if (std::fread(values.data(), sizeof(float), values.size(), file) != values.size())
        return fail();
    for (int i = 0; i < n; ++i)
        array->appendFloats(&values[3 * static_cast<std::size_t>(i)]);
    return true;
}

bool StandInDiskObj::readChunk(RealPArray* points, RealPArray* normals, int n) {
    if (failed_ || !points || n < 0) return false;
    // Asking for more than is left counts as a failure, not as a short read, and nothing is
    // appended.
    if (n > points_ - pointCursor_) return fail();
    if (normals && (!normalFile_ || n > normals_ - normalCursor_)) return fail();
    if (!readTriples(pointFile_, pointCursor_, points, n)) return false;
    pointCursor_ += n;
    if (normals) {
        if (!readTriples(normalFile_, normalCursor_, normals, n)) return false;
        normalCursor_ += n;
    }
    return true;
}

bool StandInDiskObj::writeChunk(RealPArray* points, RealPArray* normals, int n) {
    if (n == -1 && points) n = points->size();
    if (failed_ || !points || !pointFile_ || n < 0 || n > points->size()) return false;
    if (growing_) {
        // An object opened for writing grows to hold what is written.
        if (normals && (!normalFile_ || n > normals->size())) return fail();
        // Overwriting inside the file keeps the count: with 120 points, 100 written at cursor 50
        // make 150, while 10 written at cursor 20 leave 120.
        points_ = std::max(points_, pointCursor_ + n);
        if (normals) normals_ = std::max(normals_, normalCursor_ + n);
    }
    if (n > points_ - pointCursor_) return fail();
    if (normals && (!normalFile_ || n > normals_ - normalCursor_ || n > normals->size()))
        return fail();
    if (!writeTriples(pointFile_, pointCursor_, points, 1, n)) return false;
    pointCursor_ += n;
    if (normals) {
        if (!writeTriples(normalFile_, normalCursor_, normals, 1, n)) return false;
        normalCursor_ += n;
    }
    return true;
}

bool StandInDiskObj::finishWriting() {
    if (failed_ || !pointFile_) return false;
    // Only a growing object's counts can have changed since its header was written.
    if (growing_ && !writeHeader()) return fail();
    if (std::fflush(pointFile_) != 0) return fail();
    if (normalFile_ && std::fflush(normalFile_) != 0) return fail();
    return true;
}

bool StandInDiskObj::loadAll(RealPArray* points, RealPArray* normals) {
    if (failed_ || !points) return false;
    points->clear();
    if (!readTriples(pointFile_, 0, points, points_)) return false;
    // With differing counts the normals array is left as it is, not emptied. The cursors do not
    // move.
    if (normals && normals_ == points_) {
        normals->clear();
        if (!readTriples(normalFile_, 0, normals, normals_)) return false;
    }
    return true;
}
