#pragma once
// The stand-in host's triangulation under construction ("ITrist"; edge codes
// and the meaning of point 0 in host_api/itrist.h). It keeps the triangles
// as added, the joins as told and how the scanner of the scan it was told
// saw it; the mesh (StandInComplex2D) reads them.

#include <cstdint>
#include <utility>
#include <vector>

#include "frame/iptr.h"
#include "host/mesh/best_data_merge.h"
#include "host_api/itrist.h"

class StandInTrist : public virtual ITrist {
public:
    static constexpr const char kClassName[] = "StandInTrist";

    // The host's answer to a look-up of "ITrist": a new, empty one.
    static INaxUnknown* create(void** iface);

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    int addTriangle(int a, int b, int c) override;
    void join(int first, int second) override;
    int nextEdge(int code) override;
    int previousEdge(int code) override;
    BitVector* newBitVector() override;
    void setPoints(IRealPArray* positions, IRealPArray* normals) override;
    void setScan(IScan* scan) override;

    // Triangles added (handles 1..count).
    int triangleCount() const { return static_cast<int>(corners_.size() / 3); }
    // Corner k (0..2) of triangle t (1-based).
    int corner(int t, int k) const { return corners_[static_cast<size_t>(3 * (t - 1) + k)]; }
    // The joins as told, with both codes naming edges of added triangles.
    const std::vector<std::pair<int, int>>& joins() const { return joins_; }
    IRealPArray* positions() const { return positions_.get(); }
    IRealPArray* normals() const { return normals_.get(); }
    // How the scanner saw the points, when setScan told it.
    bool hasView() const { return hasView_; }
    const ScannerView& view() const { return view_; }
    // Whether a code names an edge of an added triangle.
    bool namesEdge(int code) const;
    // The corners an edge code runs from and to, in the code's direction.
    std::pair<int, int> edgeEnds(int code) const;

private:
    std::vector<std::int32_t> corners_;
    std::vector<std::pair<int, int>> joins_;
    IPtr<IRealPArray> positions_;
    IPtr<IRealPArray> normals_;
    ScannerView view_;
    bool hasView_ = false;
};
