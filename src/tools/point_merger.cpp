/*
 * Fills one attached target from other objects, in two ways. The load calls replace the target's
 * positions with a scan's points, or with a mesh's vertices plus random surface points; the add
 * calls append to what is there and pass the new points through a transform. Each add call first
 * settles whether the target's normals can go on, then keeps positions and normals in step, since
 * they are matched by index alone. An attach has to come first: without a target the load calls
 * answer false, while the add calls answer true with nothing done.
 */
#include "tools/point_merger.h"

#include <cmath>
#include <limits>
#include <vector>

#include "data/grid/inax_grid_array.h"
#include "data/grid/nax_scan_line_array.h"
#include "data/points/lum_normal4_array.h"
#include "data/points/real_p_array.h"
#include "data/points/typed_p_arrays.h"
#include "frame/iptr.h"
#include "frame/query_context.h"
#include "geometry/matrix4.h"
#include "host_api/igrid_normal_calculator.h"
#include "host_api/inax_mesh.h"
#include "host_api/inax_mesh_pt_cover.h"
#include "host_api/inax_mesh_triangles.h"
#include "host_api/inax_point_groups.h"
#include "host_api/inax_points.h"
#include "host_api/inax_scan.h"
#include "host_api/iscan.h"
#include "host_api/nax_points_info.h"
#include "runtime/bit_vector.h"
#include "runtime/lum_random.h"
#include "tools/point_tool_frame.h"

namespace {

// The scan data of an object answering "INaxScan" (or "IScan" itself).
IScan* scanDataOf(INaxUnknown* object) {
    // The answer is a raw pointer, so the object has to outlive its use. An object that answers
    // INaxScan is judged by its scan data alone: if that is no IScan the result is null, and the
    // object itself is not asked.
    if (!object) return nullptr;
    if (INaxScan* scan = QueryCast<INaxScan>(object).get())
        return QueryCast<IScan>(scan->scanData()).get();
    return QueryCast<IScan>(object).get();
}

bool hasEntries(IRealPArray* array) {
    return array && array->size() > 0;
}

// Whether the target's normals run beside its positions, one per point.
bool keepsNormals(INaxPoints& target) {
    // Merely having an array is not enough: with 100 points and 80 normals, the next append would
    // put the normal of point 101 at index 81.
    return target.hasNormals() && target.normals()->size() == target.pointCount();
}

// A new compressed normal array, handed to the target (which holds the
// only reference).
void installNormals(INaxPoints& target, int room, bool usable) {
    IPtr<RealPArray> normals(new LumNormal4Array(room));
    target.setNormals(normals.get(), usable);
}

// The points of a scan that hold data (all of them when it keeps no mask).
BitVector pointsWithData(IScan& scan, int n) {
    BitVector with(n);
    scan.pointsWithData(with);
    if (with.getNumSet() == 0 && n > 0) with.setAll(n);
    return with;
}

}  // namespace

bool PointMerger::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointMerger*>(this),
                              IPointMerger::kInterfaceName);
}

bool PointMerger::attach(INaxPoints* points) {
    if (!points || points_) return false;
    points_ = points;
    return true;
}

bool PointMerger::loadScan(INaxUnknown* object) {
    IScan* scan = scanDataOf(object);
    if (!scan || !points_) return false;
    IRealPArray* from = scan->points();
    // The copy below needs a RealPArray, so a scan whose points are another kind of array, or
    // null, is refused before the target is touched.
    auto* source = dynamic_cast<RealPArray*>(from);
    if (!source) return false;
    INaxPoints& target = *points_;
    {
        IPtr<RealPArray> fresh(new FloatPArray(16));
        target.setPositions(fresh.get());
    }
    target.resetObject();
    target.positions()->assign(*source);
    // Read after the assign, so this counts the points just copied; the normal array is sized from
    // it.
    const int n = target.pointCount();

    if (INaxGridArray* grid = scan->grid()) {
        INaxScanLineArray* lines = new NaxScanLineArray(*grid);
        // This reference covers the exchange. The pointer is tested again afterwards because the
        // call may change it, and whatever it then holds is released.
        lines->addRef();
        target.exchangeScanLines(lines);
        if (lines) lines->release();
    }

    installNormals(target, n, true);
    target.normals()->setSize(n);
    SPtr<IGrid_NormalCalculator> calculator;
    if (calculator && calculator->setScan(scan) && calculator->setOutput(target.normals()))
        calculator->compute();

    ScannerFrame frame;
    scan->scannerFrame(frame);
    target.setScannerFrame(frame);
    target.scannerChanged();
    target.pointsChanged();
    BitVector* selected = target.selectedBits();
    // Cleared first, so that the union below leaves exactly the scan's selection, or nothing
    // selected when the scan has none.
    selected->clearAll();
    if (BitVector* scanSelection = scan->selection()) *selected |= *scanSelection;
    target.pointsChanged();
    target.selectionChanged();
    return true;
}

