#pragma once
// IHistoryItem: one undo step in a host object's history. The item stores,
// when it is made, the parts of the object that an operation is about to
// change; `swap` exchanges the stored parts with the object's current ones,
// so one call undoes the step and the next call redoes it. The host's
// history decides when to call `swap` and when to release the item.
//
// Ownership: items are reference counted like every object. Handing an item
// to a history (INaxPoints::addHistoryItem) gives the history a reference of
// its own, which it releases when it drops the item; the item lives as long
// as someone holds a reference. A tool that keeps using an item it handed
// over (to add points through it, say) never releases it on the history's
// behalf.
//
// Operations in slot order.

#include "frame/nax_object.h"

class IHistoryItem : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IHistoryItem";

    // Type codes answered by typeCode (the point items and the scan item).
    static constexpr int kPointHistoryState = 20;
    static constexpr int kPointHistoryAddPoints = 21;
    static constexpr int kPointHistoryMove = 22;
    static constexpr int kPointUniformSampleHistory = 24;
    static constexpr int kScanHistoryMove = 41729;

    // slot 0: Whether the item takes the object (the point items answer
    // true for every object).
    virtual bool accepts(INaxUnknown* object) = 0;
    // slot 1: Exchanges the stored state with the object's current state;
    // the same call undoes (redo false) and redoes (redo true). The point
    // items ignore the argument. True when the exchange was made.
    virtual bool swap(bool redo) = 0;
    // slots 2, 3: Reserved; the point items do nothing.
    virtual void reserved1() = 0;
    virtual void reserved2() = 0;
    // slot 4: Whether the item can still be swapped (true for the point items).
    virtual bool isValid() = 0;
    // slot 5: The item's type code (see above).
    virtual int typeCode() = 0;
};
