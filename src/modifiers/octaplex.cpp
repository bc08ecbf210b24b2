/*
 * Refines an octahedron into unit directions and hands them, sorted, to the caller's array. Each
 * round splits the edges before the faces, because the face split looks up the midpoints and half
 * edges the edge split has just left in the edge list. Faces name edges and edges name vertices by
 * index, so sorting the vertices has to wait until the last round is over.
 */
#include "modifiers/octaplex.h"

#include <cmath>
#include <cstdlib>

#include "data/points/real_p_array.h"
#include "frame/query_context.h"
#include "geometry/vector_helpers.h"

bool Octaplex::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IOctaplex*>(this),
                              IOctaplex::kInterfaceName);
}

bool Octaplex::build(int level, RealPArray* output) {
    if (!output || output_ || level < 1 || level > kMaxLevel) return false;
    // Besides being the target, a non-null output_ marks the object as used, so it is set only
    // once the arguments have passed.
    output_ = output;
    const double cells = std::pow(4.0, level);
    const auto fourToN = static_cast<size_t>(cells);
    // Room for the final counts plus the unused entry 0: level 2 ends with 18 vertices, 48 edges
    // and 32 faces.
    vertices_.reserve(fourToN + 3);
    edges_.reserve(3 * fourToN + 1);
    faces_.reserve(2 * fourToN + 1);
    enterOctahedron();
    for (int step = 1; step < level; ++step) {
        splitEdges();
        splitFaces();
    }
    emitVertices();
    return true;
}

void Octaplex::enterOctahedron() {
    vertices_ = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
    edges_ = {{0, 0, 0}, {1, 2, 0}, {1, 3, 0}, {1, 4, 0}, {1, 5, 0}, {6, 2, 0}, {6, 3, 0},
              {6, 4, 0}, {6, 5, 0}, {2, 3, 0}, {3, 4, 0}, {4, 5, 0}, {5, 2, 0}};
    faces_ = {{0, 0, 0},   {1, 9, -2},   {2, 10, -3},  {3, 11, -4}, {4, 12, -1},
              {-5, 6, -9}, {-6, 7, -10}, {-7, 8, -11}, {-8, 5, -12}};
    vertexCount_ = 6;
    edgeCount_ = 12;
    faceCount_ = 8;
}

void Octaplex::splitEdges() {
    const int edges = edgeCount_;
    for (int e = 1; e <= edges; ++e) {
        const Triple edge = edges_[e];
        const Float3 a = vertices_[edge.a];
        const Float3 b = vertices_[edge.b];
        // The sum need not be halved, since scaling to length 1 follows: (0, 0, 1) and (1, 0, 0)
        // give (1, 0, 1), then about (0.707, 0, 0.707).
        Float3 m{a.x + b.x, a.y + b.y, a.z + b.z};
        const float squared = m.x * m.x + m.y * m.y + m.z * m.z;
        const float root = std::sqrt(squared);
        const float scale = 1.0f / root;
        m.x *= scale;
        m.y *= scale;
        m.z *= scale;
        vertices_.push_back(m);
        const int mid = ++vertexCount_;
        // Edge e becomes (a, mid); the second half (mid, b) is edge E + e.
        edges_[e] = {edge.a, mid, mid};
        edges_.push_back({mid, edge.b, 0});
    }
    edgeCount_ = 2 * edges;
}

void Octaplex::splitFaces() {
    const int half = edgeCount_ / 2;  // edges before the split
    const int faces = faceCount_;
    // Along a signed edge s: the half from its start to the midpoint, the
    // half from the midpoint to its end.
    auto firstHalf = [half](int s) { return s > 0 ? s : -(half - s); };
    // With half = 12, edge 5 run forwards is 5 then 17; run backwards, as -5, it is -17 then -5.
    auto secondHalf = [half](int s) { return s > 0 ? half + s : s; };
    auto mid = [this](int s) { return edges_[s > 0 ? s : -s].c; };
    for (int f = 1; f <= faces; ++f) {
        const Triple face = faces_[f];
        const int mab = mid(face.a);
        const int mbc = mid(face.b);
        const int mca = mid(face.c);
        const int inner = edgeCount_;
        edges_.push_back({mab, mbc, 0});  // inner + 1
        edges_.push_back({mbc, mca, 0});  // inner + 2
        edges_.push_back({mca, mab, 0});  // inner + 3
        edgeCount_ += 3;
        // The three corner faces run the inner edges backwards and the centre face runs them
        // forwards, so all four keep the direction of the parent face.
        faces_[f] = {firstHalf(face.a), -(inner + 3), secondHalf(face.c)};
        faces_.push_back({secondHalf(face.a), firstHalf(face.b), -(inner + 1)});
        faces_.push_back({-(inner + 2), secondHalf(face.b), firstHalf(face.c)});
        faces_.push_back({inner + 1, inner + 2, inner + 3});
    }
    faceCount_ = 4 * faces;
    // The halves are whole edges of the next level.
    for (int e = 1; e <= edgeCount_; ++e)
        edges_[e].c = 0;
}

void Octaplex::emitVertices() {
    // Entry 0 stays out of the sort. From here on the vertex numbers in edges_ no longer fit.
    std::qsort(vertices_.data() + 1, static_cast<size_t>(vertexCount_), sizeof(Float3),
               compareFloat3ByZYX);
    output_->clear();
    for (int v = 1; v <= vertexCount_; ++v)
        output_->appendFloats(&vertices_[v].x);
    // The working lists are emptied; their capacity stays.
    vertices_.clear();
    edges_.clear();
    faces_.clear();
    vertexCount_ = edgeCount_ = faceCount_ = 0;
}
