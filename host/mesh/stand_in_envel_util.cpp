#include "host/mesh/stand_in_envel_util.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numeric>
#include <utility>

#include "data/points/ireal_p_array.h"
#include "frame/iptr.h"
#include "frame/progress_callback_base.h"
#include "frame/query_context.h"
#include "geometry/nax_vector.h"
#include "host/grid/stand_in_grid_normal_calculator.h"
#include "host/mesh/oriented_surface.h"
#include "host/mesh/stand_in_mesh.h"
#include "host/points/point_array_access.h"
#include "host/search/point_index.h"
#include "host_api/inax_scan.h"
#include "host_api/inax_target_tri_widget.h"
#include "host_api/ipoint_enveler.h"
#include "host_api/iscan.h"
#include "runtime/bit_vector.h"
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
            put(block, points.quality[i]);
            put(block, points.scan[i]);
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
    RealPArray* positions = scan->points();
    if (!data || !positions) return true;
    if (!folder_.create()) return fail(folder_.error());
    ++scans_;
    const std::vector<double> xyz = point_array_access::positions(positions);
    // A scan without normals is given its grid normals here, in an array of
    // the utility's own: the scan itself stays as it is.
    IPtr<IRealPArray> own;
    IRealPArray* normals = data->normals();
    if (!normals || normals->size() < static_cast<int>(xyz.size() / 3)) {
        own = gridNormalsOf(data.get());
        normals = own.get();
    }
    const BitVector* valid = data->validPoints();
    ScannerFrame frame;
    data->scannerFrame(frame);
    Points points;
    const int n = static_cast<int>(xyz.size() / 3);
    for (int i = 1; i <= n; ++i) {
        if (valid && !valid->isSet(i)) continue;
        const double* p = &xyz[3 * static_cast<std::size_t>(i - 1)];
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) continue;
        NaxVector view;
        int row = 0, column = 0;
        if (!scan->gridPosition(i, row, column) || !data->viewDirection(view, row, column) ||
            !view.normalize())
            view = NaxVector(p[0] - frame.position.x, p[1] - frame.position.y,
                             p[2] - frame.position.z);
        view.normalize();
        NaxVector normal;
        float quality = 1.0F;
        if (normals && normals->get(i, normal) && normal.normalize()) {
            quality = static_cast<float>(std::fabs(dotProduct(normal, view)));
        } else {
            normal = view.negated();
        }
        points.xyz.insert(points.xyz.end(), p, p + 3);
        points.normals.insert(points.normals.end(),
                              {static_cast<float>(normal.x), static_cast<float>(normal.y),
                               static_cast<float>(normal.z)});
        points.quality.push_back(quality);
        points.scan.push_back(scans_);
    }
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
            points.quality.push_back(take<float>(in));
            points.scan.push_back(take<std::int32_t>(in));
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
    const int n = static_cast<int>(points.size());

    // Best viewed first (then in file order).
    std::vector<std::int32_t> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&points](std::int32_t a, std::int32_t b) {
        return points.quality[static_cast<std::size_t>(a)] >
               points.quality[static_cast<std::size_t>(b)];
    });
    std::vector<char> kept(static_cast<std::size_t>(n), 1);
    if (maxDistance_ > 0.0 && scans_ > 1) {
        PointIndex index;
        index.build(points.xyz.data(), n);
        std::vector<char> taken(static_cast<std::size_t>(n), 0);
        NeighbourList list;
        for (std::int32_t i : order) {
            index.findWithin(i + 1, maxDistance_, list, false);
            for (const Neighbour& e : list) {
                const auto j = static_cast<std::size_t>(e.id - 1);
                if (taken[j] && points.scan[j] != points.scan[static_cast<std::size_t>(i)]) {
                    kept[static_cast<std::size_t>(i)] = 0;
                    break;
                }
            }
            if (kept[static_cast<std::size_t>(i)]) taken[static_cast<std::size_t>(i)] = 1;
        }
    }
    if (!progress.reportFraction(0.3F)) return nullptr;
    if (spacing > 0.0) {
        // One point per grid cell: the best viewed still kept.
        std::vector<std::int32_t> candidates;
        for (int i : order)
            if (kept[static_cast<std::size_t>(i)]) candidates.push_back(i);
        std::fill(kept.begin(), kept.end(), 0);
        for (std::int32_t i : firstInEachCell(points.xyz.data(), candidates, spacing))
            kept[static_cast<std::size_t>(i)] = 1;
    }
    std::vector<double> xyz, normals;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!kept[i]) continue;
        xyz.insert(xyz.end(), &points.xyz[3 * i], &points.xyz[3 * i] + 3);
        for (std::size_t k = 0; k < 3; ++k)
            normals.push_back(points.normals[3 * i + k]);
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
