#include "host/document/object_digest.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "data/grid/inax_scan_line_array.h"
#include "data/grid/nax_grid_array.h"
#include "data/points/real_p_array.h"
#include "host/document/stand_in_doc_object.h"
#include "host/grid/stand_in_scan.h"
#include "host/grid/stand_in_scan_object.h"
#include "host/mesh/stand_in_mesh.h"
#include "host/points/point_array_access.h"
#include "host/points/stand_in_points.h"
#include "host_api/inax_point_extra_data.h"
#include "host_api/inax_point_groups.h"
#include "host_api/nax_points_info.h"
#include "host_api/sub_object_kinds.h"
#include "runtime/bit_vector.h"

namespace {

// Word by word: a multiply and a shift per 64-bit value, fast enough to run
// over every point before and after each command.
class Digest {
public:
    void word(std::uint64_t w) {
        hash_ = (hash_ ^ w) * 0x9E3779B97F4A7C15ull;
        hash_ ^= hash_ >> 29;
    }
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
    void add(const BitVector* bits) {
        if (!bits) return add(false);
        add(bits->getNumSet());
        bits->forEachMember(0, [this](int i) {
            add(i);
            return true;
        });
    }
    template <class T>
    void add(const std::vector<T>& values) {
        word(values.size());
        for (const T& v : values)
            add(v);
    }
    // x, y, z of every point, and the colours when the array has them.
    void add(const RealPArray* array, bool colours) {
        if (!array) return add(false);
        add(std::string(array->className()));
        const int n = array->size();
        add(n);
        // Read in bulk, a block of points at a time.
        constexpr int kBlock = 4096;
        const point_array_access::PointReader reader(array);
        std::vector<double> xyz(3 * static_cast<size_t>(std::min(n, kBlock)));
        for (int first = 1; first <= n; first += kBlock) {
            const int m = std::min(kBlock, n - first + 1);
            reader.read(first, m, xyz.data());
            for (size_t k = 0; k < 3 * static_cast<size_t>(m); ++k)
                add(xyz[k]);
        }
        if (!colours || !array->colorsInUse()) return;
        for (int i = 1; i <= n; ++i) {
            float rgb[3];
            array->getColorFloats(i, rgb);
            add(rgb[0]), add(rgb[1]), add(rgb[2]);
        }
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 0x243F6A8885A308D3ull;
};

void addPoints(Digest& d, StandInPoints& points) {
    d.part(10);
    d.add(static_cast<const RealPArray*>(points.positions()), true);
    d.part(11);
    d.add(points.normalsUsable());
    d.add(static_cast<const RealPArray*>(points.normals()), false);
    d.part(12);
    for (const BitVector* bits : {static_cast<const BitVector*>(points.selectedBits()),
                                  static_cast<const BitVector*>(points.deletedBits()),
                                  static_cast<const BitVector*>(points.excludedBits()),
                                  static_cast<const BitVector*>(points.seedBitsA()),
                                  static_cast<const BitVector*>(points.seedBitsB())})
        d.add(bits);
    d.part(13);
    if (INaxScanLineArray* lines = points.scanLines()) {
        d.add(lines->lineCount());
        for (int i = 1; i <= lines->pointCount(); ++i) {
            int line = 0, position = 0, value = 0;
            lines->getPoint(i, line, position, value);
            d.add(line), d.add(position), d.add(value);
        }
    }
    d.part(14);
    if (INaxPointGroups* groups = points.pointGroups()) {
        d.add(groups->count());
        for (int g = 1; g <= groups->count(); ++g) {
            const char* name = groups->name(g).utf8();
            d.add(std::string(name ? name : ""));
            d.add(static_cast<const BitVector*>(groups->members(g)));
        }
    }
    d.part(15);
    if (INaxPointExtraData* extra = points.extraData())
        for (int i = 1; i <= extra->pointCount(); ++i)
            d.add(extra->value(i));
    d.part(16);
    const NaxPointsInfo& info = *points.info();
    d.add(info.stateValue());
    d.add(info.sampleRatio());
    d.add(info.transform());
    const NaxReloadBox& box = info.reloadBox();
    for (const NaxVector* corner : {&box.box.min, &box.box.max})
        d.add(corner->x), d.add(corner->y), d.add(corner->z);
    d.add(static_cast<double>(box.resolution));
}

void addScan(Digest& d, StandInScanObject& object) {
    StandInScan& scan = object.scan();
    d.part(20);
    d.add(scan.scanType());
    const NaxVector c = scan.centre();
    d.add(c.x), d.add(c.y), d.add(c.z);
    d.add(static_cast<const RealPArray*>(scan.pointArray()), true);
    d.part(21);
    d.add(static_cast<const RealPArray*>(scan.normalArray()), false);
    d.part(22);
    if (const NaxGridArray* grid = scan.gridArray())
        for (int i = 1; i <= grid->size(); ++i)
            d.word(grid->at(i).packed());
    d.part(23);
    d.add(static_cast<const BitVector*>(scan.dataPoints()));
    d.add(static_cast<const BitVector*>(scan.validPoints()));
    d.add(static_cast<const BitVector*>(scan.selection()));
    for (int k = 0; k < StandInScan::kOtherSets; ++k)
        d.add(static_cast<const BitVector*>(scan.otherSet(k)));
    d.part(24);
    const INaxScanSettings settings = object.settings();
    d.add(settings.fullPointCount), d.add(settings.sampling), d.add(settings.holeFilling);
    d.add(settings.noiseReductionFirst), d.add(settings.noiseReductionSecond);
}

void addMesh(Digest& d, const StandInMesh& mesh) {
    const MeshData& data = mesh.data();
    d.part(30);
    d.add(data.positions);
    d.add(data.normals);
    d.add(data.colours);
    d.add(data.faces);
}

}  // namespace

std::uint64_t objectDigest(const StandInDocObject& object) {
    Digest d;
    auto& o = const_cast<StandInDocObject&>(object);
    d.add(object.name());
    d.add(o.isVisible());
    d.add(object.placement());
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
            d.add(item->place());
        }
    }
    if (object.isPointObject()) addPoints(d, object.points());
    if (object.isScan()) addScan(d, object.scanObject());
    if (object.isMesh()) addMesh(d, object.mesh());
    return d.value();
}
