/*
 * Deletes selected points by shrinking the scan's valid set, keeping each result as a local undo
 * state. Commit then turns the difference between the first state and the current one into a
 * single change on the scan.
 */
#include "tools/point_grid_simple_editor.h"

#include "frame/query_context.h"
#include "host_api/inax_scan.h"
#include "host_api/iscan.h"
#include "tools/grid_tool_frame.h"

PointGridSimpleEditor::~PointGridSimpleEditor() = default;

bool PointGridSimpleEditor::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointGridSimpleEditor*>(this),
                              IPointGridSimpleEditor::kInterfaceName);
}

bool PointGridSimpleEditor::attach(INaxUnknown* object) {
    INaxScan* scan = scanToAttach(scan_, object);
    IScan* data = scanDataOf(scan);
    if (!data) return false;
    // Both members are set only once the data is found, so the other methods may test scan_ alone
    // before using data_.
    scan_ = scan;
    data_ = data;
    recordValidity();
    return true;
}

void PointGridSimpleEditor::recordValidity() {
    if (data_) pushState(new BitVector(*data_->validPoints()));
}

void PointGridSimpleEditor::applyState(BitVector* state) {
    if (data_ && state) data_->setValidPoints(*state);
}

void PointGridSimpleEditor::deleteSelected() {
    if (!scan_) return;
    BitVector valid(*data_->validPoints());
    // Valid points 1, 2, 3, 4 with 2 and 4 selected leave 1 and 3.
    valid.andNot(*scan_->selection());
    data_->setValidPoints(valid);
    scan_->refreshSelection();
    scan_->clearSelection();
    recordValidity();
}

bool PointGridSimpleEditor::commit() {
    if (!scan_) return false;
    if (currentState() <= 1) return true;
    // The first state goes back in before marking, so the whole deletion is applied from the
    // points valid at attach. With 1 to 5 valid then and 1 and 3 now, removed holds 2, 4 and 5.
    data_->setValidPoints(*state(1));
    BitVector removed(*state(1));
    removed.andNot(*state(currentState()));
    data_->markPoints(removed, 0, nullptr);
    scan_->notifyChanged(1, 0, &removed);
    return true;
}
