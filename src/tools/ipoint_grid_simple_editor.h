#pragma once
// IPointGridSimpleEditor: deletes the selected points of a host scan from
// its valid points, with a local undo of the deletions, and hands the net
// deletion to the scan on commit (PointGridSimpleEditor). Made by the
// interface name "IPointGridSimpleEditor". Operations in slot order.

#include "frame/nax_object.h"

class IPointGridSimpleEditor : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointGridSimpleEditor";

    // slot 0: Binds the object's scan; its valid points become the first
    // local state. False for null, an object that is no scan or has no
    // data, or a tool already attached.
    virtual bool attach(INaxUnknown* object) = 0;
    // slots 1, 2: Step back or forward one local state.
    virtual bool undo() = 0;
    virtual bool redo() = 0;
    // slot 3: The valid points go back to those of attach and the points
    // the deletions in force removed leave the scan. False when not
    // attached; true (nothing done) when nothing is deleted.
    virtual bool commit() = 0;
    // slot 4: Puts the first local state back.
    virtual bool resetToFirst() = 0;
    // slot 5: The selected points stop being valid; the selection is
    // cleared and a new local state recorded.
    virtual void deleteSelected() = 0;
};
