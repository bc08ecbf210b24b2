#pragma once
// PointSimpleEditor: deletes the selection of a host point object, keeping
// every deletion state since attach (copies of the deleted bits) so that it
// can step back and forth between them (see IPointSimpleEditor). The states
// live in the tool and go with it; the object keeps the state shown last.
// After every change and every step the selection is empty and the object
// is told pointsChanged and selectionChanged.
//
// Registered; made by the interface name "IPointSimpleEditor".

#include <memory>
#include <vector>

#include "runtime/bit_vector.h"
#include "tools/ipoint_simple_editor.h"

class INaxPoints;

class PointSimpleEditor : public virtual IPointSimpleEditor {
public:
    static constexpr const char kClassName[] = "PointSimpleEditor";

    PointSimpleEditor() = default;
    PointSimpleEditor(const PointSimpleEditor&) = delete;
    PointSimpleEditor& operator=(const PointSimpleEditor&) = delete;

    // Answers "PointSimpleEditor", "IPointSimpleEditor", "INaxUnknown".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attach(INaxUnknown* object) override;
    void deleteSelected() override;
    void undo() override;
    void redo() override;
    void revertAll() override;

    int stateCount() const { return static_cast<int>(states_.size()); }
    int current() const { return current_ + 1; }  // 1-based, 0 before attach

private:
    // Shows state current_: the deleted bits, an empty selection, notices.
    void show();

    INaxPoints* points_ = nullptr;  // not owned
    std::vector<std::unique_ptr<BitVector>> states_;
    int current_ = -1;  // 0-based index into states_
};
