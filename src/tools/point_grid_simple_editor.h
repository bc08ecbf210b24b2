#pragma once
// PointGridSimpleEditor: deletes the selected points of a host scan by
// taking them out of its valid points, keeps a local undo over valid-point
// sets (state 1: the valid points at attach; one more after every
// deletion; a state is put back with IScan::setValidPoints) and on commit
// hands the net deletion (state 1 less the state in force) to the scan
// (IScan::markPoints), telling it (1, 0, removed). No undo step of the
// scan's own.
//
// Registered; made by the interface name "IPointGridSimpleEditor".

#include "runtime/bit_vector.h"
#include "tools/ipoint_grid_simple_editor.h"
#include "tools/lum_local_undo.h"

class INaxScan;
class IScan;

class PointGridSimpleEditor : public virtual IPointGridSimpleEditor,
                              public LumLocalUndoInstance<BitVector> {
public:
    static constexpr const char kClassName[] = "PointGridSimpleEditor";

    PointGridSimpleEditor() = default;
    ~PointGridSimpleEditor() override;

    // Answers "PointGridSimpleEditor", "IPointGridSimpleEditor" and
    // "INaxUnknown" only.
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attach(INaxUnknown* object) override;
    bool undo() override { return LumLocalUndoInstance::undo(); }
    bool redo() override { return LumLocalUndoInstance::redo(); }
    bool commit() override;
    bool resetToFirst() override { return LumLocalUndoInstance::resetToFirst(); }
    void deleteSelected() override;

    // Records the scan's valid points as a new local state.
    void recordValidity();
    void applyState(BitVector* state) override;

private:
    INaxScan* scan_ = nullptr;  // not owned
    IScan* data_ = nullptr;     // the scan's data object
};
