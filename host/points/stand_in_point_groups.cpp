/*
 * Keeps an ordered list of named point sets and answers for each by its number. Every bit vector
 * sits on the heap behind its list entry, so a pointer taken from members outlives growth of the
 * list and the removal of other groups. The numbers are less lasting: removing group 2 of 3 turns
 * group 3 into group 2. A number out of range gives null, an empty name, false or no action.
 */
#include "host/points/stand_in_point_groups.h"

#include "frame/query_context.h"

StandInPointGroups::StandInPointGroups(const StandInPointGroups& other)
    : INaxUnknown(), INaxPointGroups() {
    groups_.reserve(other.groups_.size());
    for (const Group& g : other.groups_)
        groups_.push_back(
            {LumWString::copyOf(g.name.text()), std::make_unique<BitVector>(*g.members)});
}

bool StandInPointGroups::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxPointGroups*>(this),
                              INaxPointGroups::kInterfaceName) ||
           matchInterfaceName(name, context, static_cast<INaxRegionHandler*>(this),
                              INaxRegionHandler::kInterfaceName);
}

INaxPointGroups* StandInPointGroups::clone() const {
    return new StandInPointGroups(*this);
}

int StandInPointGroups::addGroup() {
    groups_.push_back({LumWString(), std::make_unique<BitVector>()});
    return count();
}

bool StandInPointGroups::removeGroup(int i) {
    if (!valid(i)) return false;
    groups_.erase(groups_.begin() + (i - 1));
    return true;
}

BitVector* StandInPointGroups::members(int i) {
    return valid(i) ? groups_[i - 1].members.get() : nullptr;
}

LumWString StandInPointGroups::name(int i) const {
    return valid(i) ? groups_[i - 1].name : LumWString();
}

void StandInPointGroups::setName(int i, const LumWString& name) {
    if (valid(i)) groups_[i - 1].name = LumWString::copyOf(name.text());
}

void StandInPointGroups::keep(const BitVector& kept) {
    for (Group& g : groups_)
        g.members->compactBy(kept);
}

bool StandInPointGroups::isUsed(int i, const BitVector* deleted) const {
    if (!valid(i)) return false;
    const BitVector& members = *groups_[static_cast<size_t>(i) - 1].members;
    if (!deleted) return members.getNumSet() > 0;
    bool live = false;
    members.forEachMember(1, [&](int p) {
        // Returning false ends the walk, so it stops at the first member that is not deleted. With
        // members 2 and 5 and point 2 deleted, 2 lets it go on and 5 ends it with live true.
        live = !deleted->isSet(p);
        return !live;
    });
    return live;
}
