#pragma once
// DistanceSummary: a two-sided summary of measured values (the values below
// and above zero), the record DistanceInfo exports to and imports from. Its
// first operation prepares the record for filling.

class DistanceSummary {
public:
    virtual ~DistanceSummary() = default;
    // Prepares the record for an export: every field 0.
    virtual void reset() {
        low = high = mean = deviation = lowMean = highMean = 0.0;
        lowCount = highCount = 0;
    }

    double low = 0.0;
    double high = 0.0;
    double mean = 0.0;
    double deviation = 0.0;
    double lowMean = 0.0;
    double highMean = 0.0;
    // Negative in a record made by DistanceInfo::exportSummary.
    int lowCount = 0;
    int highCount = 0;
};
