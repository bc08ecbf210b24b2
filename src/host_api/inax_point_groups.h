#pragma once
// INaxPointGroups (the cluster list, PointClusterList: its `points` is
// members, its `remove` is removeGroup): the named subsets of a host point object
// (INaxPoints::pointGroups), such as the clusters a merger records or the
// regions a hole filler adds. Groups are numbered 1..count() in the order
// they were added (the first group of a list is group 1, as users see it:
// "Filled Hole 1"); -1 means no group. Each group's members are point
// indices of the owning object (1-based) in a bit vector that stays the same
// object for the group's life.
//
// The list is reference counted; the point object holds its list with one
// reference. Undo items keep a clone and exchange it with the object's list
// (INaxPoints::exchangePointGroups).
//
// Operations in slot order.

#include "frame/lum_wstring.h"
#include "frame/nax_object.h"

class BitVector;

class INaxPointGroups : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxPointGroups";

    // slot 0: A new list with the same groups (names and members copied),
    // reference count 0; the caller adds the first reference.
    virtual INaxPointGroups* clone() const = 0;
    // slot 1: The number of groups.
    virtual int count() const = 0;
    // slot 2: Appends an empty group with an empty name; answers its number
    // (the new count()).
    virtual int addGroup() = 0;
    // slot 3: Removes group i; the groups after it move down by one. False,
    // nothing changed, for a number outside 1..count().
    virtual bool removeGroup(int i) = 0;
    // slot 4: The members of group i (writable in place), null for a number
    // outside 1..count().
    virtual BitVector* members(int i) = 0;
    // slot 5: The name of group i (empty for a number outside the list).
    virtual LumWString name(int i) const = 0;
    // slot 6: Names group i (nothing for a number outside the list).
    virtual void setName(int i, const LumWString& name) = 0;
    // slot 7: Renumbers every group's members as the point object does when
    // it keeps only the points of `kept`: the k-th kept point becomes point
    // k; members that are not kept are dropped.
    virtual void keep(const BitVector& kept) = 0;
    // slot 8: The region handler the list hands out to region algorithms
    // (callers ask it for "INaxRegionHandler"), held by the list; null when
    // the host offers none.
    virtual INaxUnknown* regionHandler() = 0;
    // slot 9: Whether group i is in use: it holds at least one live point,
    // a member that is not in `deleted` (null: any member). False for a
    // number outside the list.
    virtual bool isUsed(int i, const BitVector* deleted) const = 0;
};
