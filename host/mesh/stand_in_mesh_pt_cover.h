#pragma once
// The stand-in host's mesh surface sampler ("INaxMeshPtCover", a new object
// per look-up): points spread over a mesh's faces evenly by area. Each
// point picks a face with probability proportional to its area, then a
// uniform place in it; its normal is the face's unit normal (by the
// corners' order). The generator is seeded the same way on every call, so
// the same mesh and count give the same points.

#include "host_api/inax_mesh_pt_cover.h"

class StandInMeshPtCover : public virtual INaxMeshPtCover {
public:
    static constexpr const char kClassName[] = "StandInMeshPtCover";
    // The seed of every call.
    static constexpr unsigned kSeed = 450229;

    static INaxUnknown* create(void** iface);

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // Answers the stand-in's own meshes (StandInMesh) only.
    int cover(INaxUnknown* mesh, RealPArray* positions, RealPArray* normals, int count) override;
};
