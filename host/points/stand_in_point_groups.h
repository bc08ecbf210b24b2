#pragma once
// The stand-in host's point groups (INaxPointGroups): a list of named bit
// vectors, numbered from 1. Each group's members live in a bit vector of its own that stays
// the same object until the group is removed. Names are kept as owned
// copies. The stand-in host offers no region handler: regionHandler answers
// null.

#include <memory>
#include <vector>

#include "host_api/inax_point_groups.h"
#include "runtime/bit_vector.h"

class StandInPointGroups : public virtual INaxPointGroups {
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
    INaxUnknown* regionHandler() override { return nullptr; }

private:
    struct Group {
        LumWString name;
        std::unique_ptr<BitVector> members;
    };
    // Groups are numbered from 1: group i is groups_[i - 1].
    bool valid(int i) const { return i >= 1 && i <= count(); }

    std::vector<Group> groups_;
};
