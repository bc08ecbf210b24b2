#pragma once
// CartesianPlaneFrame: the reference-counted implementation of
// ICartesianPlaneFrame (see there for the coordinates and every operation).
// Answers "CartesianPlaneFrame", "INaxUnknown" and "ICartesianPlaneFrame".
// Every operation that changes the frame recomputes both matrices; the
// others only read. A zero plane normal gives a degenerate frame (the
// inverse of a singular matrix is the identity); nothing is reported.

#include "geometry/icartesian_plane_frame.h"
#include "geometry/matrix4.h"

class CartesianPlaneFrame : public virtual ICartesianPlaneFrame {
public:
    static constexpr const char kClassName[] = "CartesianPlaneFrame";

    // The plane x = 0 (normal (1, 0, 0), d 0), as setPlane.
    CartesianPlaneFrame();
    // setPlane(plane).
    explicit CartesianPlaneFrame(const Plane& plane);
    // The plane, then setFrameAtOrigin.
    CartesianPlaneFrame(const Plane& plane, const NaxVector& xDirection);
    // The plane, then setFrame.
    CartesianPlaneFrame(const Plane& plane, const NaxVector& xDirection, const NaxVector& origin);
    ~CartesianPlaneFrame() override = default;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    void setFrame(const Plane& plane, const NaxVector& xDirection,
                  const NaxVector& origin) override;
    void setFrameAtOrigin(const Plane& plane, const NaxVector& xDirection) override;
    void setPlane(const Plane& plane) override;
    Plane plane() const override { return plane_; }
    NaxVector toPlane(const NaxVector& world) const override;
    void toPlaneAll(RealPArray& points) const override;
    NaxVector toWorld(const NaxVector& local) const override;
    void toWorldAll(RealPArray& points) const override;
    Vector2 toPlane2D(const NaxVector& world) const override;
    NaxVector toWorld2D(const Vector2& local) const override;
    NaxVector polygonCentroid(const RealPArray& polygon) const override;
    double polygonArea(const RealPArray& polygon) const override;
    double polygonPerimeter(const RealPArray& polygon) const override;
    void convexHull(RealPArray& output, const RealPArray& input,
                    const BitVector* selection) const override;
    double totalTurning(const RealPArray& polygon) const override;
    int windingNumber(const RealPArray& polygon, const NaxVector& point) const override;

    const Matrix4& worldToPlane() const { return worldToPlane_; }
    const Matrix4& planeToWorld() const { return planeToWorld_; }
    const NaxVector& origin() const { return origin_; }
    const NaxVector& xAxis() const { return xAxis_; }
    const NaxVector& yAxis() const { return yAxis_; }

private:
    // Axes from the normal and an x direction, origin from a point.
    void frameFrom(const NaxVector& xDirection, const NaxVector& point);
    void updateMatrices();

    Plane plane_;
    Matrix4 worldToPlane_;
    Matrix4 planeToWorld_;
    NaxVector origin_;
    NaxVector xAxis_;
    NaxVector yAxis_;
};
