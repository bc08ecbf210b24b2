/*
 * Answers questions about a mesh's triangles and keeps a selection of them, both read straight
 * from the mesh's data through a pointer. Numbers are 1-based outside and 0-based in the data, and
 * cornerVertex does that conversion for the validity, normal and vertex-collecting methods. The
 * vertex array is a cached copy, so reset must follow a change of the data. Scratch sets are lent
 * from a pool and given back for reuse.
 */
#include "host/mesh/mesh_triangles.h"

#include <algorithm>
#include <cmath>

#include "data/points/typed_p_arrays.h"
#include "frame/query_context.h"
#include "host/points/stand_in_point_extra_info.h"

namespace {

// The vertex array of the mesh's data, with their colours when they have
// them.
IPtr<DoublePArray> vertexArray(const MeshData& data) {
    const int n = static_cast<int>(data.vertexCount());
    IPtr<DoublePArray> points(new DoublePArray(n));
    for (int i = 0; i < n; ++i)
        points->appendDoubles(data.positions.data() + 3 * static_cast<size_t>(i));
    // Colours are copied only when there are exactly three values per vertex; otherwise the array
    // stays without them.
    if (n > 0 && data.colours.size() == 3 * static_cast<size_t>(n)) {
        // An array that cannot turn colours on is given a store, sized to n before the colours are
        // written.
        if (!points->enableColors(true)) {
            auto* store = new StandInPointExtraInfo();
            points->setColorInfo(store);
            store->resize(n);
        }
        for (int i = 0; i < n; ++i) {
            const float* c = data.colours.data() + 3 * static_cast<size_t>(i);
            points->setColorRGB(i + 1, c[0], c[1], c[2]);
        }
    }
    return points;
}

}  // namespace

// ---- triangle structure -------------------------------------------------------

StandInMeshTriangles::StandInMeshTriangles(const MeshData* data) : data_(data) {
    reset();
}

StandInMeshTriangles::~StandInMeshTriangles() = default;

bool StandInMeshTriangles::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxMeshTriangles*>(this),
                              INaxMeshTriangles::kInterfaceName) ||
           matchInterfaceName(name, context, static_cast<INaxTriangleMesh*>(this),
                              INaxTriangleMesh::kInterfaceName);
}

void StandInMeshTriangles::reset() {
    const int faces = data_ ? static_cast<int>(data_->faceCount()) : 0;
    triangles_ = BitVector(faces);
    // Every face number is set, including faces that isValid rejects.
    if (faces > 0) triangles_.setRange(1, faces);
    // Dropping the copy makes the next vertices() call build one from the new data; a kept one
    // would show old positions.
    vertices_ = IPtr<DoublePArray>();
}

void StandInMeshTriangles::detach() {
    // Cleared before reset, which then counts no faces.
    data_ = nullptr;
    reset();
}

// A code is 8 times the triangle plus 0, 2 or 4 for the corner. Code 18 is triangle 2, corner 1,
// so it reads faces[4] and adds 1. Anything else gives 0, which is no vertex.
int StandInMeshTriangles::cornerVertex(int code) const {
    const int t = code / 8;
    const int corner = code % 8;
    if (!data_ || code < 0 || corner % 2 || corner > 4 || t < 1 ||
        static_cast<size_t>(t) > data_->faceCount())
        return 0;
    return data_->faces[static_cast<size_t>(t - 1) * 3 + static_cast<size_t>(corner / 2)] + 1;
}

RealPArray* StandInMeshTriangles::vertices() {
    if (!vertices_)
        vertices_ = data_ ? vertexArray(*data_) : IPtr<DoublePArray>(new DoublePArray());
    return vertices_.get();
}

bool StandInMeshTriangles::isValid(int t) const {
    const int a = cornerVertex(t * 8), b = cornerVertex(t * 8 + 2), c = cornerVertex(t * 8 + 4);
    const int n = static_cast<int>(data_ ? data_->vertexCount() : 0);
    // Corners must differ by number; two vertices at the same position still pass.
    return a >= 1 && b >= 1 && c >= 1 && a <= n && b <= n && c <= n && a != b && b != c && a != c;
}

bool StandInMeshTriangles::normal(int code, int kind, double* out) const {
    const int t = code / 8;
    // Only whole-triangle codes are taken, such as 16 for triangle 2. isValid comes first because
    // the positions are indexed without further checks.
    if (kind != 1 || code < 0 || code % 8 != 0 || !isValid(t)) return false;
    const double* p[3];
    for (int k = 0; k < 3; ++k)
        p[k] = data_->positions.data() + 3 * static_cast<size_t>(cornerVertex(code + 2 * k) - 1);
    const double u[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
    const double v[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
    const double m[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                         u[0] * v[1] - u[1] * v[0]};
    const double length = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
    // Corners in one line give length 0; written this way the test also refuses NaN. out is
    // untouched on failure.
    if (!(length > 0.0) || !std::isfinite(length)) return false;
    for (int k = 0; k < 3; ++k)
        out[k] = m[k] / length;
    return true;
}

BitVector* StandInMeshTriangles::takeScratch() {
    auto free =
        std::find_if(pool_.begin(), pool_.end(), [](const Scratch& s) { return !s.onLoan; });
    if (free == pool_.end()) {
        // Each set lives on the heap, so pointers already lent stay good when the pool grows; the
        // iterator does not, hence the new one.
        pool_.push_back({std::make_unique<BitVector>(), false});
        free = pool_.end() - 1;
    }
    free->onLoan = true;
    free->set->clearAll();
    return free->set.get();
}

bool StandInMeshTriangles::giveBackScratch(BitVector* set) {
    auto lent = std::find_if(pool_.begin(), pool_.end(),
                             [set](const Scratch& s) { return s.onLoan && s.set.get() == set; });
    // A set that is null, foreign or already returned is refused.
    if (!set || lent == pool_.end()) return false;
    lent->onLoan = false;
    set->clearAll();
    return true;
}

int StandInMeshTriangles::scratchOnLoan() const {
    return static_cast<int>(
        std::count_if(pool_.begin(), pool_.end(), [](const Scratch& s) { return s.onLoan; }));
}

// Adds to out without clearing it, so several sets can be gathered. Invalid triangles are skipped,
// since their corners may be 0 or beyond the vertices.
void StandInMeshTriangles::addVerticesOf(const BitVector* set, BitVector& out) const {
    if (!set) return;
    set->forEachMember(1, [&](int t) {
        if (!data_ || static_cast<size_t>(t) > data_->faceCount()) return false;
        if (isValid(t))
            for (int k = 0; k < 3; ++k)
                out.set(cornerVertex(t * 8 + 2 * k));
        return true;
    });
}

// ---- triangle selection ---------------------------------------------------------

bool StandInTriangleSelection::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxTriangleSelection*>(this),
                              INaxTriangleSelection::kInterfaceName);
}

void StandInTriangleSelection::selectAll() {
    selected_.clearAll();
    if (triangleCount() > 0) selected_.setRange(1, triangleCount());
}

void StandInTriangleSelection::set(const BitVector& set) {
    selected_ = set;
    // Bit 0 names no triangle, and bits past the last one are cut: with 10 triangles and a highest
    // bit of 14, 11 to 14 are cleared.
    selected_.clear(0);
    if (selected_.lastIndex() > triangleCount())
        selected_.clearBits(triangleCount() + 1, selected_.lastIndex());
}

const BitVector* StandInTriangleSelection::handle(int kind, int a, int b, int c) const {
    // Points at the live selection, so later changes show through it.
    return kind == 4 && a == 1 && b == 0 && c == 0 ? &selected_ : nullptr;
}