bool PointMerger::loadMesh(INaxUnknown* object, bool firstTriangleSet, bool withNormals,
                           bool transferSelection) {
    INaxMesh* mesh = QueryCast<INaxMesh>(object).get();
    if (!mesh || !points_) return false;
    INaxMeshTriangles* structure = mesh->triangleStructure();
    RealPArray* vertices = structure ? structure->vertices() : nullptr;
    if (!vertices) return false;
    INaxPoints& target = *points_;
    {
        IPtr<RealPArray> fresh(vertices->newArray(16));
        // The new array is asked of the vertices' own class first; plain floats are the fallback
        // when it makes none.
        if (!fresh) fresh = IPtr<RealPArray>(new FloatPArray(16));
        target.setPositions(fresh.get());
    }
    target.resetObject();
    if (const NaxPointsInfo* meta = mesh->metaInfo()) *target.info() = *meta;
    if (withNormals) installNormals(target, 20, true);
    const bool colours = vertices->hasColors();
    if (colours) target.enableScanLineData(true);
    // These pointers are fetched only after the new arrays are installed and the object is reset;
    // taken earlier, they could refer to arrays the target has since replaced.
    RealPArray* positions = target.positions();
    RealPArray* normals = withNormals ? target.normals() : nullptr;
    IRealPArray* vertexNormals = normals ? mesh->vertexNormals() : nullptr;
    INaxTriangleSelection* selection = transferSelection ? mesh->triangleSelection() : nullptr;
    BitVector* selected = target.selectedBits();

    const int n = vertices->size();
    const BitVector* triangles = mesh->triangleSet(firstTriangleSet ? 3 : 4);
    // Triangle t's corners, when all three are vertices of the array.
    const auto cornersOf = [&](int t, int(&v)[3], NaxVector(&p)[3]) {
        for (int k = 0; k < 3; ++k) {
            // Each triangle takes eight slots, with its corners at the even offsets 0, 2 and 4:
            // triangle 5 reads slots 40, 42 and 44. A corner outside 1 to n rejects the whole
            // triangle, in both passes below.
            v[k] = structure->cornerVertex(t * 8 + 2 * k);
            if (v[k] < 1 || v[k] > n) return false;
            vertices->get(v[k], p[k]);
        }
        return true;
    };

    // The area limit: three times the squared mean edge length.
    double edgeSum = 0.0;
    double edges = 0.0;
    if (triangles) {
        triangles->forEachMember(1, [&](int t) {
            int v[3];
            NaxVector p[3];
            if (!cornersOf(t, v, p)) return true;
            // An edge shared by two triangles is counted once for each of them, so the mean is
            // taken over triangle sides and not over distinct edges.
            edgeSum += (p[1] - p[0]).length() + (p[2] - p[1]).length() + (p[0] - p[2]).length();
            edges += 3.0;
            return true;
        });
    }
    // With no usable triangle this is 0.0 / 0.0, which gives NaN in floating point; the finite
    // test below then turns the random points off. Otherwise a mean edge of 2 gives a limit of 3 *
    // 2 * 2 = 12.
    const double mean = edgeSum / edges;
    const double limit = 3.0 * mean * mean;
    // Without triangles, or with every corner at one place, there is no
    // limit to measure against: only the vertices are added.
    const bool sprinkle = std::isfinite(limit) && limit > 0.0;

    LumRandom random(kMeshSeed);
    // Vertices and points are both numbered from 1, which leaves 0 free to mean "not added yet"
    // and calls for n + 1 entries.
    std::vector<int> pointOf(static_cast<std::size_t>(n) + 1, 0);  // vertex -> point, 0 not yet
    // Answers the point of a vertex, appending it on first use, so triangles sharing a corner
    // share one point. A vertex that no accepted triangle uses gets no point.
    const auto addVertex = [&](int v) {
        int& point = pointOf[static_cast<std::size_t>(v)];
        if (point) return point;
        NaxVector x;
        vertices->get(v, x);
        point = positions->append(x);
        float rgb[3];
        if (colours && vertices->getColorFloats(v, rgb)) positions->setColorFloats(point, rgb);
        if (normals) {
            NaxVector d;
            // A vertex without a normal still appends a zero one; skipping it would shift the
            // normals of all later points.
            if (!vertexNormals || !vertexNormals->get(v, d)) d = NaxVector();
            normals->append(d);
        }
        return point;
    };
    if (triangles) {
        triangles->forEachMember(1, [&](int t) {
            int v[3];
            NaxVector p[3];
            if (!cornersOf(t, v, p)) return true;
            // The cross product's length is twice the triangle's area, and the limit is compared
            // with this doubled value.
            const NaxVector m = (p[1] - p[0]).cross(p[2] - p[0]);
            const double area = m.length();
            // The points of a selected triangle's corners are selected,
            // also those an earlier triangle added.
            const bool pick = selection && selection->isSelected(t);
            for (int vertex : v) {
                const int point = addVertex(vertex);
                if (pick) selected->set(point);
            }
            // The negated comparison also turns away a NaN area. Past this line the area is finite
            // and at least the positive limit, so it can be divided by.
            if (!sprinkle || !(area >= limit) || !std::isfinite(area)) return true;
            // Adding 0.5 before the cut to int rounds to the nearest count. With a limit of 12, a
            // doubled area of 31 gives 2.58 + 0.5 = 3.08, so 3 points. The clamp matters because
            // converting a double beyond the int range is undefined.
            const double share = area / limit + 0.5;
            const int k = share < std::numeric_limits<int>::max() ? static_cast<int>(share)
                                                                  : std::numeric_limits<int>::max();
            const NaxVector unit = m / area;
            float c[3][3] = {};
            if (colours)
                for (int j = 0; j < 3; ++j)
                    vertices->getColorFloats(v[j], c[j]);
            for (int i = 0; i < k; ++i) {
                // Three draws scaled to sum to 1 become corner weights, which keeps the point
                // within the triangle. Draws of 0.2, 0.3 and 0.5 give u = 0.2 for the second
                // corner and w = 0.3 for the third, leaving 0.5 for the first. The number and
                // order of draws fix the sequence, so changing either moves the later points.
                const double e = random.uniform(0.0, 1.0);
                const double f = random.uniform(0.0, 1.0);
                const double g = random.uniform(0.0, 1.0);
                const double s = e + f + g;
                const double u = s != 0.0 ? e / s : 0.333;
                const double w = s != 0.0 ? f / s : 0.333;
                const int point = positions->append(p[0] + (p[1] - p[0]) * u + (p[2] - p[0]) * w);
                if (colours) {
                    float rgb[3];
                    for (int j = 0; j < 3; ++j)
                        rgb[j] = static_cast<float>(c[0][j] + u * (c[1][j] - c[0][j]) +
                                                    w * (c[2][j] - c[0][j]));
                    positions->setColorFloats(point, rgb);
                }
                // Random points take the flat normal of their triangle, unlike the corners, which
                // take the mesh's vertex normals. They are not selected, even on a selected
                // triangle.
                if (normals) normals->append(unit);
            }
            return true;
        });
    }
    target.pointsChanged();
    target.selectionChanged();
    return true;
}

