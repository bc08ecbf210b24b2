/*
 * Steps through deletions of a point object by keeping whole copies of its deleted bits. State 0
 * is the one found at attach, deleteSelected adds a state after current_, and undo, redo and
 * revertAll move current_ and copy that state back through show. Before attach these calls do
 * nothing.
 */
#include "tools/point_simple_editor.h"

#include "frame/query_context.h"
#include "host_api/inax_points.h"
#include "tools/point_tool_frame.h"

namespace {

constexpr size_t kEditorFirstCapacity = 21;

}  // namespace

bool PointSimpleEditor::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointSimpleEditor*>(this),
                              IPointSimpleEditor::kInterfaceName);
}

bool PointSimpleEditor::attach(INaxUnknown* object) {
    INaxPoints* points = pointsToAttach(points_, object);
    if (!points) return false;
    points_ = points;
    states_.reserve(kEditorFirstCapacity);
    states_.push_back(std::make_unique<BitVector>(*points_->deletedBits()));
    current_ = 0;
    return true;
}

void PointSimpleEditor::deleteSelected() {
    if (!points_) return;
    // Deleting after an undo drops the states ahead: with four states and current_ 1, two remain
    // and the new one gets index 2.
    states_.resize(static_cast<size_t>(current_) + 1);
    BitVector* deleted = points_->deletedBits();
    *deleted |= *points_->selectedBits();
    states_.push_back(std::make_unique<BitVector>(*deleted));
    current_ = static_cast<int>(states_.size()) - 1;
    clearPointSelection(*points_);
}

void PointSimpleEditor::undo() {
    if (!points_ || current_ == 0) return;
    --current_;
    show();
}

void PointSimpleEditor::redo() {
    if (!points_ || current_ + 1 >= static_cast<int>(states_.size())) return;
    ++current_;
    show();
}

void PointSimpleEditor::revertAll() {
    if (!points_) return;
    // The states stay, so redo can still walk forward again.
    current_ = 0;
    show();
}

void PointSimpleEditor::show() {
    *points_->deletedBits() = *states_[static_cast<size_t>(current_)];
    clearPointSelection(*points_);
}
