#pragma once
// The stand-in host's processing record of a scan (INaxProcessingRecord):
// five integers. A StandInScan holds one for its life; the undo snapshot
// copies and swaps its values (the object stays where it is, so a tool that
// holds it keeps seeing the scan's record).

#include "frame/query_context.h"
#include "host_api/inax_processing_record.h"

// The record's values; a scan read from a file starts with these.
struct ProcessingValues {
    int scanParameter = 0;
    int stepFactor = 1;
    int holeSize = 0;
    int smoothingSize = 0;
    int smoothingType = 0;
    bool operator==(const ProcessingValues&) const = default;
};

class StandInProcessingRecord : public virtual INaxProcessingRecord {
public:
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "StandInProcessingRecord"; }

    int scanParameter() override { return values_.scanParameter; }
    int stepFactor() override { return values_.stepFactor; }
    void setStepFactor(int factor) override { values_.stepFactor = factor; }
    int holeSize() override { return values_.holeSize; }
    void setHoleSize(int size) override { values_.holeSize = size; }
    int smoothingSize() override { return values_.smoothingSize; }
    int smoothingType() override { return values_.smoothingType; }
    void setSmoothing(int size, int type) override {
        values_.smoothingSize = size;
        values_.smoothingType = type;
    }

    // ---- the host's own ----------------------------------------------------
    ProcessingValues& values() { return values_; }
    const ProcessingValues& values() const { return values_; }

private:
    ProcessingValues values_;
};
