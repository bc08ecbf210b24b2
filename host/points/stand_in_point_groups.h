#pragma once
// The stand-in host's point groups (INaxPointGroups): a list of named bit
// vectors, numbered from 1. Each group's members live in a bit vector of
// its own that stays the same object until the group is removed. Names are
// kept as owned copies. The list is its own region handler
// (INaxRegionHandler): region k is group k.

#include <memory>
#include <vector>

#include "host_api/inax_point_groups.h"
#include "host_api/inax_region_handler.h"
#include "runtime/bit_vector.h"

class StandInPointGroups : public virtual INaxPointGroups, public virtual INaxRegionHandler {
public:
    static constexpr const char kClassName[] = "StandInPointGroups";

    StandInPointGroups() = default;
    StandInPointGroups(const StandInPointGroups& other);
    StandInPointGroups& operator=(const StandInPointGroups&) = delete;
    ~StandInPointGroups() override = default;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    INaxPointGroups* clone() const override;
    int count() const override { return static_cast<int>(groups_.size()); }
    int addGroup() override;
    bool removeGroup(int i) override;
    BitVector* members(int i) override;
    LumWString name(int i) const override;
    void setName(int i, const LumWString& name) override;
    void keep(const BitVector& kept) override;
    INaxUnknown* regionHandler() override { return static_cast<INaxRegionHandler*>(this); }
    bool isUsed(int i, const BitVector* deleted) const override;

    // ---- INaxRegionHandler: region k is group k ----
    int regionCount() const override { return count(); }
    int addRegion() override { return addGroup(); }
    void setRegionName(int k, const LumWString& name) override { setName(k, name); }
    BitVector* regionBits(int k) override { return members(k); }
    void resetRegions() override { groups_.clear(); }

private:
    struct Group {
        LumWString name;
        std::unique_ptr<BitVector> members;
    };
    // Groups are numbered from 1: group i is groups_[i - 1].
    bool valid(int i) const { return i >= 1 && i <= count(); }

    std::vector<Group> groups_;
};
