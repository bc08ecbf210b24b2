/*
 * Builds one surface mesh from several scans while keeping their points on disk in between.
 * addScan() scores a scan's points and writes them to a file of its own, smooth() only notes the
 * settings, and envel() then reads the files back, merges the overlaps, thins, smooths and
 * triangulates. So scans and smoothing have to be given before envel(). Two flags run through all
 * of it: a failure keeps its message and makes later calls give up, while a cancel is no error but
 * leaves envel() without a mesh.
 */
#include "host/mesh/stand_in_envel_util.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "data/points/typed_p_arrays.h"
#include "frame/inax_progress_object.h"
#include "frame/iptr.h"
#include "frame/progress_callback_base.h"
#include "frame/query_context.h"
#include "geometry/nax_vector.h"
#include "host/mesh/oriented_surface.h"
#include "host/mesh/stand_in_mesh.h"
#include "host_api/inax_points.h"
#include "host_api/inax_scan.h"
#include "host_api/inax_target_tri_widget.h"
#include "host_api/ipoint_enveler.h"
#include "host_api/iscan.h"
#include "runtime/lum_thread_count.h"
#include "tools/ipoint_smoother.h"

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

// Records read from a file at a time (about 200 KB).
constexpr std::size_t kReadBlockRecords = 4096;

template <class T>
T take(const unsigned char*& in) {
    // Copied out rather than read through a cast pointer: a record is 52 bytes long, so every
    // second one starts off the 8-byte alignment of its doubles. The pointer is taken by reference
    // and moves on, so the order of the calls is the layout of the file.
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
    // The first reason is kept, since later failures may only follow from it. The result is false
    // so that callers can return the call itself.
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
            // The fields and their types must match what readAll() takes: 3 doubles, 3 floats, a
            // float score and three 32-bit integers, which is 24 + 12 + 4 + 12 = 52 bytes. A
            // change here needs the same change there and in kRecordBytes.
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
    // Closed by hand because buffered bytes may reach the disk only now, and a full disk would
    // show up here. release() keeps the file's owner from closing it a second time.
    if (std::fclose(file.release()) != 0)
        return fail(path + ": cannot write: " + std::strerror(errno));
    return true;
}

bool StandInEnvelUtil::addScan(INaxScan* scan) {
    if (failed_) return false;
    // A missing scan, or one without points, is passed over as a success, so it does not spoil the
    // others.
    if (!scan || cancelled_) return true;
    QueryCast<IScan> data(scan->scanData());
    if (!data || !data->points()) return true;
    if (!folder_.create()) return fail(folder_.error());
    // The scan's number and its view are added together and must stay in step: the points carry
    // the number, and the merge gets the views as a list.
    ++scans_;
    doubles_ = doubles_ || holdsDoubles(data->points());
    views_.push_back(scannerViewOf(data.get()));
    Points points;
    // The scoring asks the host's progress for a cancel as it goes; with
    // the scan and its points there, it answers false only when cancelled.
    ProgressCallbackBase progress;
    progress.setProgressSink(true);
    if (!scoreScanPoints(data.get(), scans_, points,
                         [&progress] { return progress.isCancelled(); })) {
        // The scan's partial points are dropped and no file is made. True is returned because a
        // cancel is not a failure; the flag makes later scans pass by.
        cancelled_ = true;
        return true;
    }
    const std::string path = folder_.newFile();
    if (path.empty()) return fail(folder_.error());
    files_.push_back(path);
    return write(path, points);
}

