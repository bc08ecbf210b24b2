#pragma once
// PointNormalOrienter: orients the normals of a host point object
// consistently with a Complex0D_NormalOrienter built over the object's point
// set at attach and prepared there (preparation mode 1: neighbourhoods of
// about 60 points). An object without normals first gets a compressed normal
// array through its point set, as unoriented normals, which the preparation
// fills from the neighbourhood fits. Records no undo step: its callers
// record one before attach, whose preparation already writes normals.
//
// Registered; made by the interface name "IPointNormalOrienter".

#include <memory>

#include "tools/ipoint_normal_orienter.h"

class Complex0D_NormalOrienter;
class INaxPoints;

class PointNormalOrienter : public virtual IPointNormalOrienter {
public:
    static constexpr const char kClassName[] = "PointNormalOrienter";
    static constexpr int kPrepareMode = 1;
    // Initial room of a normal array made at attach.
    static constexpr int kInitialNormals = 20;

    PointNormalOrienter();
    PointNormalOrienter(const PointNormalOrienter&) = delete;
    PointNormalOrienter& operator=(const PointNormalOrienter&) = delete;
    // Deletes the orienter; leaves the point object alone.
    ~PointNormalOrienter() override;

    // Answers "PointNormalOrienter", "IPointNormalOrienter", "INaxUnknown".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attach(INaxUnknown* object) override;
    void orientNormals() override;

    Complex0D_NormalOrienter* orienter() const { return orienter_.get(); }

private:
    INaxPoints* points_ = nullptr;  // not owned
    std::unique_ptr<Complex0D_NormalOrienter> orienter_;
};
