/*
 * An edit runs from open through any number of applies to cancel or commit. points_ doubles as the
 * open flag: the other methods return early while it is null, and close clears it, so one object
 * can serve several edits in turn.
 */
#include "tools/position_edit.h"

#include "host_api/ihistory_item.h"
#include "host_api/inax_points.h"
#include "tools/point_tool_frame.h"

PositionEdit::~PositionEdit() {
    cancel();
}

bool PositionEdit::open(INaxPoints* points, INaxUnknown* algorithm, Step step) {
    if (!points || points_) return false;
    IPtr<IPointHistoryState> state = createPointHistoryState();
    // The members are set only after init succeeds, so a failed open leaves the edit closed.
    if (!state || !state->init(points, IPointHistoryState::kPositions)) return false;
    points_ = points;
    state_ = state;
    algorithm_ = algorithm;
    step_ = std::move(step);
    return true;
}

bool PositionEdit::apply(double amount) {
    if (!points_) return false;
    // Nothing is restored between applies, so whether successive amounts add up is decided by the
    // step.
    const bool done = step_ ? step_(amount) : false;
    points_->selectionChanged();
    points_->pointsChanged();
    return done;
}

void PositionEdit::cancel() {
    if (!points_) return;
    if (QueryCast<IHistoryItem> item{state_.get()}) item->swap(false);
    state_.release();
    points_->selectionChanged();
    points_->pointsChanged();
    close();
}

void PositionEdit::commit() {
    if (!points_) return;
    if (QueryCast<IHistoryItem> item{state_.get()}) points_->addHistoryItem(item.get());
    state_.release();
    points_->finishEdit(0, nullptr, 0, nullptr);
    points_->selectionChanged();
    points_->pointsChanged();
    // Last, because close nulls points_, which the calls above need.
    close();
}

void PositionEdit::close() {
    algorithm_.release();
    step_ = nullptr;
    points_ = nullptr;
}
