#pragma once
// The stand-in host's fast triangulator (IComplex2D_FastEnveler), its mesh
// (INaxTriangleMesh) and the face-to-edge converter (IFaceToEdgeConverter).
//
// The mesh is a fan around every point: its 12 nearest neighbours, taken in
// angle order around the point's fitted plane (the principal-component
// plane of the point and those neighbours), joined to it by one triangle
// per consecutive pair whose gap is below 120 degrees (so a border point's
// fan stays open) and whose edges are within the limit. Each triangle
// carries the fitted normal of the point whose fan it belongs to; the
// converter answers that normal for each of its corners. So a point's
// normal comes from the surface within its 12 neighbours, on open and
// closed patches alike.
//
// A run reports through the bound set's progress settings (the set's
// "INaxProgressObject", which the caller sets up): after every 1024 points
// and, between them, as time passes. A cancel (asked between the stages of
// the neighbourhood index's build, or answered by a report) ends the run
// with false and no triangles; one asked while the mesh is made gives no
// mesh.
#include <vector>

#include "host_api/icomplex2d_fast_enveler.h"
#include "host_api/iface_to_edge_converter.h"
#include "runtime/bit_vector.h"

class StandInTriangleMesh : public virtual INaxTriangleMesh {
public:
    static constexpr const char kClassName[] = "StandInTriangleMesh";
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    const BitVector* triangles() const override { return &triangles_; }
    int cornerVertex(int code) const override;

    // Appends triangle (a, b, c) with the normal n (three doubles).
    void add(int a, int b, int c, const double* n);
    // The normal of triangle t; null outside the mesh.
    const double* normalOf(int t) const;

private:
    BitVector triangles_;
    std::vector<int> corners_;     // three per triangle
    std::vector<double> normals_;  // three per triangle
};

class StandInFastEnveler : public virtual IComplex2D_FastEnveler {
public:
    static constexpr const char kClassName[] = "StandInFastEnveler";
    static constexpr int kFanSize = 12;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool bind(IComplex0D* set) override;
    bool run(const BitVector* points, double limit) override;
    INaxTriangleMesh* mesh(int flags, double limit) override;

    static INaxUnknown* create(void** iface);

private:
    IComplex0D* set_ = nullptr;
    bool ran_ = false;
    // The last run's triangles: corners and normals.
    std::vector<int> corners_;
    std::vector<double> normals_;
    std::vector<double> lengths_;  // the longest edge of each triangle
};

class StandInFaceToEdgeConverter : public virtual IFaceToEdgeConverter {
public:
    static constexpr const char kClassName[] = "StandInFaceToEdgeConverter";
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool init(INaxTriangleMesh* mesh) override;
    bool normal(int code, double* out) override;

    static INaxUnknown* create(void** iface);

private:
    StandInTriangleMesh* mesh_ = nullptr;
};
