#pragma once
// Octaplex: the direction table of IOctaplex. The octahedron's vertices
// (0, 0, 1), (1, 0, 0), (0, 1, 0), (-1, 0, 0), (0, -1, 0), (0, 0, -1) are
// refined level - 1 times: every edge is split at the midpoint of its ends
// (their sum scaled by the reciprocal of its length, all in single
// precision), every face into four. After `build` (level n) the table holds
// 4^n + 2 directions (level 5: 1026); the working lists are emptied again
// and only the caller's array holds the result. Registered as the
// algorithm class "Octaplex"; made by the interface name "IOctaplex". One
// build per object.

#include <vector>

#include "modifiers/ioctaplex.h"

class Octaplex : public virtual IOctaplex {
public:
    static constexpr const char kClassName[] = "Octaplex";
    // Levels above this would overflow the int counts (3 * 4^n edges).
    static constexpr int kMaxLevel = 14;

    Octaplex() = default;
    ~Octaplex() override = default;

    // Answers "Octaplex" and "IOctaplex".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool build(int level, RealPArray* output) override;
    RealPArray* output() const override { return output_; }

private:
    struct Triple {
        int a;
        int b;
        int c;
    };
    struct Float3 {
        float x;
        float y;
        float z;
    };

    void enterOctahedron();
    void splitEdges();
    void splitFaces();
    void emitVertices();

    RealPArray* output_ = nullptr;
    // 1-based lists (entry 0 holds nothing): edges (first vertex, second
    // vertex, midpoint vertex or 0), faces (three signed edge numbers; a
    // negative number runs the edge from its second vertex to its first),
    // vertices.
    std::vector<Triple> edges_;
    std::vector<Triple> faces_;
    std::vector<Float3> vertices_;
    int vertexCount_ = 0;
    int edgeCount_ = 0;
    int faceCount_ = 0;
};