bool PointMerger::addMeshSamples(INaxUnknown* mesh, const Matrix4& transform, int count) {
    if (!points_) return true;
    INaxPoints& target = *points_;
    const int before = target.pointCount();
    // Normals run beside the positions only from an empty target, or in a
    // target whose normals already do.
    if (before == 0 && !hasEntries(target.normals())) installNormals(target, 20, true);
    RealPArray* normals = keepsNormals(target) ? target.normals() : nullptr;
    target.invalidate();
    RealPArray* positions = target.positions();
    if (count > 0) positions->reserve(before + count);
    SPtr<INaxMeshPtCover> cover;
    if (cover) cover->cover(mesh, positions, normals, count);
    if (normals && normals->size() != positions->size()) {
        // The cover answered fewer normals than points: keep them aligned.
        target.dropNormals();
        normals = nullptr;
    }
    // The count is read back because the cover may add a different number than asked. Only the new
    // points are transformed: with 100 before and 150 after, indices 101 to 150.
    const int after = target.pointCount();
    if (!transform.isIdentity()) {
        for (int i = before + 1; i <= after; ++i) {
            NaxVector p;
            positions->get(i, p);
            positions->set(i, transform.transformPoint(p));
            if (normals) {
                NaxVector d;
                normals->get(i, d);
                normals->set(i, transform.transformVector(d));
            }
        }
    }
    target.modified();
    return true;
}

