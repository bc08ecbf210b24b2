/*
 * Turns direction vectors into 16-bit or 32-bit codes and builds the tables that turn them back.
 * The encoders reject unusable vectors, take a longitude from atan2(z, x) and a latitude from
 * asin(y), and pack both as integer indices. Each table is shared by the whole process under a use
 * count, so a caller must acquire it before decoding and release it once afterwards.
 */
#include "data/points/lum_normal_codes.h"

#include <cmath>
#include <mutex>
#include <numbers>

#include "runtime/lum_alloc.h"

namespace {

// All three must be small: (0.09, 0.09, 0.09) counts as no normal, (0.1, 0, 0) does not.
bool allSmall(double x, double y, double z) {
    return std::fabs(x) < 0.1 && std::fabs(y) < 0.1 && std::fabs(z) < 0.1;
}

bool allFinite(double x, double y, double z) {
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
}

// Rounding can leave y just beyond 1, where asin gives NaN, which has no defined conversion to an
// integer index.
double clampedAsin(double y) {
    return std::asin(y > 1.0 ? 1.0 : (y < -1.0 ? -1.0 : y));
}

// The factors 127.9 and 63.9 keep the largest angles at 255 and 127 after truncation. Adding 1
// leaves code 0 free for "no normal": (1, 0, 0) gives lon 128, lat 64 and code 16513.
uint16_t packNormal2(double lonAngle, double latAngle) {
    const int lon = static_cast<int>(lonAngle * 127.9 / std::numbers::pi + 128.0);
    const int lat = static_cast<int>(latAngle / (std::numbers::pi / 2) * 63.9 + 64.0);
    return static_cast<uint16_t>((lon | lat << 8) + 1);
}

// The added 0.5 turns truncation into rounding, and factors just under 4096 and 8192 keep the top
// indices at 8192 and 16384. For (1, 0, 0), l is 4096 and m is 8192, so the code is 0x08001000.
uint32_t packNormal4(double lonAngle, double latAngle) {
    const uint32_t l =
        static_cast<uint32_t>(latAngle / (std::numbers::pi / 2) * 4095.999 + 4096.0 + 0.5);
    const uint32_t m = static_cast<uint32_t>(lonAngle * 8191.999 / std::numbers::pi + 8192.0 + 0.5);
    return m << 14 | l;
}

// One process-wide table with a use count, guarded by a lock.
template <class Table>
struct SharedTable {
    std::mutex mutex;
    Table* table = nullptr;
    int users = 0;

    const Table* acquire() {
        std::lock_guard<std::mutex> lock(mutex);
        // The build runs under the lock, so a second thread asking at the same time waits for a
        // filled table.
        if (users <= 0 || !table) {
            void* memory = nullptr;
            lumMalloc(&memory, static_cast<int>(sizeof(Table)), 1);
            table = static_cast<Table*>(memory);
            table->build();
            users = 0;
        }
        ++users;
        return table;
    }
    void release() {
        std::lock_guard<std::mutex> lock(mutex);
        // The last release frees the table, so a pointer from acquire must not be used after its
        // own release.
        if (--users <= 0) {
            lumFree(table);
            table = nullptr;
            users = 0;
        }
    }
    int count() {
        std::lock_guard<std::mutex> lock(mutex);
        return users;
    }
};

}  // namespace

uint16_t encodeNormal2(double x, double y, double z) {
    if (!allFinite(x, y, z) || allSmall(x, y, z)) return kNoNormal2;
    return packNormal2(std::atan2(z, x), clampedAsin(y));
}

uint16_t encodeNormal2Floats(const float* v) {
    const float x = v[0], y = v[1], z = v[2];
    if (!allFinite(x, y, z) || allSmall(x, y, z)) return kNoNormal2;
    // Rounding to float before scaling can move a value across a cell border, so this path may
    // give a different code from the double one.
    const float lon = static_cast<float>(std::atan2(double(z), double(x)));
    const float lat = static_cast<float>(clampedAsin(y));
    return packNormal2(lon, lat);
}

uint32_t encodeNormal4(double x, double y, double z) {
    if (!allFinite(x, y, z) || allSmall(x, y, z)) return kNoNormal4;
    return packNormal4(std::atan2(z, x), clampedAsin(y));
}

uint32_t encodeNormal4Floats(const float* v) {
    const float x = v[0], y = v[1], z = v[2];
    if (!allFinite(x, y, z) || allSmall(x, y, z)) return kNoNormal4;
    const float lon = static_cast<float>(std::atan2(double(z), double(x)));
    const float lat = static_cast<float>(clampedAsin(y));
    return packNormal4(lon, lat);
}

namespace {
SharedTable<Normal2DecodeTable> normal2Table;
SharedTable<Normal4SineTable> normal4Table;
}  // namespace

void Normal2DecodeTable::build() {
    entries_[0][0] = entries_[0][1] = entries_[0][2] = 0.0f;
    for (int lat = 0; lat < 128; ++lat) {
        // A cell decodes to the edge where truncation put it, not its middle: (0, 1, 0) has lat
        // 127 and comes back at about 88.7 degrees.
        const double phi = (lat - 64) / 63.9 * (std::numbers::pi / 2);
        for (int lon = 0; lon < 256; ++lon) {
            const double lambda = (lon - 128) / 127.9 * std::numbers::pi;
            float* e = entries_[1 + (lat << 8 | lon)];
            e[0] = static_cast<float>(std::cos(lambda) * std::cos(phi));
            e[1] = static_cast<float>(std::sin(phi));
            e[2] = static_cast<float>(std::cos(phi) * std::sin(lambda));
        }
    }
}

const Normal2DecodeTable* Normal2DecodeTable::acquire() {
    return normal2Table.acquire();
}

void Normal2DecodeTable::release() {
    normal2Table.release();
}

int Normal2DecodeTable::users() {
    return normal2Table.count();
}

void Normal4SineTable::build() {
    for (int k = 0; k < kEntries; ++k)
        s_[k] = k <= 20480 ? static_cast<float>(std::sin((k - 8192) * (std::numbers::pi / 8192.0)))
                           : 0.0f;
    // The sine of a rounded pi is tiny but not 0; exact zeros make the poles decode with x and z
    // exactly 0.
    s_[0] = s_[8192] = s_[16384] = 0.0f;
}

void Normal4SineTable::decode(uint32_t code, double* out) const {
    const uint32_t l = code & 0x3FFFu;
    const uint32_t m = code >> 14;
    // This also keeps the lookups inside the table: the highest index used is 16384 + 4096 =
    // 20480.
    if (l > 8192 || m > 16384) {
        out[0] = out[1] = out[2] = 0.0;
        return;
    }
    // An offset of 4096 is a quarter turn, which makes a cosine out of the sine table. With m 8192
    // and l 4096, w and x read entry 12288, which is 1, and y and z read entry 8192, which is 0.
    const double w = s_[l + 8192];
    out[0] = double(s_[m + 4096]) * w;
    out[1] = s_[l + 4096];
    out[2] = double(s_[m]) * w;
}

const Normal4SineTable* Normal4SineTable::acquire() {
    return normal4Table.acquire();
}

void Normal4SineTable::release() {
    normal4Table.release();
}

int Normal4SineTable::users() {
    return normal4Table.count();
}
