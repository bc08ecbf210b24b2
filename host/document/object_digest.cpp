#include "host/document/object_digest.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "data/grid/inax_scan_line_array.h"
#include "data/grid/nax_grid_array.h"
#include "data/grid/nax_scan_line_array.h"
#include "data/points/real_p_array.h"
#include "host/document/stand_in_doc_object.h"
#include "host/grid/stand_in_scan.h"
#include "host/grid/stand_in_scan_object.h"
#include "host/io/cloud_placement.h"
#include "host/mesh/stand_in_mesh.h"
#include "host/points/point_array_access.h"
#include "host/points/stand_in_points.h"
#include "host_api/inax_point_extra_data.h"
#include "host_api/inax_point_groups.h"
#include "host_api/nax_points_info.h"
#include "host_api/sub_object_kinds.h"
#include "runtime/bit_vector.h"

namespace {

// Where each point of a point object stands among its live points. Points
// deleted but still held leave no trace in the digest: an object whose
// deleted points were dropped (compacted away) digests as it did while it
// held them, since the user sees the same points either way.
class LivePlaces {
public:
    explicit LivePlaces(const BitVector& deleted)
        : deleted_(deleted.getNumSet() > 0 ? &deleted : nullptr) {}

    bool live(int i) const { return !deleted_ || !deleted_->isSet(i); }
    // The place of live point i among the live points (i itself when none
    // is deleted). Asked with rising i; restart() begins a new walk.
    int place(int i) {
        while (nextDeleted_ > 0 && nextDeleted_ < i) {
            ++deletedBelow_;
            nextDeleted_ = deleted_->nextSet(nextDeleted_);
        }
        return i - deletedBelow_;
    }
    void restart() {
        deletedBelow_ = 0;
        nextDeleted_ = deleted_ ? deleted_->nextSet(0) : -1;
    }

private:
    const BitVector* deleted_;
    int deletedBelow_ = 0;
    int nextDeleted_ = -1;
};

// How the values of an array enter the digest of what a user sees: as they
// are held, or as the object's placement puts them (points, directions;
// normals as directions, to the float precision the host holds them in,
// which a bake of a placement into them rounds to).
enum class Placed { AsHeld, Point, Direction, Normal };

// Word by word: a multiply and a shift per 64-bit value, fast enough to run
// over every point before and after each command.
// Two digests at once: of everything, and of the data without what marks
// the points shown (the parts added between shown(true) and shown(false)).
class Digest {
public:
    // `withData`: the digest of the data too. `seen`: of what a user sees
    // (objectDigest), with `placement` (when given) the placement through
    // which points and directions are taken, as a save writes them.
    Digest(bool withData, bool seen, const Matrix4* placement)
        : withData_(withData), seen_(seen), placement_(placement) {}
    void word(std::uint64_t w) {
        mix(hash_, w);
        if (withData_ && !shown_) mix(data_, w);
    }
    // The words that follow mark what is shown (or no longer).
    void shown(bool on) { shown_ = on; }
    void add(double v) { word(std::bit_cast<std::uint64_t>(v)); }
    void add(float v) { word(std::bit_cast<std::uint32_t>(v)); }
    void add(int v) { word(static_cast<std::uint32_t>(v)); }
    void add(bool v) { word(v ? 1 : 2); }
    void add(const void* p) { word(reinterpret_cast<std::uintptr_t>(p)); }
    void add(const std::string& text) {
        word(text.size());
        for (size_t k = 0; k < text.size(); k += 8) {
            std::uint64_t w = 0;
            std::memcpy(&w, text.data() + k, std::min<size_t>(8, text.size() - k));
            word(w);
        }
    }
    // A marker between parts, so that values cannot slide from one part to
    // the next.
    void part(int k) { word(0xA5A5A5A500000000ull | static_cast<std::uint32_t>(k)); }
    void add(const Matrix4& m) {
        for (const auto& row : m.m)
            for (double v : row)
                add(v);
    }
    // A point or a direction, as placed when the digest places them.
    void add(const NaxVector& v, Placed placed) {
        NaxVector at = v;
        if (placement_ && placed == Placed::Point) at = placedPoint(*placement_, v);
        if (placement_ && placed != Placed::Point) at = placedDirection(*placement_, v);
        if (seen_ && placed == Placed::Normal) {
            const auto rounded = [](double c) {
                return static_cast<double>(static_cast<float>(c));
            };
            at = NaxVector(rounded(at.x), rounded(at.y), rounded(at.z));
        }
        add(at.x), add(at.y), add(at.z);
    }
    // Triples of a flat list (a mesh's vertices or normals).
    void add(const std::vector<double>& xyz, Placed placed) {
        word(xyz.size());
        for (size_t k = 0; k + 2 < xyz.size(); k += 3)
            add(NaxVector(xyz[k], xyz[k + 1], xyz[k + 2]), placed);
    }
    // A sub-object's place, as the object's placement puts it.
    void addPlace(const Matrix4& place) { add(placement_ ? *placement_ * place : place); }
    // The members, by their places among the live points (deleted members
    // left out), then their count.
    void add(const BitVector* bits, LivePlaces& places) {
        if (!bits) return add(false);
        int count = 0;
        places.restart();
        bits->forEachMember(0, [&](int i) {
            if (!places.live(i)) return true;
            add(places.place(i));
            ++count;
            return true;
        });
        add(count);
    }
    void add(const BitVector* bits) {
        const BitVector none;
        LivePlaces all(none);
        add(bits, all);
    }
    template <class T>
    void add(const std::vector<T>& values) {
        word(values.size());
        for (const T& v : values)
            add(v);
    }
    // x, y, z of the live points (as placed, `placed`), and their colours
    // when the array has them; then their count.
    void add(const RealPArray* array, bool colours, const LivePlaces& places,
             Placed placed = Placed::AsHeld) {
        if (!array) return add(false);
        // The values a user sees, not whether floats or doubles hold them.
        if (!seen_) add(std::string(array->className()));
        const int n = array->size();
        int live = 0;
        // Read in bulk, a block of points at a time.
        constexpr int kBlock = 4096;
        const point_array_access::PointReader reader(array);
        std::vector<double> xyz(3 * static_cast<size_t>(std::min(n, kBlock)));
        for (int first = 1; first <= n; first += kBlock) {
            const int m = std::min(kBlock, n - first + 1);
            reader.read(first, m, xyz.data());
            for (int k = 0; k < m; ++k) {
                if (!places.live(first + k)) continue;
                const double* p = &xyz[3 * static_cast<size_t>(k)];
                if (placed != Placed::AsHeld && (placement_ || (seen_ && placed == Placed::Normal)))
                    add(NaxVector(p[0], p[1], p[2]), placed);
                else
                    add(p[0]), add(p[1]), add(p[2]);
                ++live;
            }
        }
        add(live);
        if (!colours || !array->colorsInUse()) return;
        for (int i = 1; i <= n; ++i) {
            if (!places.live(i)) continue;
            float rgb[3];
            array->getColorFloats(i, rgb);
            add(rgb[0]), add(rgb[1]), add(rgb[2]);
        }
    }
    void add(const RealPArray* array, bool colours, Placed placed) {
        const BitVector none;
        add(array, colours, LivePlaces(none), placed);
    }
    ObjectDigests value() const { return {hash_, data_}; }

private:
    static void mix(std::uint64_t& hash, std::uint64_t w) {
        hash = (hash ^ w) * 0x9E3779B97F4A7C15ull;
        hash ^= hash >> 29;
    }
    std::uint64_t hash_ = 0x243F6A8885A308D3ull;
    std::uint64_t data_ = 0x243F6A8885A308D3ull;
    bool withData_;
    bool seen_;
    const Matrix4* placement_;
    bool shown_ = false;
};

// `seen`: only what a user can see (objectDigest).
void addPoints(Digest& d, StandInPoints& points, bool seen) {
    LivePlaces places(*points.deletedBits());
    d.part(10);
    d.add(static_cast<const RealPArray*>(points.positions()), true, places, Placed::Point);
    d.part(11);
    d.add(points.normalsUsable());
    d.add(static_cast<const RealPArray*>(points.normals()), false, places, Placed::Normal);
    d.part(12);
    d.shown(true);
    for (const BitVector* bits : {static_cast<const BitVector*>(points.selectedBits()),
                                  static_cast<const BitVector*>(points.excludedBits())})
        d.add(bits, places);
    d.shown(false);
    for (const BitVector* bits : {static_cast<const BitVector*>(points.seedBitsA()),
                                  static_cast<const BitVector*>(points.seedBitsB())})
        d.add(bits, places);
    d.part(13);
    if (INaxScanLineArray* lines = points.scanLines()) {
        d.add(lines->lineCount());
        for (int i = 1; i <= lines->pointCount(); ++i) {
            if (!places.live(i)) continue;
            int line = 0, position = 0, value = 0;
            lines->getPoint(i, line, position, value);
            d.add(line), d.add(position), d.add(value);
        }
        // The lines' viewing directions, which a bake turns.
        if (const NaxScanLineArray* array = NaxScanLineArray::queryFrom(lines))
            for (int k = 1; k <= array->lineRecordCount(); ++k) {
                const NaxScanLineArray::Line record = array->lineRecord(k);
                d.add(static_cast<int>(record.line)), d.add(static_cast<int>(record.position));
                d.add(record.direction, Placed::Direction);
            }
    }
    d.part(14);
    if (INaxPointGroups* groups = points.pointGroups()) {
        d.add(groups->count());
        for (int g = 1; g <= groups->count(); ++g) {
            const char* name = groups->name(g).utf8();
            d.add(std::string(name ? name : ""));
            d.add(static_cast<const BitVector*>(groups->members(g)), places);
        }
    }
    d.part(15);
    if (INaxPointExtraData* extra = points.extraData())
        for (int i = 1; i <= extra->pointCount(); ++i)
            if (places.live(i)) d.add(extra->value(i));
    d.part(16);
    // The information record serves reloads and undo (the share of the
    // file's points held, the transform bakes applied): no save writes it.
    if (seen) return;
    const NaxPointsInfo& info = *points.info();
    d.add(info.stateValue());
    d.add(info.sampleRatio());
    d.add(info.transform());
    const NaxReloadBox& box = info.reloadBox();
    for (const NaxVector* corner : {&box.box.min, &box.box.max})
        d.add(corner->x), d.add(corner->y), d.add(corner->z);
    d.add(static_cast<double>(box.resolution));
}

void addScan(Digest& d, StandInScanObject& object, bool seen) {
    StandInScan& scan = object.scan();
    d.part(20);
    d.add(scan.scanType());
    // The scanner's frame: where a bake puts it with the points. What is
    // seen of it is what a save writes: the centre and axes of a scan seen
    // from a centre its file gave, the direction of a scan seen along one.
    // A scan opened from a file without either is seen from the origin,
    // assumed, wherever a turn took the frame: no save writes it, and the
    // scan opened again is seen from the origin.
    ScannerFrame frame;
    scan.scannerFrame(frame);
    const bool fromCentre = scan.scanType() == IScan::kFromCentre;
    if (!seen) {
        d.add(frame.position, Placed::Point);
        d.add(frame.axes);
    } else if (fromCentre && !scan.centreAssumed()) {
        d.add(frame.position, Placed::Point);
        for (int axis = 0; axis < 3; ++axis)
            d.add(NaxVector(frame.axes.element(0, axis), frame.axes.element(1, axis),
                            frame.axes.element(2, axis)),
                  Placed::Direction);
    }
    d.add(scan.centreAssumed());
    if (!seen || !fromCentre) d.add(scan.direction(), Placed::Direction);
    // The transform reloads apply to the source file's points: no save
    // writes it.
    if (!seen) d.add(scan.sourceTransform());
    d.add(static_cast<const RealPArray*>(scan.pointArray()), true, Placed::Point);
    d.part(21);
    d.add(static_cast<const RealPArray*>(scan.normalArray()), false, Placed::Normal);
    d.part(22);
    if (const NaxGridArray* grid = scan.gridArray()) {
        // The cells from the grid's first row and column: a grid numbered
        // from elsewhere (every cell moved alike) is the same grid to a
        // user, and saves as the same range grid.
        int rowMin = 0, columnMin = 0;
        for (int i = 1; i <= grid->size(); ++i) {
            const NaxGridPoint cell = grid->at(i);
            rowMin = i == 1 ? cell.row : std::min<int>(rowMin, cell.row);
            columnMin = i == 1 ? cell.col : std::min<int>(columnMin, cell.col);
        }
        for (int i = 1; i <= grid->size(); ++i) {
            const NaxGridPoint cell = grid->at(i);
            d.add(cell.row - rowMin), d.add(cell.col - columnMin);
        }
    }
    d.part(23);
    d.add(static_cast<const BitVector*>(scan.dataPoints()));
    d.add(static_cast<const BitVector*>(scan.validPoints()));
    d.shown(true);
    d.add(static_cast<const BitVector*>(scan.selection()));
    for (int k = 0; k < StandInScan::kOtherSets; ++k)
        d.add(static_cast<const BitVector*>(scan.otherSet(k)));
    d.shown(false);
    d.part(24);
    // The processing record serves reloads and merges: no save writes it.
    if (seen) return;
    const INaxScanSettings settings = object.settings();
    d.add(settings.fullPointCount), d.add(settings.sampling), d.add(settings.holeFilling);
    d.add(settings.noiseReductionFirst), d.add(settings.noiseReductionSecond);
}

void addMesh(Digest& d, const StandInMesh& mesh) {
    const MeshData& data = mesh.data();
    d.part(30);
    d.add(data.positions, Placed::Point);
    d.add(data.normals, Placed::Normal);
    d.add(data.colours);
    d.add(data.faces);
}

// `seen`: only what a user can see, the data as placed (objectDigest);
// else everything, the placement apart from the data.
ObjectDigests digestsOf(const StandInDocObject& object, bool withData, bool seen) {
    const bool placed = seen && !object.placement().isIdentity();
    Digest d(withData, seen, placed ? &object.placement() : nullptr);
    auto& o = const_cast<StandInDocObject&>(object);
    d.add(object.name());
    d.shown(true);
    d.add(o.isVisible());
    d.shown(false);
    if (!seen) d.add(object.placement());
    const StandInDocObject::Model& model = object.model();
    d.add(static_cast<const void*>(model.points.get()));
    d.add(static_cast<const void*>(model.scan.get()));
    d.add(static_cast<const void*>(model.mesh.get()));
    d.part(1);
    for (const NaxID* kind :
         {&datumSubObjectKind(), &featureSubObjectKind(), &csysSubObjectKind()}) {
        const StandInSubObjectMgr* manager = object.subObjects(*kind);
        if (!manager) continue;
        d.word(manager->items().size());
        for (const auto& item : manager->items()) {
            d.add(static_cast<const void*>(item.get()));
            d.addPlace(item->place());
        }
    }
    if (object.isPointObject()) addPoints(d, object.points(), seen);
    if (object.isScan()) addScan(d, object.scanObject(), seen);
    if (object.isMesh()) addMesh(d, object.mesh());
    return d.value();
}

}  // namespace

std::uint64_t objectDigest(const StandInDocObject& object) {
    return digestsOf(object, false, true).all;
}

ObjectDigests objectDigests(const StandInDocObject& object) {
    return digestsOf(object, true, false);
}