bool StandInEnvelUtil::readAll(Points& points, ProgressCallbackBase& progress, float share) {
    // The files' bytes: room for their records, and the share read so far.
    std::uint64_t total = 0;
    for (const std::string& path : files_) {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0)
            return fail(path + ": cannot open: " + std::strerror(errno));
        total += static_cast<std::uint64_t>(info.st_size);
    }
    // The sizes give the number of records in advance, so the arrays need not grow and be copied
    // while reading.
    const std::size_t records = static_cast<std::size_t>(total / kRecordBytes);
    points.xyz.reserve(3 * records);
    points.normals.reserve(3 * records);
    points.score.reserve(records);
    points.scan.reserve(records);
    points.row.reserve(records);
    points.column.reserve(records);
    // Whole records a block at a time; the user may cancel between blocks.
    std::vector<unsigned char> block(kReadBlockRecords * kRecordBytes);
    std::uint64_t done = 0;
    for (const std::string& path : files_) {
        File file(std::fopen(path.c_str(), "rb"));
        if (!file) return fail(path + ": cannot open: " + std::strerror(errno));
        std::uint64_t whole = 0;  // the file's bytes of whole records taken
        std::size_t got = 0;
        while ((got = std::fread(block.data(), 1, block.size(), file.get())) > 0) {
            done += got;
            // If all the files are empty the loop body is not entered, so total is not 0 here.
            // With a share of 0.1, half of the bytes read shows as 0.05. A cancel returns false
            // without a message.
            if (!progress.reportFraction(static_cast<float>(share * static_cast<double>(done) /
                                                            static_cast<double>(total))))
                return false;
            // The block holds a whole number of records, so a remainder means a read error or a
            // file ending inside a record. An error leaves the loop for the check below it.
            // Otherwise the message names where the broken record starts: after 130 bytes of a
            // first block, 130 / 52 x 52 = 104.
            if (got % kRecordBytes != 0) {
                if (std::ferror(file.get())) break;
                return fail(path + ": at byte " +
                            std::to_string(whole + got / kRecordBytes * kRecordBytes) +
                            ": a point record is cut short");
            }
            whole += got;
            const unsigned char* in = block.data();
            for (std::size_t r = 0; r < got / kRecordBytes; ++r) {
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
        if (std::ferror(file.get())) return fail(path + ": cannot read: " + std::strerror(errno));
    }
    return true;
}

bool StandInEnvelUtil::smooth(int level, int type) {
    if (failed_) return false;
    if (level <= 0) return true;
    // The smoothing waits for the points the triangulation takes (envel):
    // the smoother must be there to take them then.
    if (!newHostObject<IPointSmoother>()) return fail("no point smoother to reduce the noise with");
    smoothLevel_ = level;
    smoothType_ = type;
    return true;
}

bool StandInEnvelUtil::smoothPoints(std::vector<double>& xyz, const std::vector<double>& normals) {
    IPtr<IPointSmoother> smoother = newHostObject<IPointSmoother>();
    IPtr<INaxPoints> points = newHostObject<INaxPoints>();
    if (!smoother || !points) return fail("no point smoother to reduce the noise with");
    const int n = static_cast<int>(xyz.size() / 3);
    // The positions keep the precision of the scans, doubles as soon as one scan had them; the
    // directions are floats either way.
    IPtr<RealPArray> positions(newPositionArray(doubles_, n));
    IPtr<RealPArray> directions(new FloatPArray(n));
    for (int i = 0; i < n; ++i) {
        const std::size_t at = 3 * static_cast<std::size_t>(i);
        positions->append(NaxVector(xyz[at], xyz[at + 1], xyz[at + 2]));
        directions->append(NaxVector(normals[at], normals[at + 1], normals[at + 2]));
    }
    points->setPositions(positions.get());
    points->setNormals(directions.get(), true);
    if (INaxProgressObject* progress = QueryCast<INaxProgressObject>(points.get()).get())
        progress->setRangePercent(0, 100);
    points->selectAll();
    // As the merge in memory smooths its sampled points: "Auto" decides
    // its passes by the measured crease angle.
    smoother->smoothObject(points.get(), smoothType_, smoothLevel_ >= 4 ? -1 : smoothLevel_, true,
                           0, 96, 0);
    // Read back from the point set, so the result is found even if the smoother gave it another
    // array. The host's arrays count from 1, hence i + 1. With no array there, xyz stays as it
    // was.
    RealPArray* moved = points->positions();
    for (int i = 0; i < n && moved; ++i)
        moved->getDoubles(i + 1, &xyz[3 * static_cast<std::size_t>(i)]);
    return true;
}

INaxMesh* StandInEnvelUtil::envel(double spacing, INaxTargetTriWidget* widget, int) {
    if (failed_ || cancelled_) return nullptr;
    ProgressCallbackBase progress;
    progress.setProgressSink(true);
    Points points;
    // Fewer than three points cannot make a triangle.
    if (!readAll(points, progress, 0.1F) || points.size() < 3) return nullptr;
    // The best data where the scans overlap, each kept point on the mean
    // of the surfaces there.
    std::vector<char> kept;
    if (!mergeBestData(points, views_, maxDistance_, lumThreadCount(), kept,
                       [&progress](double fraction) {
                           // The merge fills the stretch from 0.1 to 0.3 of the whole: its halfway
                           // point shows as 0.2.
                           return progress.reportFraction(static_cast<float>(0.1 + 0.2 * fraction));
                       }))
        return nullptr;
    if (!progress.reportFraction(0.3F)) return nullptr;
    // Scans of floats give floats, as the merge in memory keeps them.
    if (!doubles_)
        for (double& v : points.xyz)
            v = static_cast<float>(v);
    // Sampled as the widget samples the points of a merge in memory.
    std::vector<std::int32_t> order;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (kept[i]) order.push_back(static_cast<std::int32_t>(i));
    // A cell of 0 means no grid by spacing. If the widget switches spacing off, the cap alone
    // thins the points, and without a cap every kept point stays.
    double cell = spacing > 0.0 ? spacing : 0.0;
    std::int64_t cap = 0;
    if (widget) {
        if (!widget->spacingEnabled()) cell = 0.0;
        // A surface has roughly twice as many triangles as vertices, hence the halving inside: a
        // target of 10000 with a ratio of 2 lets 10000 points through.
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
    // Swapping with an empty vector frees the memory before the triangulation starts; clear()
    // would keep the capacity. The positions still needed are in xyz.
    Points().xyz.swap(points.xyz);
    // The noise reduction asked for, on the points the surface goes
    // through, as the merge in memory does it.
    if (smoothLevel_ > 0 && (!smoothPoints(xyz, normals) || !progress.reportFraction(0.35F)))
        return nullptr;

    // The spacing is left at 0, so it is measured on the points as sampled and smoothed. The
    // caller's value may no longer fit them, since a cap can widen the cell.
    OrientedSurfaceOptions options;
    options.dropSmallPieces = (flags_ & IPointEnveler::kDropSmallPieces) != 0;
    // The cap on points only aims at the target; this one holds the triangles themselves to it.
    if (widget && widget->targetEnabled() && widget->target() > 0)
        options.maxTriangles = widget->target();
    options.threads = lumThreadCount();
    options.progress = [&progress](double fraction) {
        return progress.reportFraction(static_cast<float>(0.3 + 0.7 * fraction));
    };
    OrientedSurface surface = triangulateOrientedPoints(xyz, normals, options);
    // A stopped run and an empty surface both give null, and neither sets an error message.
    if (surface.stopped || surface.mesh.faceCount() == 0) return nullptr;
    auto* mesh = new StandInMesh;
    mesh->setData(std::move(surface.mesh));
    return mesh;
}
