#include "host/mesh/stand_in_envel_util.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "frame/iptr.h"
#include "frame/progress_callback_base.h"
#include "frame/query_context.h"
#include "geometry/nax_vector.h"
#include "host/mesh/oriented_surface.h"
#include "host/mesh/stand_in_mesh.h"
#include "host/search/point_index.h"
#include "host_api/inax_scan.h"
#include "host_api/inax_target_tri_widget.h"
#include "host_api/ipoint_enveler.h"
#include "host_api/iscan.h"
#include "runtime/lum_thread_count.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Little-endian bytes of a value (the machines this runs on are).
template <class T>
void put(std::vector<unsigned char>& out, T value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

template <class T>
T take(const unsigned char*& in) {
    T value;
    std::memcpy(&value, in, sizeof(T));
    in += sizeof(T);
    return value;
}

}  // namespace

INaxUnknown* StandInEnvelUtil::create(void** iface) {
    auto* util = new StandInEnvelUtil;
    *iface = static_cast<INaxEnvelUtil*>(util);
    return util;
}

bool StandInEnvelUtil::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxEnvelUtil*>(this),
                              INaxEnvelUtil::kInterfaceName);
}

bool StandInEnvelUtil::fail(const std::string& why) {
    if (!failed_) error_ = why;
    failed_ = true;
    return false;
}

bool StandInEnvelUtil::write(const std::string& path, const Points& points) {
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) return fail(path + ": cannot create: " + std::strerror(errno));
    std::vector<unsigned char> block;
    constexpr std::size_t kBlockPoints = 8192;
    for (std::size_t first = 0; first < points.size(); first += kBlockPoints) {
        block.clear();
        const std::size_t last = std::min(points.size(), first + kBlockPoints);
        for (std::size_t i = first; i < last; ++i) {
            for (int k = 0; k < 3; ++k)
                put(block, points.xyz[3 * i + static_cast<std::size_t>(k)]);
            for (int k = 0; k < 3; ++k)
                put(block, points.normals[3 * i + static_cast<std::size_t>(k)]);
            put(block, points.score[i]);
            put(block, points.scan[i]);
            put(block, points.row[i]);
            put(block, points.column[i]);
        }
        if (std::fwrite(block.data(), 1, block.size(), file.get()) != block.size())
            return fail(path + ": cannot write: " + std::strerror(errno));
    }
    if (std::fclose(file.release()) != 0)
        return fail(path + ": cannot write: " + std::strerror(errno));
    return true;
}

bool StandInEnvelUtil::addScan(INaxScan* scan) {
    if (failed_) return false;
    if (!scan) return true;
    QueryCast<IScan> data(scan->scanData());
    if (!data || !data->points()) return true;
    if (!folder_.create()) return fail(folder_.error());
    ++scans_;
    views_.push_back(scannerViewOf(data.get()));
    Points points;
    scoreScanPoints(data.get(), scans_, points);
    const std::string path = folder_.newFile();
    files_.push_back(path);
    return write(path, points);
}

bool StandInEnvelUtil::readAll(Points& points) {
    for (const std::string& path : files_) {
        File file(std::fopen(path.c_str(), "rb"));
        if (!file) return fail(path + ": cannot open: " + std::strerror(errno));
        std::vector<unsigned char> bytes;
        unsigned char buffer[1 << 16];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
            bytes.insert(bytes.end(), buffer, buffer + got);
        if (std::ferror(file.get())) return fail(path + ": cannot read: " + std::strerror(errno));
        if (bytes.size() % kRecordBytes != 0)
            return fail(path + ": at byte " +
                        std::to_string(bytes.size() / kRecordBytes * kRecordBytes) +
                        ": a point record is cut short");
        const unsigned char* in = bytes.data();
        for (std::size_t r = 0; r < bytes.size() / kRecordBytes; ++r) {
            for (int k = 0; k < 3; ++k)
                points.xyz.push_back(take<double>(in));
            for (int k = 0; k < 3; ++k)
                points.normals.push_back(take<float>(in));
            points.score.push_back(take<float>(in));
            points.scan.push_back(take<std::int32_t>(in));
            points.row.push_back(take<std::int32_t>(in));
            points.column.push_back(take<std::int32_t>(in));
        }
    }
    return true;
}

