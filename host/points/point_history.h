#pragma once
// The undo history of the stand-in host's point object: a list of undo
// items, oldest first, and the number of them that are done (the rest were
// undone and wait for a redo). The history holds one reference per item.
//
// - add appends an item after dropping the undone ones (a new step ends
//   every redo);
// - undo swaps the newest done item back (swap(false)) and keeps it for
//   redo; redo swaps the oldest undone item again (swap(true));
// - dropLast drops the undone items, undoes the newest done item and
//   releases it;
// - markEdit notes where a change of the object begins (the object's
//   `modified` notice), withdrawSinceMark releases the items handed over
//   since then without swapping them (the object's `abortEdit`: the failed
//   change left the points as they were). Before the first mark nothing is
//   withdrawn;
// - setAside takes the undone items (and the mark) out of the list, and
//   putBack returns them: an item added and dropped again in between (a
//   change taken back whole) then leaves the history as it was, with its
//   redo.
// Switching the history off only changes what `enabled` answers (tools ask
// it before they hand items over); items handed over anyway are kept.

#include <vector>

#include "frame/iptr.h"
#include "host_api/ihistory_item.h"

class PointHistory {
public:
    PointHistory() = default;
    PointHistory(const PointHistory&) = delete;
    PointHistory& operator=(const PointHistory&) = delete;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }

    // False for null.
    bool add(IHistoryItem* item);
    // False when there is nothing to undo (or redo).
    bool undo();
    bool redo();
    bool dropLast();
    // Releases every item without swapping.
    void clear();
    // Notes the list's end as the start of a change.
    void markEdit() { mark_ = size(); }
    // Releases the items after the mark (done or undone) without swapping;
    // answers how many. None before the first mark.
    int withdrawSinceMark();

    // The undone items, oldest first, and the mark.
    struct Aside {
        std::vector<IPtr<IHistoryItem>> undone;
        int mark = -1;
    };
    Aside setAside();
    // Appends the items set aside as undone ones and takes their mark back;
    // false (nothing done) while the history holds undone items.
    bool putBack(Aside aside);

    int size() const { return static_cast<int>(items_.size()); }
    int undoCount() const { return done_; }
    int redoCount() const { return size() - done_; }
    // Item i (0 the oldest), null outside the list.
    IHistoryItem* item(int i) const;

private:
    void dropUndone();

    // Keeps the mark within the list after items went.
    void clampMark();

    std::vector<IPtr<IHistoryItem>> items_;
    int done_ = 0;
    int mark_ = -1;  // no change marked yet
    bool enabled_ = true;
};
