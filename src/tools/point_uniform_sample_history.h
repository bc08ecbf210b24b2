#pragma once
// PointUniformSampleHistory: the undo step of a uniform sampler run. Made at
// the sampler's attach, it saves what a run can change: the selected and
// deleted bits, the colour object of the positions (the run gives each kept
// point the mean colour of its cell) and the scan-line records.
//
// Two ways back:
// - swap (the host's undo and redo once the step is handed over) exchanges
//   the saved bits' contents and the saved colour object and scan-line
//   records with the object's, so one call undoes and the next redoes. No
//   notice is sent: the sampler notifies.
// - restore (the sampler's own, before each run, after a failed run and at
//   reset) copies the saved bits and colours back into the object and keeps
//   its copies, so it can restore again.
//
// Made directly by the sampler (not registered). Type code 24. The step owns
// its copies (the colour object and scan-line records with one reference).

#include "host_api/ihistory_item.h"
#include "runtime/bit_vector.h"

class INaxPointExtraInfo;
class INaxPoints;
class INaxScanLineArray;

class PointUniformSampleHistory : public virtual IHistoryItem {
public:
    static constexpr const char kClassName[] = "PointUniformSampleHistory";

    // Saves the parts of `points` (not null): a clone of the positions'
    // colour object when they have one, a clone of the scan-line records
    // when there are some, copies of the deleted and selected bits.
    explicit PointUniformSampleHistory(INaxPoints* points);
    PointUniformSampleHistory(const PointUniformSampleHistory&) = delete;
    PointUniformSampleHistory& operator=(const PointUniformSampleHistory&) = delete;
    ~PointUniformSampleHistory() override;

    // Answers "PointUniformSampleHistory", "IHistoryItem", "INaxUnknown".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // ---- IHistoryItem ------------------------------------------------------------
    bool accepts(INaxUnknown*) override { return true; }
    // Exchanges the selected and deleted bits' contents, then the colour
    // object and the scan-line records when they were saved (the argument
    // is not used). True.
    bool swap(bool redo) override;
    void reserved1() override {}
    void reserved2() override {}
    bool isValid() override { return true; }
    int typeCode() override { return kPointUniformSampleHistory; }

    // Copies the saved selected and deleted bits into the object's vectors
    // and, when colours were saved and the positions still have a colour
    // object, the saved colours into it. The step keeps its own copies.
    void restore();

    const BitVector& savedSelection() const { return selected_; }
    const BitVector& savedDeleted() const { return deleted_; }
    INaxPointExtraInfo* savedColors() const { return colors_; }

private:
    INaxPoints* points_;                    // not owned
    INaxPointExtraInfo* colors_ = nullptr;  // one reference each
    INaxScanLineArray* scanLines_ = nullptr;
    BitVector deleted_;
    BitVector selected_;
};
