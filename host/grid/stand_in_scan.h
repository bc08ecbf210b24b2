#pragma once
// The stand-in host's ordered scan (IScan, first form; see its header for
// the neighbour directions, the flag and the edge codes). It owns a float
// point array, a grid array, optionally a normal array, the valid-point
// mask and the selection, and looks cells up through a map from cell to
// point, rebuilt whenever the grid's size has changed since the last look-up
// (or on request after cells were edited in place). With several points in
// one cell the last one counts.

#include <cstdint>
#include <unordered_map>

#include "frame/iptr.h"
#include "frame/query_context.h"
#include "host_api/iscan.h"
#include "runtime/bit_vector.h"

class NaxGridArray;

class StandInScan : public virtual IScan {
public:
    static constexpr const char kClassName[] = "StandInScan";

    // An empty spherical scan seen from the origin.
    StandInScan();
    ~StandInScan() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // Appends a point at a grid cell, valid when asked; answers its index.
    int addPoint(int row, int column, const NaxVector& position, bool valid = true);
    // Holds the normal array (one reference); null removes it.
    void setNormals(IRealPArray* normals);
    void setCentre(const NaxVector& centre) { centre_ = centre; }
    void setScanType(int type) { scanType_ = type; }
    // Rebuilds the cell map (after cells were edited in place).
    void refreshCells();

    int scanType() override { return scanType_; }
    IRealPArray* points() override;
    INaxGridArray* grid() override;
    IRealPArray* normals() override { return normals_.get(); }
    BitVector* validPoints() override { return &valid_; }
    void setValidPoints(const BitVector& mask) override { valid_ = mask; }
    int prevRowNeighbour(int point, int flag) override { return neighbour(point, 0, flag); }
    int nextRowNeighbour(int point, int flag) override { return neighbour(point, 2, flag); }
    int prevColumnNeighbour(int point, int flag) override { return neighbour(point, 3, flag); }
    int nextColumnNeighbour(int point, int flag) override { return neighbour(point, 1, flag); }
    int hasPointAt(const NaxGridPoint& cell, const BitVector* mask) override;
    int edgePoint(int edge) override { return edge < 8 ? 0 : edge / 8; }
    NaxVector centre() override { return centre_; }
    BitVector* selection() override { return &selection_; }
    int neighbour(int point, int direction, int flag) override;
    void edgeEndPoints(int edge, int* first, int* second) override;
    // The point array; the current state starts as kValidPoints.
    IRealPArray* statePoints() override { return points(); }
    int pointState(int state) override { return state == kCurrentState ? currentState_ : state; }
    bool pointsInState(BitVector& out, int state, int mode = 0) override;
    void setCurrentState(int state) { currentState_ = state; }

private:
    int pointAt(int row, int column);
    int pointCount();

    IPtr<IRealPArray> points_;
    NaxGridArray* grid_ = nullptr;  // one reference held
    IPtr<IRealPArray> normals_;
    BitVector valid_;
    BitVector selection_;
    NaxVector centre_;
    int scanType_ = 1;
    int currentState_ = kValidPoints;
    std::unordered_map<uint32_t, int> cells_;
    int mappedCells_ = -1;  // grid size when the map was built
};