bool PointMerger::addScanPoints(INaxUnknown* object, const Matrix4& transform,
                                const LumWString* groupName) {
    IScan* scan = scanDataOf(object);
    if (!scan || !points_) return true;
    INaxPoints& target = *points_;
    IRealPArray* from = scan->points();
    if (!from) return true;
    const int n = from->size();
    const int before = target.pointCount();
    RealPArray* positions = target.positions();
    // This is an upper bound, as points without data are skipped below.
    positions->reserve(before + n);

    // An empty normal array is treated as none, so it also costs the target its normals below.
    IRealPArray* scanNormals = hasEntries(scan->normals()) ? scan->normals() : nullptr;
    if (!target.hasNormals()) {
        if (before == 0 && scanNormals) installNormals(target, n, true);
    } else if (!scanNormals) {
        RealPArray* out = nullptr;
        bool usable = false;
        // The pointer starts as null, so a non-null value afterwards is the array the target gave
        // up, and its reference is released here.
        target.exchangeNormals(out, usable);
        if (out) out->release();
    }
    // Normals go on only while they run beside the positions.
    RealPArray* normals = scanNormals && keepsNormals(target) ? target.normals() : nullptr;
    target.invalidate();
    if (from->hasColors() && !target.hasScanLineData()) target.enableScanLineData(true);
    const bool withColours = from->hasColors() && target.hasScanLineData();

    BitVector added;
    const BitVector with = pointsWithData(*scan, n);
    const bool identity = transform.isIdentity();
    for (int i = 1; i <= n; ++i) {
        if (!with.isSet(i)) continue;
        NaxVector p;
        from->get(i, p);
        // From here on k is the index in the target and i the one in the scan; they differ once
        // the target held points or a point was skipped. Colours and group members go by k.
        const int k = positions->append(identity ? p : transform.transformPoint(p));
        if (withColours) {
            float rgb[3];
            if (from->getColorFloats(i, rgb)) positions->setColorFloats(k, rgb);
        }
        if (normals) {
            NaxVector d;
            scanNormals->get(i, d);
            normals->append(identity ? d : transform.transformVector(d));
        }
        if (groupName) added.set(k);
    }
    if (groupName) {
        if (INaxPointGroups* groups = target.pointGroups()) {
            target.groupsChanged();
            const int group = groups->addGroup();
            groups->setName(group, *groupName);
            *groups->members(group) |= added;
        }
    }
    target.modified();
    return true;
}

bool PointMerger::addPoints(INaxPoints* source, const Matrix4& transform) {
    if (!source || !points_) return true;
    INaxPoints& target = *points_;
    const BitVector live = livePoints(*source);
    const int before = target.pointCount();
    RealPArray* positions = target.positions();
    positions->reserve(before + live.getNumSet());

    // The target's normals survive only if both sides have them, and stay usable only if both are
    // usable. An empty target takes on the source's state instead.
    if (!target.hasNormals()) {
        if (before == 0 && source->hasNormals())
            installNormals(target, 20, source->normalsUsable());
    } else if (!source->hasNormals()) {
        target.dropNormals();
    } else if (target.normalsUsable() && !source->normalsUsable()) {
        target.setNormalsUsable(false);
    }
    if (positions->hasColors()) target.invalidate();
    RealPArray* normals = source->hasNormals() && keepsNormals(target) ? target.normals() : nullptr;
    RealPArray* from = source->positions();
    RealPArray* fromNormals = source->normals();
    const bool identity = transform.isIdentity();
    // Deleted source points are left out, so the appended points are numbered without gaps.
    live.forEachMember(1, [&](int i) {
        NaxVector p;
        from->get(i, p);
        positions->append(identity ? p : transform.transformPoint(p));
        if (normals) {
            NaxVector d;
            fromNormals->get(i, d);
            normals->append(identity ? d : transform.transformVector(d));
        }
        return true;
    });
    target.modified();
    return true;
}