bool StandInEnvelUtil::smooth(int level, int) {
    if (failed_) return false;
    if (level <= 0) return true;
    const double weight = (level >= 4 ? 2 : std::min(level, 3)) / 3.0;
    Points points;
    if (!readAll(points)) return false;
    const int n = static_cast<int>(points.size());
    PointIndex index;
    index.build(points.xyz.data(), n);
    std::vector<double> moved = points.xyz;
    NeighbourList list;
    for (int id = 1; id <= n; ++id) {
        index.findNearest(id, kSmoothNeighbours + 1, list);
        if (list.size() < 3) continue;
        const std::size_t at = 3 * static_cast<std::size_t>(id - 1);
        double mean[3] = {0, 0, 0};
        for (const Neighbour& e : list)
            for (std::size_t k = 0; k < 3; ++k)
                mean[k] += index.position(e.id)[k] / list.size();
        double along = 0.0;
        for (std::size_t k = 0; k < 3; ++k)
            along += (mean[k] - points.xyz[at + k]) * points.normals[at + k];
        for (std::size_t k = 0; k < 3; ++k)
            moved[at + k] += weight * along * points.normals[at + k];
    }
    points.xyz.swap(moved);
    const std::string path = folder_.newFile();
    if (!write(path, points)) return false;
    for (const std::string& old : files_)
        std::remove(old.c_str());
    files_ = {path};
    return true;
}

INaxMesh* StandInEnvelUtil::envel(double spacing, INaxTargetTriWidget* widget, int) {
    if (failed_) return nullptr;
    ProgressCallbackBase progress;
    progress.setProgressSink(true);
    Points points;
    if (!readAll(points) || points.size() < 3) return nullptr;
    if (!progress.reportFraction(0.1F)) return nullptr;
    // The best data where the scans overlap, each kept point on the mean
    // of the surfaces there.
    std::vector<char> kept;
    if (!mergeBestData(points, views_, maxDistance_, lumThreadCount(), kept,
                       [&progress](double fraction) {
                           return progress.reportFraction(static_cast<float>(0.1 + 0.2 * fraction));
                       }))
        return nullptr;
    if (!progress.reportFraction(0.3F)) return nullptr;
    // Sampled as the widget samples the points of a merge in memory.
    std::vector<std::int32_t> order;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (kept[i]) order.push_back(static_cast<std::int32_t>(i));
    double cell = spacing > 0.0 ? spacing : 0.0;
    std::int64_t cap = 0;
    if (widget) {
        if (!widget->spacingEnabled()) cell = 0.0;
        cap = targetPointCap(widget->targetEnabled(), widget->target(), widget->ratio());
    }
    order = sampledToSpacing(points.xyz.data(), order, cell, cap);
    std::vector<double> xyz, normals;
    xyz.reserve(3 * order.size());
    normals.reserve(3 * order.size());
    for (std::int32_t i : order) {
        const std::size_t at = 3 * static_cast<std::size_t>(i);
        xyz.insert(xyz.end(), &points.xyz[at], &points.xyz[at] + 3);
        for (std::size_t k = 0; k < 3; ++k)
            normals.push_back(points.normals[at + k]);
    }
    Points().xyz.swap(points.xyz);

    OrientedSurfaceOptions options;
    options.dropSmallPieces = (flags_ & IPointEnveler::kDropSmallPieces) != 0;
    if (widget && widget->targetEnabled() && widget->target() > 0)
        options.maxTriangles = widget->target();
    options.threads = lumThreadCount();
    options.progress = [&progress](double fraction) {
        return progress.reportFraction(static_cast<float>(0.3 + 0.7 * fraction));
    };
    OrientedSurface surface = triangulateOrientedPoints(xyz, normals, options);
    if (surface.stopped || surface.mesh.faceCount() == 0) return nullptr;
    auto* mesh = new StandInMesh;
    mesh->setData(std::move(surface.mesh));
    return mesh;
}
