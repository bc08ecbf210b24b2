/*
 * Keeps done items at the front of one list and undone ones behind them, with done_ as the border:
 * undo and redo move the border, and the other changes trim the tail. The mark is an index into
 * the same list, so methods that shorten it pull the mark back too.
 */
#include "host/points/point_history.h"

#include <utility>

bool PointHistory::add(IHistoryItem* item) {
    if (!item) return false;
    dropUndone();
    // Must come before the append. With 5 items, 3 done and the mark at 5, the drop leaves 3 and
    // the mark becomes 3; otherwise the new item would not count as after the mark.
    clampMark();
    items_.emplace_back(item);
    ++done_;
    return true;
}

bool PointHistory::undo() {
    if (done_ == 0) return false;
    // The item stays in the list while it swaps: it may call back into the
    // point object, never into the history.
    items_[done_ - 1]->swap(false);
    --done_;
    return true;
}

bool PointHistory::redo() {
    if (done_ >= size()) return false;
    items_[done_]->swap(true);
    ++done_;
    return true;
}

bool PointHistory::dropLast() {
    if (done_ == 0) return false;
    dropUndone();
    // This reference keeps the item alive through its swap, once the list no longer holds it.
    IPtr<IHistoryItem> last = items_.back();
    items_.pop_back();
    --done_;
    clampMark();
    last->swap(false);
    return true;
}

void PointHistory::clear() {
    // Released newest first, as they were made.
    while (!items_.empty())
        items_.pop_back();
    done_ = 0;
    clampMark();
}

int PointHistory::withdrawSinceMark() {
    if (mark_ < 0) return 0;
    int withdrawn = 0;
    // Newest first, as they were made.
    while (size() > mark_) {
        items_.pop_back();
        ++withdrawn;
    }
    // Lowered only if done items went; a border already below the mark stays.
    if (done_ > mark_) done_ = mark_;
    return withdrawn;
}

PointHistory::Aside PointHistory::setAside() {
    Aside aside;
    aside.undone.assign(items_.begin() + done_, items_.end());
    items_.resize(static_cast<size_t>(done_));
    aside.mark = mark_;
    clampMark();
    return aside;
}

bool PointHistory::putBack(Aside aside) {
    // Appending behind undone items would mix two redo sequences.
    if (size() != done_) return false;
    for (IPtr<IHistoryItem>& item : aside.undone)
        items_.push_back(std::move(item));
    mark_ = aside.mark;
    clampMark();
    return true;
}

void PointHistory::clampMark() {
    if (mark_ > size()) mark_ = size();
}

IHistoryItem* PointHistory::item(int i) const {
    return i >= 0 && i < size() ? items_[i].get() : nullptr;
}

void PointHistory::dropUndone() {
    while (size() > done_)
        items_.pop_back();
}
