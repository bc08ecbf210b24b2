#pragma once
// GenGridSampleCmd ("Ordered Sample", script "ordered_sample" with "ratio"):
// thins every active scan to every n-th row and column (one point in
// n x n), n chosen from the list "1 /   1" .. "1 / 100" (entry k stands for
// n = k + 1). Apply undoes the previous sampling of every scan
// (INaxScan::resetSampling) and samples anew with an "IPointGridSampler";
// the same entry twice samples once, entry "1 /   1" only resets. OK keeps
// the sampling, Cancel resets every scan; finish puts back the two display
// values of each scan (INaxScan::parameter 0 and 1) read at start. While it
// runs the host is in the state "InteractiveEditing".
//
// A script's ratio outside 1..10 names no list entry: runScript answers
// false and nothing is sampled. A ratio that would leave an active scan
// without a point (one with fewer than n + 1 rows or columns, or whose
// points lie too scattered for any block of n + 1 rows and columns to pass
// the sampler's test) is refused with a message naming the scan, its rows
// and columns: apply then puts the previous sampling back, and OK answers
// false.

#include <vector>

#include "frame/comp_base_cmd_int.h"
#include "frame/iscriptable.h"

class GenGridSampleCmd : public virtual CompBaseCmdInt, public virtual IScriptable {
public:
    static constexpr int kSampling = 0;  // the ratio list
    static constexpr int kLargestFactor = 10;

    GenGridSampleCmd();

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenGridSampleCmd"; }

    bool isEnabled(IComponentCommandState* state) override;
    void buildDialog(IGuiDialogBuilder* builder) override;
    bool start() override;
    void apply() override;
    bool ok() override;
    bool cancel() override;
    void finish() override;
    // A new entry takes effect on apply.
    void onIntChanged(int, int, int) override {}

    IScriptCommand* declareScript() override;
    bool runScript(IScriptArgs* arguments, int a, int b) override;
    bool recordScript(IScriptArgs* arguments) override;

    // The factor now applied to the scans (1: unsampled).
    int factor() const { return factor_; }

private:
    // Samples every scan with the factor unless it is applied already; false
    // when it would leave a scan without a point (then refused).
    bool sampleTo(int wanted);
    // Samples each of the `count` scans with the factor (nothing for 1).
    void sampleScans(int factor, int count);
    // The first scan holding points that the factor would leave without
    // one; 0 for none.
    int emptiedScan(int factor, int count);
    // Tells the user that the factor leaves scan i, of so many rows and
    // columns, without a point; false.
    bool refuseEmptying(int i, int factor, int rows, int columns);

    std::vector<int> savedFirst_;   // INaxScan::parameter (0) of scan i at start
    std::vector<int> savedSecond_;  // INaxScan::parameter (1)
    int factor_ = 1;
    int refused_ = 0;  // the factor last refused while the scans stayed as they were
};
