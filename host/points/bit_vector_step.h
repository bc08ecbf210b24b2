#pragma once
// BitVectorStep: an undo step of the stand-in point object that holds
// copies of some of its bit vectors (INaxPoints::recordHistoryStep). Its
// swap exchanges the copies with the object's live vectors in place, so
// the same call undoes and redoes the step and every pointer to the live
// vectors stays good.

#include <vector>

#include "host_api/ihistory_item.h"
#include "runtime/bit_vector.h"

class BitVectorStep : public virtual IHistoryItem {
public:
    static constexpr const char kClassName[] = "BitVectorStep";

    // Copies every live vector given (not owned; they must outlive the step).
    explicit BitVectorStep(const std::vector<BitVector*>& live);

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool accepts(INaxUnknown*) override { return true; }
    bool swap(bool redo) override;
    void reserved1() override {}
    void reserved2() override {}
    bool isValid() override { return true; }
    int typeCode() override { return kPointHistoryState; }

private:
    std::vector<BitVector*> live_;
    std::vector<BitVector> kept_;
};
