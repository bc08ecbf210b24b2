#include "host/points/stand_in_disk_obj.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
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
    std::error_code error;
    std::string pattern = (std::filesystem::temp_directory_path(error) / "cloudops-disk-XXXXXX");
    if (error) return false;
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) return false;
    directory_ = buffer.data();
    return true;
}

bool StandInDiskObj::writeHeader() {
    unsigned char header[16];
    byte_order::storeLE32(header, kMagic);
    byte_order::storeLE32(header + 4, kVersion);
    byte_order::storeLE32(header + 8, static_cast<std::uint32_t>(points_));
    byte_order::storeLE32(header + 12, static_cast<std::uint32_t>(normals_));
    const std::filesystem::path dir(directory_);
    std::FILE* headerFile = std::fopen((dir / "header").c_str(), "wb");
    if (!headerFile) return false;
    const bool headerOk = std::fwrite(header, 1, sizeof header, headerFile) == sizeof header;
    return std::fclose(headerFile) == 0 && headerOk;
}

StandInDiskObj* StandInDiskObj::create(const RealPArray* points, const RealPArray* normals) {
    if (!points) return nullptr;
    std::unique_ptr<StandInDiskObj> object(new StandInDiskObj());
    if (!object->makeDirectory()) return nullptr;
    object->points_ = points->size();
    object->normals_ = normals ? normals->size() : 0;
    const std::filesystem::path dir(object->directory_);
    if (!object->writeHeader()) return nullptr;

    object->pointFile_ = std::fopen((dir / "points").c_str(), "w+b");
    if (!object->pointFile_ ||
        !object->writeTriples(object->pointFile_, 0, points, 1, object->points_))
        return nullptr;
    if (object->normals_ > 0) {
        object->normalFile_ = std::fopen((dir / "normals").c_str(), "w+b");
        if (!object->normalFile_ ||
            !object->writeTriples(object->normalFile_, 0, normals, 1, object->normals_))
            return nullptr;
    }
    if (std::fflush(object->pointFile_) != 0) return nullptr;
    if (object->normalFile_ && std::fflush(object->normalFile_) != 0) return nullptr;
    return object.release();
}

INaxUnknown* StandInDiskObj::createEmpty(void** iface) {
    auto* object = new StandInDiskObj();
    if (iface) *iface = static_cast<INaxDiskObj*>(object);
    return object;
}

bool StandInDiskObj::open(int mode, int) {
    close();
    failed_ = false;
    if (!makeDirectory()) return false;
    const std::filesystem::path dir(directory_);
    pointFile_ = std::fopen((dir / "points").c_str(), "w+b");
    if (!pointFile_) return fail();
    if (mode & 4) {
        normalFile_ = std::fopen((dir / "normals").c_str(), "w+b");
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
    if (!directory_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }
    directory_.clear();
    points_ = normals_ = pointCursor_ = normalCursor_ = 0;
    growing_ = false;
    mode_ = 0;
}

bool StandInDiskObj::fail() {
    failed_ = true;
    return false;
}

bool StandInDiskObj::seekPoints(int index) {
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
                                  int n) {
    if (n <= 0) return true;
    if (std::fseek(file, static_cast<long>(at) * 12L, SEEK_SET) != 0) return fail();
    std::vector<float> values(static_cast<std::size_t>(n) * 3);
    for (int i = 0; i < n; ++i) {
        if (!array->getFloats(first + i, &values[3 * static_cast<std::size_t>(i)])) return fail();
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
    if (growing_ && !writeHeader()) return fail();
    if (std::fflush(pointFile_) != 0) return fail();
    if (normalFile_ && std::fflush(normalFile_) != 0) return fail();
    return true;
}

bool StandInDiskObj::loadAll(RealPArray* points, RealPArray* normals) {
    if (failed_ || !points) return false;
    points->clear();
    if (!readTriples(pointFile_, 0, points, points_)) return false;
    if (normals && normals_ == points_) {
        normals->clear();
        if (!readTriples(normalFile_, 0, normals, normals_)) return false;
    }
    return true;
}
