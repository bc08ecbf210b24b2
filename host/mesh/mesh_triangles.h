#pragma once
// The triangle structure (StandInMeshTriangles, "INaxMeshTriangles") and
// the triangle selection (StandInTriangleSelection,
// "INaxTriangleSelection") of the stand-in mesh object. Both read the
// mesh's MeshData: triangle t is face t - 1, vertex i is vertex i - 1.
// The mesh owns both for its whole life and calls `reset` whenever its
// data are replaced; `detach` at its end leaves them answering an empty
// mesh to anyone still holding them.
#include <memory>
#include <vector>

#include "frame/iptr.h"
#include "host/mesh/mesh_data.h"
#include "host_api/inax_mesh_triangles.h"
#include "runtime/bit_vector.h"

class DoublePArray;

class StandInMeshTriangles : public virtual INaxMeshTriangles {
public:
    static constexpr const char kClassName[] = "StandInMeshTriangles";

    explicit StandInMeshTriangles(const MeshData* data);
    ~StandInMeshTriangles() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    const BitVector* triangles() const override { return &triangles_; }
    int cornerVertex(int code) const override;
    RealPArray* vertices() override;
    bool isValid(int t) const override;
    bool normal(int code, int kind, double* out) const override;
    BitVector* takeScratch() override;
    bool giveBackScratch(BitVector* set) override;
    void addVerticesOf(const BitVector* set, BitVector& out) const override;

    // After the mesh's data were replaced: the triangle set and the vertex
    // array follow them (the scratch vectors stay on loan). The vertex
    // array is made when first asked for.
    void reset();
    void detach();
    // The number of scratch vectors on loan.
    int scratchOnLoan() const;

private:
    const MeshData* data_;
    BitVector triangles_;
    IPtr<DoublePArray> vertices_;  // made at the first look
    struct Scratch {
        std::unique_ptr<BitVector> set;
        bool onLoan = false;
    };
    std::vector<Scratch> pool_;
};

class StandInTriangleSelection : public virtual INaxTriangleSelection {
public:
    static constexpr const char kClassName[] = "StandInTriangleSelection";

    explicit StandInTriangleSelection(const MeshData* data) : data_(data) {}

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    void clear() override { selected_.clearAll(); }
    void selectAll() override;
    void set(const BitVector& set) override;
    bool isSelected(int t) const override { return selected_.isSet(t); }
    const BitVector* handle(int kind, int a, int b, int c) const override;

    void detach() {
        data_ = nullptr;
        clear();
    }

private:
    int triangleCount() const { return data_ ? static_cast<int>(data_->faceCount()) : 0; }
    const MeshData* data_;
    BitVector selected_;
};
